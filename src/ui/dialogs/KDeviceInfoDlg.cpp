/*
 * Lays out the three boxes in a grid, with captions in column 0, boxes in column 1 and the name's
 * length hint in column 2. OK is held back until the name passes the rules check. The caller
 * presets the texts with SetTexts before exec and reads deviceName afterwards.
 */
#include "ui/dialogs/KDeviceInfoDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "admin/AdminRules.h"
#include "res/Strings.h"
#include "ui/dialogs/DialogParts.h"
#include "ui/support/MessageBox.h"
#include "ui/support/Text.h"
#include "ui/widgets/CCheckEdit.h"

namespace vantelsor::ui {

KDeviceInfoDlg::KDeviceInfoDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(Text(res::kDeviceInfoTitle));
    uid_ = new QLineEdit(this);
    uid_->setReadOnly(true);
    name_ = AlphanumericEdit(this, false);
    version_ = new QLineEdit(this);
    version_->setReadOnly(true);

    auto* grid = new QGridLayout(this);
    // Keeps the box column at least 180 pixels wide, however short the preset texts are.
    grid->setColumnMinimumWidth(1, 180);
    // Puts a caption in column 0 and its box in column 1 of row r; setBuddy makes a shortcut in
    // the caption text move focus to the box.
    const auto row = [&](int r, const char* label, QLineEdit* box) {
        auto* caption = new QLabel(Text(label), this);
        caption->setBuddy(box);
        grid->addWidget(caption, r, 0);
        grid->addWidget(box, r, 1);
    };
    row(0, res::kUidLabel, uid_);
    row(1, res::kDeviceNameLabel, name_);
    // Only the name row gets a length hint, in column 2 of row 1.
    grid->addWidget(LengthHint(this, rules::kMinDeviceName, rules::kMaxDeviceName), 1, 2);
    row(2, res::kFirmwareVersionLabel, version_);
    // OK and Cancel span all three columns of the last row.
    grid->addWidget(OkCancelButtons(this), 3, 0, 1, 3);
}

void KDeviceInfoDlg::SetTexts(const QString& uid, const QString& name, const QString& version) {
    uid_->setText(uid);
    name_->setText(name);
    version_->setText(version);
}

QString KDeviceInfoDlg::deviceName() const {
    return name_->text();
}

void KDeviceInfoDlg::accept() {
    // An empty message means the name passed. Otherwise m is the text to show, and the dialog
    // stays open.
    const std::string m = rules::CheckDeviceName(name_->text().toUtf8().toStdString());
    if (m.empty()) {
        QDialog::accept();
        return;
    }
    MessageBox::Show(this, BoxKind::kError, QString::fromStdString(m));
    // The caret goes to the end of the name, nothing selected.
    name_->setFocus(Qt::OtherFocusReason);
    name_->end(false);
}

}  // namespace vantelsor::ui
