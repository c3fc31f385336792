/*
 * Builds the form for one device-book entry and checks it on OK. SetValues presets the boxes
 * before exec. accept copies the address box into address_ only when OK succeeds, so address()
 * follows the box only after an accepted OK, while note and userName read the boxes directly.
 */
#include "ui/dialogs/KDeviceItemDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "res/Strings.h"
#include "settings/SettingsStore.h"
#include "ui/dialogs/DialogParts.h"
#include "ui/support/MessageBox.h"
#include "ui/support/Text.h"
#include "ui/widgets/CCheckEdit.h"
#include "ui/widgets/CIPAddressCtrl.h"

namespace vantelsor::ui {

KDeviceItemDlg::KDeviceItemDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(Text(res::kDeviceItemTitle));
    addressBox_ = new CIPAddressCtrl(this);
    note_ = new QLineEdit(this);
    user_ = AlphanumericEdit(this, false);
    // A longer text would come back cut from the settings file.
    note_->setMaxLength(SettingsStore::kMaxValueChars);
    user_->setMaxLength(SettingsStore::kMaxValueChars);
    // Room for a remark of a few words.
    note_->setMinimumWidth(note_->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 24);

    auto* form = new QFormLayout;
    form->addRow(Text(res::kIpAddressLabel), addressBox_);
    form->addRow(Text(res::kDeviceNoteLabel), note_);
    form->addRow(Text(res::kUserNameColumn), user_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(OkCancelButtons(this));
}

void KDeviceItemDlg::SetValues(uint32_t address, const QString& note, const QString& user) {
    // Zero means "no address", so a blank box round-trips: accept reads a blank box back as 0.
    if (address == 0) {
        addressBox_->Clear();
    } else {
        addressBox_->SetAddress(address);
    }
    note_->setText(note);
    user_->setText(user);
}

QString KDeviceItemDlg::note() const {
    return note_->text();
}

QString KDeviceItemDlg::userName() const {
    return user_->text();
}

void KDeviceItemDlg::accept() {
    // The remark is checked before the user name. With both empty, only the remark's error shows
    // and focus lands on the remark.
    if (note_->text().isEmpty()) {
        MessageBox::Error(this, res::kDeviceNoteEmpty);
        FocusAndSelect(note_);
        return;
    }
    if (user_->text().isEmpty()) {
        MessageBox::Error(this, res::kUserNameEmpty);
        FocusAndSelect(user_);
        return;
    }
    // When the box yields no address, 0 is stored; the address never refuses OK.
    address_ = addressBox_->Address().value_or(0);
    QDialog::accept();
}

}  // namespace vantelsor::ui
