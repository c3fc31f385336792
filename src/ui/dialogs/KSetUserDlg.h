// The administrator's account dialog: the device's accounts in a two-column
// table (name, type), read once when the dialog opens (ReadList), and add, edit
// and delete. Each change is sent to the device and applied to the table only
// after the device reports success. While the dialog exists its handler is
// installed in the session (UserAccounts). User-interface thread; the waits run
// through ReplyWait.
#pragma once

#include <QDialog>
#include <functional>

#include "admin/UserAccounts.h"

class QPushButton;
class QTableWidget;

namespace vantelsor::ui {

class KSetUserDlg : public QDialog {
    Q_OBJECT

  public:
    // The session and its record must outlive the dialog.
    KSetUserDlg(NetSession& session, SessionInfo* info, const Timing& timing,
                QWidget* parent = nullptr);

    // The dialog's opening: reads the account list into the table. A time-out
    // is reported; a list that cannot be read leaves the table empty.
    void ReadList();
    // Called after the logged-in account was renamed here.
    void SetOwnRenamed(std::function<void()> renamed) { ownRenamed_ = std::move(renamed); }

    // The buttons' commands.
    void Add();
    void Edit();
    void Delete();

    QTableWidget* table() const { return table_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* editButton() const { return edit_; }
    QPushButton* deleteButton() const { return delete_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Refill();
    void AppendRow(const users::UserRecord& record);
    void EnableForRows();
    void EnableForSelection();
    int SelectedRow() const;

    UserAccounts accounts_;
    std::function<void()> ownRenamed_;
    QTableWidget* table_;
    QPushButton* add_;
    QPushButton* edit_;
    QPushButton* delete_;
};

}  // namespace vantelsor::ui
