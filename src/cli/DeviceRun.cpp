/*
 * Runs one command on one device from connecting to logging out. RunOnDevice connects while a
 * ConnectWatch cancels the connect after the connect time-out, then logs in with the setup's
 * credentials. It then either runs the command through RunLoggedIn or turns the refusal into an
 * exit code in LoginFailure. Device events from the session reach ErrorSink on the session's
 * threads and are printed to the run's error stream. SetupFor copies the run-wide options into one
 * device's setup. Once connected, Exit is called whichever way the login and the command went.
 */
#include "cli/DeviceRun.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "cli/AdminCommandSupport.h"
#include "cli/CommandTable.h"
#include "net/NetSession.h"
#include "res/Strings.h"
#include "session/ConsoleLink.h"
#include "session/LoginSequence.h"

namespace vantelsor::ctl {
namespace {

// Device events arrive on the session's threads; the run reports them.
class ErrorSink : public EventSink {
  public:
    explicit ErrorSink(std::FILE* err) : err_(err) {}
    // The second argument is ignored, and events other than these two print nothing.
    void Post(DeviceEvent event, uint32_t) override {
        if (event == DeviceEvent::kConnectionLost) PrintError(err_, res::kServerDisconnected.text());
        if (event == DeviceEvent::kControlRightLost) PrintError(err_, res::kControlRightLost.text());
    }

  private:
    std::FILE* err_;
};

// A blocking connect to an address that drops the handshake lasts minutes;
// this cancels it after the connect time-out, from its own thread.
class ConnectWatch {
  public:
    ConnectWatch(LoginSequence& login, uint32_t timeoutMs)
        : thread_([this, &login, timeoutMs] {
              std::unique_lock lock(lock_);
              if (!wake_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [this] { return done_; })) {
                  login.CancelConnect();
              }
          }) {}
    // Runs as soon as Connect returns. done_ is set under the lock so the waiting thread cannot
    // miss it, and the join keeps the thread from outliving the LoginSequence it uses.
    ~ConnectWatch() {
        {
            std::lock_guard lock(lock_);
            done_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

  private:
    std::mutex lock_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_;  // last: starts once the rest is there
};

int LoginFailure(std::FILE* err, LoginResult result, uint8_t status) {
    // A known result has a fixed message; any other is reported with the device's status byte in
    // the kLoginRefused format.
    if (const char* message = LoginResultMessage(result)) {
        PrintError(err, message);
    } else {
        std::fprintf(err, res::kLoginRefused.text(), status);
        std::fputc('\n', err);
    }
    // Both version cases mean a mismatch; any other refusal, such as bad credentials, is a generic
    // failure.
    switch (result) {
        case LoginResult::kTimeout:
            return kExitTimeout;
        case LoginResult::kClientVersionHigher:
        case LoginResult::kServerVersionHigher:
            return kExitVersionMismatch;
        default:
            return kExitFailed;
    }
}

int RunPermitted(const CtlCommand& command, const Invocation& c, const CommandContext& x) {
    // For commands limited to administrators, the command is never started unless IsAdministrator
    // passes for the logged-in user.
    if (command.administratorOnly() && !IsAdministrator(*x.info, x.err)) return kExitFailed;
    return command.run(c, x);
}

// Runs the command on the logged-in session, with the console's handler
// installed for the commands that ask for it.
int RunLoggedIn(const DeviceRunSetup& s, const Invocation& c, LoginSequence& login, EventSink* sink,
                std::FILE* out, std::FILE* err) {
    // console stays null for commands that do not open the console.
    CommandContext context{login.session(), login.info(), nullptr, s.timing, out, err};
    if (!s.command->opensConsole()) return RunPermitted(*s.command, c, context);
    ConsoleLink link(login.session(), login.info(), sink, s.timing);
    // The console is open for the whole command and closed before its code is returned.
    link.Open();
    context.console = &link;
    const int code = RunPermitted(*s.command, c, context);
    link.Close();
    return code;
}

}  // namespace

DeviceRunSetup SetupFor(const CtlOptions& o, uint32_t address, const std::string& user) {
    DeviceRunSetup s;
    s.command = o.command;
    s.address = address;
    s.user = user;
    s.password = o.password;
    s.encryptionFlags = o.encryptionFlags;
    s.timing.replyTimeoutMs = o.replyTimeoutMs;
    // The log is given twice the reply time-out, as 40 s is to 20 s.
    s.timing.logTimeoutMs = o.replyTimeoutMs * 2;
    s.connectTimeoutMs = o.connectTimeoutMs;
    return s;
}

int RunOnDevice(const DeviceRunSetup& s, const Invocation& c, std::FILE* out, std::FILE* err) {
    ErrorSink sink(err);
    LoginSequence login(nullptr, s.timing);
    login.SetEventSink(&sink);
    bool connected = false;
    {
        // The braces end the watch right after Connect, so its thread is stopped and joined before
        // the login; the cancel can only fire during the connect.
        ConnectWatch watch(login, s.connectTimeoutMs);
        connected = login.Connect(s.address);
    }
    if (!connected) {
        PrintError(err, res::kConnectFailed.text());
        return kExitConnectFailed;
    }
    Credentials credentials;
    credentials.deviceAddress = s.address;
    credentials.encryptionFlags = s.encryptionFlags;
    credentials.user = s.user;
    credentials.password = s.password;
    const LoginResult result = login.Login(credentials);
    const int code = result == LoginResult::kAccepted
                         ? RunLoggedIn(s, c, login, &sink, out, err)
                         : LoginFailure(err, result, login.lastStatus());
    // Reached after both the command and a refused login, so the session is always left.
    login.Exit();
    return code;
}

}  // namespace vantelsor::ctl
