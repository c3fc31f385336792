// Reconnecting after a lost connection (the --reconnect option, RECONNECT=1):
// waits 1, 2, 4 ... 30 s between attempts, each attempt connecting to the same
// device and logging in with the accepted login's credentials on a helper
// thread, so the window stays live and the operator may quit at any time. A
// device that still holds the old session ("already logged in", "busy"), a
// silent one and one that is not there yet are tried again; a refusal of the
// credentials or the version ends the attempts.
//
// User-interface thread, except the attempt itself, which touches only the
// login sequence. The login sequence is borrowed and must outlive this object.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <thread>

#include "session/LoginSequence.h"
#include "session/ReconnectBackoff.h"
#include "ui/support/UiThreadCall.h"

namespace vantelsor::ui {

class Reconnector : public QObject {
  public:
    struct Hooks {
        std::function<void()> lost;      // the console stops and says so; before the session closes
        std::function<void()> restored;  // logged in again: the console runs again
        std::function<void(LoginResult)> refused;  // no further attempt
    };

    Reconnector(LoginSequence& login, const ReconnectTiming& timing, Hooks hooks);
    ~Reconnector() override;  // cancels

    // The connection is gone (socket closed or heartbeat verdict): the console
    // stops, the session closes, and the attempts begin. Ignored while they run.
    void ConnectionLost();
    // Gives up: no further attempt, and one in progress returns at once.
    void Cancel();
    bool active() const { return active_; }
    // Told each wait (in milliseconds) before an attempt begins.
    void SetWaitObserver(std::function<void(uint32_t)> observer) {
        waitObserver_ = std::move(observer);
    }

  private:
    void ScheduleNext();
    void Attempt();
    void Finished();

    LoginSequence& login_;
    Hooks hooks_;
    ReconnectBackoff backoff_;
    QTimer timer_;
    UiThreadCall finished_{[this] { Finished(); }};
    std::thread worker_;
    LoginResult result_ = LoginResult::kConnectFailed;  // written by the worker, read after join
    bool active_ = false;
    bool cancelled_ = false;
    std::function<void(uint32_t)> waitObserver_;
};

}  // namespace vantelsor::ui
