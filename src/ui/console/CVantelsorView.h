// The console: shows the device's screen 1:1 (centred where the window is
// larger, scrolled where it is smaller; one target pixel on one physical pixel
// of a high-density screen) or fitted to the window, forwards the keyboard and the mouse
// while it has the focus, and runs the console commands. It owns the console's
// video path, its control-message handling and its input threads, started by
// Start and stopped by Stop (or the destructor) in the order the device
// expects.
//
// User-interface thread, except what QtFrameBlitter documents. The session,
// its record and the event sink are borrowed and must outlive the view.
#pragma once

#include <QAbstractScrollArea>
#include <QCursor>
#include <QTimer>
#include <functional>
#include <memory>
#include <set>

#include "input/ConsoleInput.h"
#include "session/ConsoleLink.h"
#include "session/ReconnectTiming.h"
#include "session/Timing.h"
#include "ui/console/AdminCommands.h"
#include "ui/console/CaptureCommands.h"
#include "ui/console/ConsoleNotice.h"
#include "ui/console/PointerConfinement.h"
#include "ui/console/QtFrameBlitter.h"
#include "ui/console/StatisticsOverlay.h"
#include "video/ConsoleVideo.h"
#include "video/PictureGrab.h"

namespace vantelsor {
class LocalKeyboard;
class NetSession;
struct SessionInfo;
}  // namespace vantelsor

namespace vantelsor::ui {

struct ViewTiming {
    Timing session;
    InputTiming input;
    int staleCheckMs = static_cast<int>(kStaleCheckPeriodMs);
    ReconnectTiming reconnect;
};

class CVantelsorView : public QAbstractScrollArea {
    Q_OBJECT

  public:
    CVantelsorView(NetSession& session, SessionInfo* info, EventSink* sink,
                   QWidget* parent = nullptr, const ViewTiming& timing = {});
    ~CVantelsorView() override;

    // Opens the console: handler, video channel and stream, poll and pointer
    // threads, the stale timer, and homes the target's pointer. False when the
    // video channel could not be opened (the console then shows black).
    bool Start();
    void Stop();

    // Reconnecting (the --reconnect option). While the console is stopped the
    // last picture stays, with `notice` over it.
    ConsoleNotice& notice() { return *notice_; }
    // On: when no datagram came for the silence time, the start datagram goes out
    // again every silence time, and the notice says so over the last picture,
    // which is not blanked meanwhile. Off (0, the default): the picture blanks
    // after the stale time, as it always did.
    void SetStreamRestart(uint32_t silenceMs) { streamRestartMs_ = silenceMs; }
    // After a reconnect, on a running console: asks for the operation right again
    // when it was held before the loss and the new login did not give it.
    void RestoreControlRight(bool heldBefore);

    // Commands.
    void TakeControlRight();
    void SendCtrlAltDel();
    void SendPrintScreen();
    void Reboot();
    void SyncPointer();
    void ChooseCursorMode();
    void ShowAbout();
    // Ctrl+Alt+Down: leaves the hidden-cursor mode.
    void LeaveHiddenCursor();
    // 1:1 with scroll bars, or the whole picture fitted to the window; kept in
    // the session record for the settings.
    void SetViewMode(ViewMode mode);
    ViewMode viewMode() const { return video_.layout().mode; }

    // Device events, handed over on this thread.
    void ControlRightLost();
    void LockKeysDiffer(uint32_t differing);

    // The picture's place and the scroll offsets, as the video path keeps them: in
    // physical pixels of the screen (the viewport's logical size times its ratio).
    PictureLayout layout() const { return video_.layout(); }
    QtFrameBlitter& blitter() { return blitter_; }
    // For measurements: called after each paint that showed a new picture.
    void SetPaintObserver(std::function<void(const ConsolePicture&)> observer) {
        paintObserver_ = std::move(observer);
    }
    ConsoleInput& input() { return input_; }
    // The statistics overlay over the picture (the 查看 menu's 统计信息).
    StatisticsOverlay& statistics() { return statistics_; }
    // The Settings menu's device commands, run over this view.
    AdminCommands& adminCommands() { return adminCommands_; }
    // The View menu's screenshot and recording, over this view's stream.
    CaptureCommands& captureCommands() { return captureCommands_; }
    bool hiddenCursor() const;
    bool confined() const { return confinement_.active(); }
    // Paint-side statistics: pictures painted, and the time from blit to paint.
    uint32_t painted() const { return painted_; }
    // A picture is on screen (false before the first and after the stale check blanked it).
    bool showingPicture() const { return frontShown_; }

  Q_SIGNALS:
    // The size that shows the first picture 1:1, in logical pixels (the picture's
    // size over the device-pixel ratio), once, when its place is first set.
    void firstPicture(QSize size);

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

  private:
    void UpdateScrollBars();
    void OnScrollAction(Qt::Orientation orientation, int action);
    void OnPictureAreaChanged();
    void CheckStale();
    bool CheckStreamRestart();
    // The screen's device-pixel ratio, and points between the toolkit's logical
    // pixels and the layout's physical ones.
    double Ratio() const;
    QPoint Physical(const QPointF& logical) const;
    QPoint Logical(int x, int y) const;  // the first logical point on or after (x, y)
    bool InsidePicture(const QPointF& logical) const;
    void SetTargetFrom(const QPointF& logical);
    void UpdateCursor(bool inside);
    void ConfineIfHidden();

    NetSession& session_;
    SessionInfo* info_;
    std::unique_ptr<LocalKeyboard> keyboard_;
    ConsoleLink link_;
    QtFrameBlitter blitter_;
    PictureGrab grab_{&blitter_};  // every picture passes it on the way to blitter_
    ConsoleVideo video_;
    ConsoleInput input_;
    QTimer staleTimer_;
    ConsolePicture front_;
    bool frontShown_ = false;
    bool firstPictureSeen_ = false;
    bool started_ = false;
    uint32_t painted_ = 0;
    std::function<void(const ConsolePicture&)> paintObserver_;
    AdminCommands adminCommands_;
    CaptureCommands captureCommands_;
    StatisticsOverlay statistics_{video_.statistics(), viewport()};
    PointerConfinement confinement_;
    // The window keys pressed over the console (Qt key codes): their releases
    // are kept from the target like their presses, in whatever order the
    // modifiers come up.
    std::set<int> windowKeysDown_;
    ConsoleNotice* notice_;
    uint32_t streamRestartMs_ = 0;
    bool restarting_ = false;
    QCursor dotCursor_;
    QCursor blankCursor_;
};

}  // namespace vantelsor::ui
