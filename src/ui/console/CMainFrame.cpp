/*
 * Builds the console's main window around CVantelsorView: the menus, the toolbar, window-wide
 * shortcuts, full screen and the keyboard grab. Most commands forward to the view, its
 * AdminCommands or its CaptureCommands. The window's placement and the always-on-top flag live in
 * the borrowed SessionInfo: they are read in the constructor and written back once, at close or
 * destruction. While a reconnect runs, the commands are disabled and the view is stopped.
 * Afterwards the control right is handed back. closeEvent decides whether the window may go. After
 * a confirmed logout it also starts a fresh instance of the program.
 */
#include "ui/console/CMainFrame.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBitmap>
#include <QCloseEvent>
#include <QDialog>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QToolBar>

#include "res/Strings.h"
#include "settings/SettingsStore.h"
#include "ui/console/KeyboardMenu.h"
#include "ui/support/MessageBox.h"
#include "ui/support/ReplyWait.h"
#include "ui/support/Resources.h"
#include "ui/support/Text.h"

namespace vantelsor::ui {
namespace {

// Placement saved for a window that is minimised at close: this size, centred on the primary
// screen, and also the size assumed when no primary screen exists.
constexpr int kMinimisedWidth = 800, kMinimisedHeight = 600;

// The toolbar image is drawn on magenta, which stands for transparent.
QIcon ToolbarIcon() {
    QPixmap image(QStringLiteral(":/vantelsor/toolbar.png"));
    image.setMask(image.createMaskFromColor(QColor(255, 0, 255)));
    return QIcon(image);
}

}  // namespace

CMainFrame::CMainFrame(NetSession& session, SessionInfo* info, EventSink* sink,
                       const ViewTiming& timing, QWidget* parent)
    : QMainWindow(parent), info_(info) {
    EnsureResources();
    setObjectName(QStringLiteral("mainFrame"));
    view_ = new CVantelsorView(session, info, sink, this, timing);
    view_->setObjectName(QStringLiteral("console"));
    setCentralWidget(view_);
    // The order matters. BuildToolBar looks up the "syncPointer" action and viewMenu_, which
    // BuildMenus creates. BuildCaptureMenu appends to viewMenu_ as well.
    BuildMenus();
    BuildToolBar();
    BuildCaptureMenu();
    setWindowTitle(TitleFor(*info));
    setWindowIcon(QIcon(QStringLiteral(":/vantelsor/vantelsor.png")));
    // A zero width or height means no saved size, and Qt's default placement stays. A maximised
    // window takes its size from ShowPlaced instead.
    if (!info->maximized && info->width > 0 && info->height > 0) {
        move(info->left, info->top);
        resize(info->width, info->height);
    }
    // Only on a first start (nothing saved, not maximised) does the first picture grow the window.
    if (!info->placementSaved && !info->maximized) {
        connect(view_, &CVantelsorView::firstPicture, this, &CMainFrame::GrowToPicture);
    }
    // The window is not visible yet, so ApplyTopmost only sets the flag and shows nothing.
    ApplyTopmost();
    connect(&view_->notice(), &ConsoleNotice::quitClicked, this, &CMainFrame::AskExit);
    view_->setFocus();
}

CMainFrame::~CMainFrame() {
    // The focus moves while the widgets go; a frame half destroyed must not hear of it.
    disconnect(qApp, nullptr, this, nullptr);
    // SavePlacement writes only once (placementSaved_), so after closeEvent has saved, this call
    // changes nothing.
    SavePlacement();
    // The console stops before anything it borrows goes away.
    view_->Stop();
}

QString CMainFrame::TitleFor(const SessionInfo& info) {
    // For example: the application title, a space, the user label, a colon, then the user's name.
    return Text(res::kAppTitle) + QLatin1Char(' ') + Text(res::kTitleUserLabel) + QLatin1Char(':') +
           UserNameOf(info);
}

QAction* CMainFrame::AddCommand(QMenu* menu, const char* name, const char* text, const char* prompt,
                                std::function<void()> command) {
    auto* a = menu->addAction(Text(text));
    a->setObjectName(QString::fromLatin1(name));
    if (prompt) a->setStatusTip(Text(prompt));
    // The lambda owns the moved command and ignores triggered's checked argument.
    connect(a, &QAction::triggered, this, [command = std::move(command)] { command(); });
    return a;
}

void CMainFrame::BuildMenus() {
    CVantelsorView* v = view_;
    QMenu* control = menuBar()->addMenu(Text(res::kMenuControl));
    AddCommand(control, "takeControl", res::kMenuTakeControl, res::kPromptTakeControl,
               [v] { v->TakeControlRight(); });
    AddCommand(control, "ctrlAltDel", res::kMenuCtrlAltDel, res::kPromptCtrlAltDel,
               [v] { v->SendCtrlAltDel(); });
    AddCommand(control, "printScreen", res::kMenuPrintScreen, nullptr,
               [v] { v->SendPrintScreen(); });
    AddCommand(control, "reboot", res::kMenuReboot, res::kPromptReboot, [v] { v->Reboot(); });
    control->addSeparator();
    AddCommand(control, "logout", res::kMenuLogout, res::kPromptLogout, [this] { AskLogout(); });
    AddCommand(control, "exit", res::kMenuExit, res::kPromptExit, [this] { AskExit(); });

    // The pointer stays valid as long as the view, which this window owns as its central widget.
    AdminCommands* c = &view_->adminCommands();
    c->SetUserRenamed([this] { setWindowTitle(TitleFor(*info_)); });
    QMenu* settings = menuBar()->addMenu(Text(res::kMenuSettings));
    AddCommand(settings, "deviceInfo", res::kMenuDeviceInfo, res::kPromptDeviceInfo,
               [c] { c->DeviceInformation(); });
    AddCommand(settings, "network", res::kMenuNetwork, res::kPromptNetwork, [c] { c->Network(); });
    AddCommand(settings, "users", res::kMenuUsers, res::kPromptUsers, [c] { c->Users(); });
    AddCommand(settings, "video", res::kMenuVideo, res::kPromptVideo, [c] { c->Video(); });
    AddCommand(settings, "sleep", res::kMenuSleep, res::kPromptSleep, [c] { c->Sleep(); });
    AddCommand(settings, "cursor", res::kMenuCursor, res::kPromptCursor,
               [v] { v->ChooseCursorMode(); });
    settings->addSeparator();
    // Kept under the object name "syncPointer" so BuildToolBar can find it and put the same
    // action, with this icon, on the toolbar.
    auto* sync = AddCommand(settings, "syncPointer", res::kMenuSyncPointer, nullptr,
                            [v] { v->SyncPointer(); });
    sync->setToolTip(Text(res::kTooltipSyncPointer));
    sync->setIcon(ToolbarIcon());
    settings->addSeparator();
    AddCommand(settings, "firmware", res::kMenuFirmware, nullptr, [c] { c->Firmware(); });

    // Kept so BuildToolBar and BuildCaptureMenu can add to the View menu after it is built.
    QMenu* view = viewMenu_ = menuBar()->addMenu(Text(res::kMenuView));
    AddCommand(view, "log", res::kMenuLog, res::kPromptLog, [c] { c->Log(); });
    view->addSeparator();
    BuildViewModeItems(view);
    BuildScreenItems(view);
    view->addSeparator();
    AddStatisticsItem(view);
    topmostAction_ = AddCommand(view, "topmost", res::kMenuAlwaysOnTop, res::kPromptAlwaysOnTop,
                                [this] { ToggleTopmost(); });
    topmostAction_->setCheckable(true);
    topmostAction_->setChecked(info_->topmost != 0);
    // The toolbar's own toggle is added once the toolbar exists.

    keyboardMenu_ = new KeyboardMenu(view_, info_, this);
    keyboardMenu_->Build(menuBar());

    QMenu* help = menuBar()->addMenu(Text(res::kMenuHelp));
    BuildLanguageMenu(help);
    AddCommand(help, "about", res::kMenuAbout, res::kPromptAbout, [v] { v->ShowAbout(); });

    // Ctrl+Alt+Down leaves the hidden-cursor mode; it has no menu item.
    auto* leave = new QAction(this);
    leave->setObjectName(QStringLiteral("leaveHiddenCursor"));
    leave->setShortcut(SequenceOf(WindowKey::kLeaveHiddenCursor));
    leave->setShortcutContext(Qt::WindowShortcut);
    connect(leave, &QAction::triggered, view_, &CVantelsorView::LeaveHiddenCursor);
    addAction(leave);
}

void CMainFrame::BuildViewModeItems(QMenu* view) {
    auto* group = new QActionGroup(this);
    // Only 1 counts as fit; any other stored value checks one-to-one. For example, 0 checks
    // "viewOneToOne".
    const bool fit = info_->viewMode == 1;
    for (const auto& [mode, text, prompt, name] :
         {std::tuple{ViewMode::kOneToOne, res::kMenuViewOneToOne, res::kPromptViewOneToOne,
                     "viewOneToOne"},
          std::tuple{ViewMode::kFit, res::kMenuViewFit, res::kPromptViewFit, "viewFit"}}) {
        // The QActionGroup is exclusive by default, so checking one mode unchecks the other.
        QAction* a = AddCommand(view, name, text, prompt,
                                [v = view_, chosen = mode] { v->SetViewMode(chosen); });
        a->setCheckable(true);
        a->setChecked((mode == ViewMode::kFit) == fit);
        group->addAction(a);
    }
}

// Unlike AddCommand, nothing is connected to triggered: callers connect toggled. The action is
// also added to the window itself, so its shortcut still works while the menu bar is hidden in
// full screen.
QAction* CMainFrame::AddWindowKeyItem(QMenu* menu, const char* name, const char* text,
                                      const char* prompt, WindowKey key) {
    QAction* a = menu->addAction(Text(text));
    a->setObjectName(QString::fromLatin1(name));
    a->setStatusTip(Text(prompt));
    a->setCheckable(true);
    a->setShortcut(SequenceOf(key));
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
    return a;
}

// 统计信息: the overlay, off at first; its key never reaches the target.
void CMainFrame::AddStatisticsItem(QMenu* menu) {
    CVantelsorView* v = view_;
    QAction* a = AddWindowKeyItem(menu, "statistics", res::kMenuStatistics, res::kPromptStatistics,
                                  WindowKey::kStatistics);
    // toggled fires both for a menu click and for the shortcut, so either one shows or hides the
    // overlay.
    connect(a, &QAction::toggled, v, [v](bool on) { v->statistics().SetVisible(on); });
}

// 全屏 and 独占键盘. The grab is held only while the console has the focus in
// the active window: any focus change decides again.
void CMainFrame::BuildScreenItems(QMenu* view) {
    view->addSeparator();
    fullScreenAction_ = AddWindowKeyItem(view, "fullScreen", res::kMenuFullScreen,
                                         res::kPromptFullScreen, WindowKey::kFullScreen);
    connect(fullScreenAction_, &QAction::toggled, this, &CMainFrame::SetFullScreen);
    grabAction_ = AddWindowKeyItem(view, "keyboardGrab", res::kMenuKeyboardGrab,
                                   res::kPromptKeyboardGrab, WindowKey::kKeyboardGrab);
    connect(grabAction_, &QAction::toggled, this, &CMainFrame::SetKeyboardGrab);
    // Every focus change anywhere in the application re-decides the grab through
    // UpdateKeyboardGrab.
    connect(qApp, &QApplication::focusChanged, this, &CMainFrame::UpdateKeyboardGrab);
}

void CMainFrame::SetFullScreen(bool on) {
    // This guard also ends the loop with toggled: setChecked below changes nothing when the action
    // already matches, so no second call follows.
    if (on == isFullScreen()) return;
    fullScreenAction_->setChecked(on);
    if (on) {
        // The state before full screen is kept, both to restore it on leaving and for
        // SavePlacement, which saves this rather than the full-screen geometry.
        normalFrame_ = frameGeometry();
        normalSize_ = size();
        normalMaximized_ = isMaximized();
        normalToolBar_ = toolBar_->isVisible();
        // The operator's own grab choice is remembered, so leaving full screen restores it rather
        // than leaving the forced grab on.
        normalGrab_ = grabAction_->isChecked();
        menuBar()->hide();
        toolBar_->hide();
        showFullScreen();
        // Full screen takes the keyboard; Ctrl+Alt+Shift+G gives it back.
        SetKeyboardGrab(true);
    } else {
        menuBar()->show();
        toolBar_->setVisible(normalToolBar_);
        normalMaximized_ ? showMaximized() : showNormal();
        SetKeyboardGrab(normalGrab_);
    }
    // With the focus back on the console, UpdateKeyboardGrab sees the view focused and can take
    // the grab.
    view_->setFocus();
}

void CMainFrame::SetKeyboardGrab(bool on) {
    // When the state changes, toggled calls this method once more; the second setChecked changes
    // nothing, so the recursion stops.
    grabAction_->setChecked(on);
    UpdateKeyboardGrab();
}

void CMainFrame::UpdateKeyboardGrab() {
    // Focus loss releases the grab as it releases the held keys; it comes back
    // with the focus.
    if (grabAction_->isChecked() && isActiveWindow() && view_->hasFocus()) {
        // The grab is taken only when all three hold: the item is checked, this window is active
        // and the console has the focus.
        keyboardGrab_.Take(this);
    } else {
        keyboardGrab_.Release();
    }
}

void CMainFrame::SetSettings(SettingsStore* settings) {
    settings_ = settings;
    // keyboardMenu_ exists once the constructor has run BuildMenus, so this must be called after
    // construction. Until it is, settings_ stays null and a language choice is not kept.
    keyboardMenu_->SetSettings(settings);
}

void CMainFrame::BuildLanguageMenu(QMenu* help) {
    QMenu* languages = help->addMenu(Text(res::kMenuLanguage));
    auto* group = new QActionGroup(this);
    for (const auto& [language, name, objectName] :
         {std::tuple{res::Language::kChinese, res::kLanguageChinese, "languageChinese"},
          std::tuple{res::Language::kEnglish, res::kLanguageEnglish, "languageEnglish"}}) {
        QAction* a = AddCommand(languages, objectName, name, nullptr,
                                [this, chosen = language] { ChooseLanguage(chosen); });
        a->setCheckable(true);
        // Only the language the texts were loaded in is checked; a new choice changes the check
        // but not the texts.
        a->setChecked(language == res::CurrentLanguage());
        group->addAction(a);
    }
}

void CMainFrame::ChooseLanguage(res::Language language) {
    // The texts are read in one language for the program's life: the choice
    // is kept for the next start.
    if (settings_) settings_->SetLanguage(res::LanguageCode(language));
    MessageBox::Information(this, res::kLanguageAfterRestart);
}

void CMainFrame::BuildToolBar() {
    toolBar_ = addToolBar(Text(res::kMenuToolbar));
    toolBar_->setObjectName(QStringLiteral("toolBar"));
    toolBar_->setIconSize(QSize(16, 15));
    // The action must already exist, which BuildMenus guarantees by running first.
    toolBar_->addAction(action("syncPointer"));
    // The toolbar's show and hide toggle gets the toolbar's translated name and is appended to the
    // View menu.
    auto* toggle = toolBar_->toggleViewAction();
    toggle->setText(Text(res::kMenuToolbar));
    toggle->setObjectName(QStringLiteral("toolbarToggle"));
    viewMenu_->addAction(toggle);
}

// After the View menu's own items: 截图 (save or copy) and the recording's toggle.
void CMainFrame::BuildCaptureMenu() {
    CaptureCommands* k = &view_->captureCommands();
    viewMenu_->addSeparator();
    QMenu* shot = viewMenu_->addMenu(Text(res::kMenuScreenshot));
    shot->setObjectName(QStringLiteral("screenshotMenu"));
    shot->menuAction()->setObjectName(QStringLiteral("screenshot"));
    shot->menuAction()->setStatusTip(Text(res::kPromptScreenshot));
    AddCommand(shot, "screenshotSave", res::kMenuScreenshotSave, res::kPromptScreenshot,
               [k] { k->SaveScreenshot(); });
    AddCommand(shot, "screenshotCopy", res::kMenuScreenshotCopy, res::kPromptScreenshot,
               [k] { k->CopyScreenshot(); });
    QAction* record = AddCommand(viewMenu_, "recording", res::kMenuRecordingStart,
                                 res::kPromptRecording, [k] { k->ToggleRecording(); });
    // The menu text follows the recording state: the stop text while recording, the start text
    // otherwise.
    k->SetRecordingChanged([record](bool on) {
        record->setText(Text(on ? res::kMenuRecordingStop : res::kMenuRecordingStart));
    });
}

QAction* CMainFrame::action(const char* name) const {
    // findChild searches recursively, so it also finds actions whose parents are the menus, not
    // only this window.
    return findChild<QAction*>(QString::fromLatin1(name));
}

// A first start: the window grows to the size that shows the picture 1:1, as
// far as the screen's free area allows, and stays on that area. It never shrinks.
void CMainFrame::GrowToPicture(QSize picture) {
    if (isMaximized() || isFullScreen() || !screen()) return;
    // Frame size minus viewport size is the space taken by the borders, menu bar and toolbar. For
    // example, a frame of 820x680 with an 800x600 viewport gives 20x80; a 1280x1024 picture then
    // asks for 1300x1104. That is kept at least the current size and bounded to an available area
    // of 1920x1040, giving 1300x1040.
    const QSize chrome = frameGeometry().size() - view_->viewport()->size();
    const QRect room = screen()->availableGeometry();
    const QSize outer =
        (picture + chrome).expandedTo(frameGeometry().size()).boundedTo(room.size());
    if (outer == frameGeometry().size()) return;
    // resize takes the inner size, so the frame decoration is taken off the outer size.
    resize(outer - (frameGeometry().size() - size()));
    QRect placed(frameGeometry().topLeft(), outer);
    // Each edge is pulled inside the available area. The size is already bounded to it, so the
    // left and top moves cannot push the right or bottom out again.
    placed.moveRight(std::min(placed.right(), room.right()));
    placed.moveBottom(std::min(placed.bottom(), room.bottom()));
    placed.moveLeft(std::max(placed.left(), room.left()));
    placed.moveTop(std::max(placed.top(), room.top()));
    move(placed.topLeft());
}

void CMainFrame::ShowPlaced() {
    info_->maximized ? showMaximized() : show();
}

void CMainFrame::ApplyTopmost() {
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, info_->topmost != 0);
    if (visible) show();  // changing the flag hides the window
}

void CMainFrame::ToggleTopmost() {
    // Stored as 0 or 1; any nonzero value counts as on.
    info_->topmost = info_->topmost ? 0 : 1;
    topmostAction_->setChecked(info_->topmost != 0);
    ApplyTopmost();
}

void CMainFrame::AskExit() {
    close();  // closeEvent asks
}

void CMainFrame::AskLogout() {
    if (!MessageBox::Question(this, res::kLogoutQuestion)) return;
    // closeEvent sees this and starts a new instance once the close is accepted.
    restartOnClose_ = true;
    CloseWithoutAsking();
}

void CMainFrame::ConnectionLost() {
    // No window stays open over a connection that is gone: the dialogs close
    // first (their waits see a closed connection), then the program ends.
    CloseDialogs();
    MessageBox::Information(this, res::kServerDisconnected);
    CloseWithoutAsking();
}

void CMainFrame::ReconnectStarted() {
    CloseDialogs();
    // No keystroke may reach the connection while an attempt logs in on it.
    heldControlRight_ = info_->hasControlRight != 0;
    info_->hasControlRight = 0;
    view_->Stop();
    EnableCommands(false);
    view_->notice().Show(res::kReconnecting, true);
}

void CMainFrame::Reconnected() {
    view_->notice().hide();
    EnableCommands(true);
    view_->Start();
    // The right is asked for again only if this window held it when the connection was lost.
    view_->RestoreControlRight(heldControlRight_);
}

void CMainFrame::ReconnectRefused(const char* message) {
    MessageBox::Error(this, message);
    CloseWithoutAsking();
}

// Everything but 退出 waits for the connection; what was disabled before stays so.
void CMainFrame::EnableCommands(bool enabled) {
    if (enabled) {
        // QPointer turns null if an action was deleted meanwhile, and such an action is skipped.
        for (const QPointer<QAction>& a : disabled_) {
            if (a) a->setEnabled(true);
        }
        disabled_.clear();
        return;
    }
    for (QAction* a : findChildren<QAction*>()) {
        // Submenu actions, actions already disabled and exit are skipped. Only what this call
        // disabled is recorded, so enabling again never turns on an item that was already off.
        if (a->menu() || !a->isEnabled() || a == action("exit")) continue;
        a->setEnabled(false);
        disabled_.append(a);
    }
}

void CMainFrame::CloseDialogs() {
    // The innermost first: each rejected dialog leaves the modal stack at once
    // and its exec returns once this handler is done.
    while (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        dialog->reject();
        // A dialog that refuses to close (a run it must finish) stays.
        if (QApplication::activeModalWidget() == dialog) break;
    }
}

void CMainFrame::CloseWithoutAsking() {
    closeConfirmed_ = true;
    close();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // While a reply is awaited the window must not go: the wait still uses it.
    if (ReplyWait::Active()) {
        event->ignore();
        return;
    }
    // Set by CloseWithoutAsking, so a logout, a lost connection or a refused reconnect closes
    // without the exit question.
    if (!closeConfirmed_ && !MessageBox::Question(this, res::kExitQuestion)) {
        event->ignore();
        return;
    }
    // Set here too, so a repeated close event after confirming does not ask again.
    closeConfirmed_ = true;
    SavePlacement();
    if (restartOnClose_) {
        // The new instance shows its login dialog while this one finishes.
        QStringList arguments = QCoreApplication::arguments();
        // The first argument is the program's path, which startDetached takes separately, so it is
        // removed from the list.
        arguments.removeFirst();
        // startDetached runs the new process independently, so it does not end when this one
        // exits.
        QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments);
    }
    event->accept();
}

void CMainFrame::SavePlacement() {
    if (placementSaved_) return;
    placementSaved_ = true;
    if (isMinimized()) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QSize s = screen ? screen->size() : QSize(kMinimisedWidth, kMinimisedHeight);
        // Centred on the primary screen: a 1920x1080 screen gives left 560 and top 240.
        info_->left = (s.width() - kMinimisedWidth) / 2;
        info_->top = (s.height() - kMinimisedHeight) / 2;
        info_->width = kMinimisedWidth;
        info_->height = kMinimisedHeight;
    } else {
        const bool full = isFullScreen();
        // In full screen, the placement from before full screen is saved, not the full-screen
        // geometry.
        const QRect frame = full ? normalFrame_ : frameGeometry();
        const QSize client = full ? normalSize_ : size();
        info_->left = frame.left();
        info_->top = frame.top();
        // The position is the frame's and the size is the inner size. The constructor's move and
        // resize use the same pair.
        info_->width = client.width();
        info_->height = client.height();
    }
    // In full screen, the maximised state recorded before entering it is saved.
    info_->maximized = (isFullScreen() ? normalMaximized_ : isMaximized()) ? 1 : 0;
}

}  // namespace vantelsor::ui
