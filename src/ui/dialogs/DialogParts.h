// Pieces the dialogs share: the OK/Cancel row, the hint beside a box, the boxes
// for names and passwords, and how a box that failed a check takes the focus.
// User-interface thread.
#pragma once

#include <QString>
#include <initializer_list>
#include <string>

class QDialog;
class QDialogButtonBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace vantelsor::ui {

class CCheckEdit;

// "确定" (the default button) and "取消", wired to accept and reject.
QDialogButtonBox* OkCancelButtons(QDialog* dialog);
// A push button with a text of the string table; `isDefault` takes Enter.
QPushButton* Button(QWidget* parent, const char* text, bool isDefault = false);
// A row of `buttons` on the right, then "关闭", which rejects the dialog.
QHBoxLayout* ButtonsAndClose(QDialog* dialog, std::initializer_list<QPushButton*> buttons);
// A hint such as "4至16字符".
QLabel* LengthHint(QWidget* parent, int low, int high);
// A box that takes typed letters and digits only (names, passwords).
CCheckEdit* AlphanumericEdit(QWidget* parent, bool secret);
// A box that takes typed digits only.
CCheckEdit* DigitEdit(QWidget* parent);
// Focus into a box that failed a check, its whole text selected (and so in view).
void FocusAndSelect(QLineEdit* box);
// The number in `box`, checked by `check` (a rule of admin/AdminRules.h that
// gives its message, or nothing when the number passes). A box without a
// number gets "请输入一个整数。"; a number too large to convert reads as the
// largest, which every range refuses. On a failure the message is shown, the
// box takes the focus with its text selected, and the result is false.
bool ReadCheckedNumber(QWidget* dialog, QLineEdit* box, std::string (*check)(long), long* value);

}  // namespace vantelsor::ui
