// The edit-account dialog: user name (preset, editable), old password, new
// password and its confirmation. The old password is asked for only when the
// caller clears withoutOldPassword (one's own account); otherwise its box is
// disabled and not checked. OK is accepted only when the boxes pass the edit
// check (admin/AdminRules.h), in its order. User-interface thread.
#pragma once

#include "ui/dialogs/AccountForm.h"

namespace vantelsor::ui {

class KEditUserDlg : public AccountForm {
    Q_OBJECT

  public:
    explicit KEditUserDlg(QWidget* parent = nullptr);

    // Presets, before the dialog runs.
    void SetUserName(const QString& name);
    void SetWithoutOldPassword(bool without);
    bool withoutOldPassword() const { return withoutOldPassword_; }

    // Valid after an accepted OK; the old password is empty when it was not asked for.
    QString userName() const;
    QString oldPassword() const;
    QString newPassword() const;

    CCheckEdit* nameEdit() const { return name_; }
    CCheckEdit* oldPasswordEdit() const { return old_; }
    CCheckEdit* newPasswordEdit() const { return new_; }
    CCheckEdit* confirmEdit() const { return confirm_; }

  public Q_SLOTS:
    void accept() override;

  private:
    CCheckEdit* name_;
    CCheckEdit* old_;
    CCheckEdit* new_;
    CCheckEdit* confirm_;
    bool withoutOldPassword_ = true;
};

}  // namespace vantelsor::ui
