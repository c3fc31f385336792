// The device's video settings: the frame rate from a fixed list and the bit
// rate in an edit with up-down arrows. Read when the dialog opens; "应用" checks
// the bit rate and writes both. While the dialog exists its handler is
// installed in the session (VideoSettings). User-interface thread; the waits
// run through ReplyWait.
#pragma once

#include <QDialog>

#include "admin/VideoSettings.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace vantelsor::ui {

class CCheckEdit;
class CSpinButton;

class KSetVideoDlg : public QDialog {
    Q_OBJECT

  public:
    KSetVideoDlg(NetSession& session, const Timing& timing, QWidget* parent = nullptr);

    // The dialog's opening: without the device's answer it shows 5 frames per
    // second and bit rate 10 (and a time-out says so).
    void Read();
    // "应用".
    void Apply();

    QComboBox* frameRateBox() const { return frameRate_; }
    CCheckEdit* bitRateEdit() const { return bitRate_; }
    CSpinButton* bitRateSpin() const { return spin_; }
    QLabel* bitRateLabel() const { return bitRateLabel_; }
    QPushButton* applyButton() const { return apply_; }

  private:
    VideoSettings video_;
    QComboBox* frameRate_;
    CCheckEdit* bitRate_;
    CSpinButton* spin_;
    QLabel* bitRateLabel_;
    QPushButton* apply_;
};

}  // namespace vantelsor::ui
