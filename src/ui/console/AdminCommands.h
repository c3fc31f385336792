// The menus' device administration commands: device information and the log
// (any user), and network, users, video, sleep time and firmware, which are an
// administrator's (an ordinary user is told so; RightsCheck). For an ordinary
// user, Users is the change of their own account. Each opens its dialog
// modally over `parent` and waits for the device through ReplyWait.
// User-interface thread.
#pragma once

#include <functional>

#include "session/Timing.h"

class QWidget;

namespace vantelsor {
class ConsoleLink;
class NetSession;
struct SessionInfo;
}  // namespace vantelsor

namespace vantelsor::ui {

class AdminCommands {
  public:
    // Everything is borrowed and must outlive this object; `console` is the
    // console's link, whose handler takes the replies of the device
    // information and of the own-account change.
    AdminCommands(QWidget* parent, NetSession& session, SessionInfo* info, ConsoleLink* console,
                     const Timing& timing);

    // Called after the logged-in user's name changed (the window title shows it).
    void SetUserRenamed(std::function<void()> renamed) { userRenamed_ = std::move(renamed); }

    void DeviceInformation();
    void Network();
    void Users();
    void Video();
    void Sleep();
    void Firmware();
    void Log();

  private:
    void ChangeOwnAccount();

    QWidget* parent_;
    NetSession& session_;
    SessionInfo* info_;
    ConsoleLink* console_;
    Timing timing_;
    std::function<void()> userRenamed_;
};

}  // namespace vantelsor::ui
