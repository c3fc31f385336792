// The firmware upgrade: a firmware file chosen with "...", checked before
// anything is sent, then sent by "开始升级" on a worker thread (FirmwareUpgrade)
// while the progress bar counts in percent. During a run the window stays
// live but its buttons are disabled and it refuses to close; the result is
// reported when the run ends. While the dialog exists its handler is
// installed in the session. User-interface thread.
#pragma once

#include <QDialog>
#include <deque>
#include <mutex>

#include "admin/FirmwareUpgrade.h"
#include "ui/support/UiThreadCall.h"

class QLineEdit;
class QPushButton;

namespace vantelsor::ui {

class CTextProgressCtrl;

class KUpdateFirmwareDlg : public QDialog {
    Q_OBJECT

  public:
    KUpdateFirmwareDlg(NetSession& session, const Timing& timing, QWidget* parent = nullptr);

    // "...": the file picker.
    void Browse();
    // The path "..." would have set.
    void SetPath(const QString& path);
    // "开始升级": check the file, run the transfer, report its end.
    void StartUpgrade();
    bool running() const { return running_; }

    QLineEdit* pathEdit() const { return path_; }
    QPushButton* browseButton() const { return browse_; }
    QPushButton* startButton() const { return start_; }
    QPushButton* closeButton() const { return close_; }
    CTextProgressCtrl* progressBar() const { return progress_; }

  public Q_SLOTS:
    // Refused while a run goes on.
    void reject() override;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void SetRunning(bool running);
    void ShowResult(AdminOutcome outcome);
    // Worker thread: queues a percentage that differs from the last one.
    void QueueProgress(int percent);
    // User-interface thread: shows the queued percentages in order.
    void ShowProgress();

    FirmwareUpgrade upgrade_;
    bool running_ = false;
    std::mutex progressLock_;
    std::deque<int> progressQueue_;  // under progressLock_
    int lastQueued_ = -1;             // the worker's own
    UiThreadCall showProgress_;
    QLineEdit* path_;
    QPushButton* browse_;
    CTextProgressCtrl* progress_;
    QPushButton* start_;
    QPushButton* close_;
};

}  // namespace vantelsor::ui
