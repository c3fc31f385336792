// What the add and edit dialogs of an account share: rows of a label, a box
// that takes letters and digits only and its length hint, the OK/Cancel row, and
// the report of a failed check (its message in an error box, the box it names
// focused with its text selected; the dialog stays open). User-interface thread.
#pragma once

#include <QDialog>
#include <string>

#include "admin/AdminRules.h"

class QGridLayout;

namespace vantelsor::ui {

class CCheckEdit;

class AccountForm : public QDialog {
    Q_OBJECT

  protected:
    AccountForm(const char* title, QWidget* parent);

    // A row: label, box, "%d至%d字符" hint.
    CCheckEdit* AddRow(const char* label, bool secret, int low, int high);
    // The OK/Cancel row, last.
    void AddButtons();
    // True when `message` is empty; otherwise reports it on `box`.
    bool Passes(const std::string& message, CCheckEdit* box);
    static std::string Utf8(const CCheckEdit* box);

  private:
    QGridLayout* grid_;
};

}  // namespace vantelsor::ui
