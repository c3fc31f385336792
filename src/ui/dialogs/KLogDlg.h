// The device's user log: logins and logouts with their time (local time),
// client address and user name. "查询" reads the whole log, "清空" clears it on
// the device after a question; Ctrl+C in the list copies the selected rows as
// tab-separated lines (Ctrl+A selects them all). Any user may open it. While the dialog exists
// its handler is installed in the session (UserLog). User-interface thread;
// the waits run through ReplyWait.
#pragma once

#include <QDialog>

#include "admin/UserLog.h"

class QPushButton;
class QTableWidget;

namespace vantelsor::ui {

class KLogDlg : public QDialog {
    Q_OBJECT

  public:
    KLogDlg(NetSession& session, const Timing& timing, QWidget* parent = nullptr);

    // "查询".
    void Query();
    // "清空".
    void Clear();
    // The selected rows, a line each, their cells separated by tabs.
    QString SelectedText() const;

    QTableWidget* table() const { return table_; }
    QPushButton* queryButton() const { return query_; }
    QPushButton* clearButton() const { return clear_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Fill(const std::vector<login::LoginRecord>& records);

    UserLog log_;
    QTableWidget* table_;
    QPushButton* query_;
    QPushButton* clear_;
};

}  // namespace vantelsor::ui
