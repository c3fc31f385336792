// The device's sleep time in minutes (0: it never sleeps), in an edit with
// up-down arrows. Read when the dialog opens; "应用" checks the range and
// writes. While the dialog exists its handler is installed in the session
// (SleepTime). User-interface thread; the waits run through ReplyWait.
#pragma once

#include <QDialog>

#include "admin/SleepTime.h"

class QPushButton;

namespace vantelsor::ui {

class CCheckEdit;
class CSpinButton;

class KSetSleepDlg : public QDialog {
    Q_OBJECT

  public:
    KSetSleepDlg(NetSession& session, const Timing& timing, QWidget* parent = nullptr);

    // The dialog's opening: without the device's answer it shows 0.
    void Read();
    // "应用".
    void Apply();

    CCheckEdit* minutesEdit() const { return minutes_; }
    CSpinButton* minutesSpin() const { return spin_; }
    QPushButton* applyButton() const { return apply_; }

  private:
    SleepTime sleep_;
    CCheckEdit* minutes_;
    CSpinButton* spin_;
    QPushButton* apply_;
};

}  // namespace vantelsor::ui
