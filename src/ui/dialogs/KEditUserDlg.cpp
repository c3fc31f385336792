/*
 * Builds four checked rows on the shared account form and runs the edit check on OK. The
 * constructor starts with the old-password box disabled and empty; the caller changes that with
 * SetWithoutOldPassword before exec.
 */
#include "ui/dialogs/KEditUserDlg.h"

#include "res/Strings.h"
#include "ui/widgets/CCheckEdit.h"

namespace vantelsor::ui {

KEditUserDlg::KEditUserDlg(QWidget* parent) : AccountForm(res::kEditUserTitle, parent) {
    name_ = AddRow(res::kLoginUser, false, rules::kMinUserName, rules::kMaxUserName);
    old_ = AddRow(res::kOldPasswordLabel, true, rules::kMinPassword, rules::kMaxPassword);
    new_ = AddRow(res::kNewPasswordLabel, true, rules::kMinPassword, rules::kMaxPassword);
    confirm_ = AddRow(res::kConfirmPasswordLabel, true, rules::kMinPassword, rules::kMaxPassword);
    AddButtons();
    SetWithoutOldPassword(true);
}

void KEditUserDlg::SetUserName(const QString& name) {
    name_->setText(name);
}

void KEditUserDlg::SetWithoutOldPassword(bool without) {
    withoutOldPassword_ = without;
    old_->setEnabled(!without);
    // Clearing on disable means a disabled box never holds earlier typed text.
    if (without) old_->clear();
}

QString KEditUserDlg::userName() const {
    return name_->text();
}

QString KEditUserDlg::oldPassword() const {
    return withoutOldPassword_ ? QString() : old_->text();
}

QString KEditUserDlg::newPassword() const {
    return new_->text();
}

void KEditUserDlg::accept() {
    rules::UserField failed = rules::UserField::kNone;
    // The second argument tells the check whether to look at the old password at all; failed names
    // the box that broke a rule.
    const std::string m = rules::CheckEditUser(Utf8(name_), !withoutOldPassword_, Utf8(old_),
                                               Utf8(new_), Utf8(confirm_), &failed);
    // Name and old password map to their own boxes. Any other field, the confirmation included,
    // maps to the new-password box.
    CCheckEdit* box = failed == rules::UserField::kName          ? name_
                      : failed == rules::UserField::kOldPassword ? old_
                                                                 : new_;
    if (Passes(m, box)) QDialog::accept();
}

}  // namespace vantelsor::ui
