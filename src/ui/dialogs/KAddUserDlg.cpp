/*
 * The add-account dialog: three rows built through AccountForm, with accept running the add check
 * on the UTF-8 texts of the three boxes.
 */
#include "ui/dialogs/KAddUserDlg.h"

#include "res/Strings.h"
#include "ui/widgets/CCheckEdit.h"

namespace vantelsor::ui {

KAddUserDlg::KAddUserDlg(QWidget* parent) : AccountForm(res::kAddUserTitle, parent) {
    name_ = AddRow(res::kLoginUser, false, rules::kMinUserName, rules::kMaxUserName);
    password_ = AddRow(res::kLoginPassword, true, rules::kMinPassword, rules::kMaxPassword);
    confirm_ = AddRow(res::kConfirmPasswordLabel, true, rules::kMinPassword, rules::kMaxPassword);
    AddButtons();
}

QString KAddUserDlg::userName() const {
    return name_->text();
}

QString KAddUserDlg::password() const {
    return password_->text();
}

void KAddUserDlg::accept() {
    rules::UserField failed = rules::UserField::kNone;
    const std::string m = rules::CheckNewUser(Utf8(name_), Utf8(password_), Utf8(confirm_), &failed);
    // A failure in the name is reported on the name box; any other failure, a confirmation
    // mismatch included, is reported on the password box.
    if (Passes(m, failed == rules::UserField::kName ? name_ : password_)) QDialog::accept();
}

}  // namespace vantelsor::ui
