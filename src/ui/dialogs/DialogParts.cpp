/*
 * Helpers that each create and return widgets or layouts parented to the given dialog or widget,
 * so the caller only places them. The button helpers take their texts from the string table. The
 * edit helpers restrict typed characters through CCheckEdit ranges. ReadCheckedNumber combines
 * conversion, a rule check and the error report that FocusAndSelect finishes.
 */
#include "ui/dialogs/DialogParts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <limits>

#include "res/Strings.h"
#include "ui/support/MessageBox.h"
#include "ui/support/Text.h"
#include "ui/widgets/CCheckEdit.h"

namespace vantelsor::ui {

QDialogButtonBox* OkCancelButtons(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(dialog);
    auto* ok = buttons->addButton(Text(res::kButtonOk), QDialogButtonBox::AcceptRole);
    buttons->addButton(Text(res::kButtonCancel), QDialogButtonBox::RejectRole);
    // Enter accepts the dialog through this button.
    ok->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

QPushButton* Button(QWidget* parent, const char* text, bool isDefault) {
    auto* b = new QPushButton(Text(text), parent);
    b->setDefault(isDefault);
    // Only the default button takes Enter, whichever button had the focus last.
    b->setAutoDefault(isDefault);
    return b;
}

QHBoxLayout* ButtonsAndClose(QDialog* dialog, std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons) row->addWidget(b);
    auto* close = Button(dialog, res::kButtonClose);
    // Close rejects the dialog, so the caller sees the same result as with Escape.
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addWidget(close);
    return row;
}

QLabel* LengthHint(QWidget* parent, int low, int high) {
    return new QLabel(Text(res::kLengthHint, low, high), parent);
}

CCheckEdit* AlphanumericEdit(QWidget* parent, bool secret) {
    auto* edit = new CCheckEdit(parent);
    // Only ASCII digits and letters are taken; the ranges leave out other characters, such as
    // accented letters or full-width digits.
    edit->AddRange(u'0', u'9');
    edit->AddRange(u'a', u'z');
    edit->AddRange(u'A', u'Z');
    if (secret) edit->setEchoMode(QLineEdit::Password);
    return edit;
}

CCheckEdit* DigitEdit(QWidget* parent) {
    auto* edit = new CCheckEdit(parent);
    edit->AddRange(u'0', u'9');
    return edit;
}

void FocusAndSelect(QLineEdit* box) {
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
}

bool ReadCheckedNumber(QWidget* dialog, QLineEdit* box, std::string (*check)(long), long* value) {
    // Spaces around the number are ignored; an empty box fails to convert and gets the
    // enter-an-integer message.
    const QString text = box->text().trimmed();
    bool ok = false;
    *value = text.toLong(&ok);
    // Only digits can be typed: a text of digits that does not convert is too long.
    if (!ok && !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
            return c.isDigit();
        })) {
        *value = std::numeric_limits<long>::max();
        ok = true;
    }
    // A text that is neither a number nor all digits never reaches the check.
    const std::string m = ok ? check(*value) : std::string(res::kEnterInteger);
    if (m.empty()) return true;
    MessageBox::Show(dialog, BoxKind::kError, QString::fromStdString(m));
    FocusAndSelect(box);
    return false;
}

}  // namespace vantelsor::ui
