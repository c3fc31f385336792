// The main window around the console: menus and the one-button toolbar, the
// title with the logged-in user, placement and always-on-top, the exit and
// logout questions, the restart after a logout and the end of the program
// when the device connection is lost. User-interface thread.
#pragma once

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <functional>

#include "res/Strings.h"
#include "session/SessionInfo.h"
#include "ui/console/CVantelsorView.h"
#include "ui/console/KeyboardGrab.h"
#include "ui/console/WindowKeys.h"

class QAction;
class QToolBar;

namespace vantelsor {
class SettingsStore;
}

namespace vantelsor::ui {

class KeyboardMenu;

class CMainFrame : public QMainWindow {
    Q_OBJECT

  public:
    // `info` and the session must outlive the frame.
    CMainFrame(NetSession& session, SessionInfo* info, EventSink* sink,
               const ViewTiming& timing = {}, QWidget* parent = nullptr);
    ~CMainFrame() override;

    CVantelsorView* view() const { return view_; }
    // The title: "IP KVM控制软件 当前登录用户:NAME".
    static QString TitleFor(const SessionInfo& info);

    // Shows the window as the saved placement says (maximised or not).
    void ShowPlaced();

    // Device events.
    void ConnectionLost();
    // Reconnecting instead (the --reconnect option). Lost: the dialogs close, the
    // console stops with the notice and its 退出 button over the last picture,
    // and the commands that talk to the device are disabled. Reconnected: the
    // console runs again as it was. Refused: the device's message, then the end.
    void ReconnectStarted();
    void Reconnected();
    void ReconnectRefused(const char* message);

    // Commands.
    void AskExit();
    void AskLogout();
    void ToggleTopmost();
    // Full screen: the console alone on the screen, the keyboard grabbed.
    void SetFullScreen(bool on);
    // The keyboard grab, wanted or not (in a normal window too).
    void SetKeyboardGrab(bool on);
    // The grab is engaged: wanted, and the console has the focus in the active window.
    bool keyboardGrabEngaged() const { return keyboardGrab_.engaged(); }
    bool keyboardGrabHeld() const { return keyboardGrab_.held(); }

    bool restartOnClose() const { return restartOnClose_; }
    // Where the Help menu's language choice and the 键盘 menu's layout are
    // written; null writes nothing. It must outlive the frame.
    void SetSettings(SettingsStore* settings);
    KeyboardMenu* keyboardMenu() const { return keyboardMenu_; }
    QAction* action(const char* name) const;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildMenus();
    void BuildToolBar();
    void BuildCaptureMenu();
    void ApplyTopmost();
    void SavePlacement();
    void CloseWithoutAsking();
    // Closes the dialogs open over the window (a lost connection ends them all).
    void CloseDialogs();
    void EnableCommands(bool enabled);
    void BuildLanguageMenu(QMenu* help);
    void BuildViewModeItems(QMenu* view);
    void GrowToPicture(QSize picture);
    void AddStatisticsItem(QMenu* menu);
    void BuildScreenItems(QMenu* view);
    // A checkable View item with a window key: its shortcut also works while the
    // menu bar is hidden (full screen).
    QAction* AddWindowKeyItem(QMenu* menu, const char* name, const char* text, const char* prompt,
                              WindowKey key);
    void UpdateKeyboardGrab();
    void ChooseLanguage(res::Language language);
    QAction* AddCommand(QMenu* menu, const char* name, const char* text, const char* prompt,
                        std::function<void()> command);

    SessionInfo* info_;
    SettingsStore* settings_ = nullptr;
    CVantelsorView* view_;
    QToolBar* toolBar_ = nullptr;
    QAction* topmostAction_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    QAction* fullScreenAction_ = nullptr;
    QAction* grabAction_ = nullptr;
    KeyboardGrab keyboardGrab_;
    // The normal window's state while full screen: its placement, whether it was
    // maximised, whether the toolbar showed and whether the keyboard was grabbed.
    QRect normalFrame_;
    QSize normalSize_;
    bool normalMaximized_ = false;
    bool normalToolBar_ = true;
    bool normalGrab_ = false;
    KeyboardMenu* keyboardMenu_ = nullptr;
    bool restartOnClose_ = false;
    bool closeConfirmed_ = false;
    bool placementSaved_ = false;
    bool heldControlRight_ = false;      // before the connection was lost
    QList<QPointer<QAction>> disabled_;  // while reconnecting
};

}  // namespace vantelsor::ui
