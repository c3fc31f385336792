// The add-account dialog: user name, password and its confirmation. OK is
// accepted only when the three pass the add check (admin/AdminRules.h), in its
// order. New accounts are ordinary users. User-interface thread.
#pragma once

#include "ui/dialogs/AccountForm.h"

namespace vantelsor::ui {

class KAddUserDlg : public AccountForm {
    Q_OBJECT

  public:
    explicit KAddUserDlg(QWidget* parent = nullptr);

    // Valid after an accepted OK.
    QString userName() const;
    QString password() const;

    CCheckEdit* nameEdit() const { return name_; }
    CCheckEdit* passwordEdit() const { return password_; }
    CCheckEdit* confirmEdit() const { return confirm_; }

  public Q_SLOTS:
    void accept() override;

  private:
    CCheckEdit* name_;
    CCheckEdit* password_;
    CCheckEdit* confirm_;
};

}  // namespace vantelsor::ui
