/*
 * Builds a two-choice cursor dialog with OK and Cancel, and turns the checked radio button into a
 * number: 1 for hidden, 0 for shown.
 */
#include "ui/dialogs/KSetMouseDlg.h"

#include <QDialogButtonBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "res/Strings.h"
#include "ui/dialogs/DialogParts.h"

namespace vantelsor::ui {

KSetMouseDlg::KSetMouseDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8(res::kCursorTitle.text()));
    shown_ = new QRadioButton(QString::fromUtf8(res::kCursorShown.text()), this);
    hidden_ = new QRadioButton(QString::fromUtf8(res::kCursorHidden.text()), this);
    // Shown is checked at the start, so cursorChoice() gives 0 until the user or setCursorChoice
    // picks hidden.
    shown_->setChecked(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(shown_);
    layout->addWidget(hidden_);
    layout->addWidget(OkCancelButtons(this));
}

int KSetMouseDlg::cursorChoice() const {
    return hidden_->isChecked() ? 1 : 0;
}

// Any value other than 1, negative ones included, checks the shown button.
void KSetMouseDlg::setCursorChoice(int choice) {
    (choice == 1 ? hidden_ : shown_)->setChecked(true);
}

}  // namespace vantelsor::ui
