/*
 * Builds the account dialogs on a three-column grid. Each AddRow appends at the grid's current row
 * count, so rows appear in call order, and AddButtons must come last to span all three columns
 * below them. Passes and Utf8 serve the subclasses' accept checks.
 */
#include "ui/dialogs/AccountForm.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>

#include "ui/dialogs/DialogParts.h"
#include "ui/support/MessageBox.h"
#include "ui/support/Text.h"
#include "ui/widgets/CCheckEdit.h"

namespace vantelsor::ui {

AccountForm::AccountForm(const char* title, QWidget* parent) : QDialog(parent) {
    setWindowTitle(Text(title));
    grid_ = new QGridLayout(this);
    // Keeps the column of boxes at least 160 pixels wide, whatever the labels and hints need.
    grid_->setColumnMinimumWidth(1, 160);
}

CCheckEdit* AccountForm::AddRow(const char* label, bool secret, int low, int high) {
    const int row = grid_->rowCount();
    auto* box = AlphanumericEdit(this, secret);
    auto* caption = new QLabel(Text(label), this);
    // The label's mnemonic moves the focus into its box.
    caption->setBuddy(box);
    grid_->addWidget(caption, row, 0);
    grid_->addWidget(box, row, 1);
    grid_->addWidget(LengthHint(this, low, high), row, 2);
    return box;
}

void AccountForm::AddButtons() {
    grid_->addWidget(OkCancelButtons(this), grid_->rowCount(), 0, 1, 3);
}

bool AccountForm::Passes(const std::string& message, CCheckEdit* box) {
    if (message.empty()) return true;
    MessageBox::Show(this, BoxKind::kError, QString::fromStdString(message));
    // The dialog stays open, with the offending text selected for retyping.
    FocusAndSelect(box);
    return false;
}

std::string AccountForm::Utf8(const CCheckEdit* box) {
    return box->text().toUtf8().toStdString();
}

}  // namespace vantelsor::ui
