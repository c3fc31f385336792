// Reconnecting the login sequence to a simulated device that went away: the same
// session and session record after the new login, the device's answers that end
// or continue the attempts, an attempt given up while it waits, and a closed
// connection reported without waiting for the heartbeat.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "SimFixture.h"
#include "net/NetSession.h"
#include "protocol/MessageTypes.h"
#include "session/LoginSequence.h"

namespace vantelsor::test {
namespace {

class LostSink : public EventSink {
  public:
    void Post(DeviceEvent event, uint32_t) override {
        std::lock_guard lock(mutex_);
        if (event == DeviceEvent::kConnectionLost) ++lost_;
        changed_.notify_all();
    }
    bool WaitLost(uint32_t ms) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return lost_ > 0; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int lost_ = 0;
};

class ReconnectTest : public SimFixture {
  protected:
    static Timing TestTiming() {
        Timing t;
        t.replyTimeoutMs = 3000;
        // Only the closed-connection report may tell of a loss within a test.
        t.heartbeatPeriodMs = 600000;
        t.heartbeatVerdictMs = 600000;
        return t;
    }

    Credentials Admin() const {
        Credentials c;
        c.deviceAddress = config.listenAddress;
        c.encryptionFlags = 3;
        c.user = "admin";
        c.password = "admin123";
        return c;
    }

    // Logged in, then the device is gone and the sequence disconnected.
    void LogInAndLoseTheDevice(LoginSequence& sequence) {
        StartDevice();
        ASSERT_TRUE(sequence.Connect(config.listenAddress));
        ASSERT_EQ(sequence.Login(Admin()), LoginResult::kAccepted);
        device->Stop();
        device.reset();
        sequence.Disconnect();
    }
    void LogInAndLoseTheDevice() { LogInAndLoseTheDevice(login); }

    Timing timing = TestTiming();
    LoginSequence login{nullptr, timing};
};

TEST_F(ReconnectTest, LogsInAgainOnTheSameSessionAndRecord) {
    LogInAndLoseTheDevice();
    NetSession* session = &login.session();
    SessionInfo* info = login.info();
    const SessionKey oldKey = info->sessionKey;
    info->localCursorOn = 0;
    info->viewMode = 1;

    StartDevice();
    ASSERT_EQ(login.Reconnect(), LoginResult::kAccepted);
    // The exchange fills a record of its own; the one the console reads changes
    // only when the user-interface thread adopts it.
    EXPECT_EQ(info->sessionKey, oldKey);
    login.AdoptReconnect();
    EXPECT_EQ(&login.session(), session);
    EXPECT_EQ(login.info(), info);
    EXPECT_NE(info->sessionKey, oldKey);
    EXPECT_EQ(info->userType, SessionInfo::kAdministrator);
    EXPECT_EQ(info->localCursorOn, 0);
    EXPECT_EQ(info->viewMode, 1);
    EXPECT_TRUE(session->IsControlOpen());
    // Logged in with the same name and encrypted with the new key; the heartbeat runs again.
    ASSERT_TRUE(
        device->WaitForStatus([](const sim::SimStatus& s) { return s.loggedIn == 1; }, kWaitMs));
    ASSERT_TRUE(WaitReceived(msg::kHeartbeat, 1));
    ASSERT_TRUE(WaitReceived(msg::kLoginRecord, 1));
    login.Exit();
    ASSERT_TRUE(WaitReceived(msg::kLoginRecord, 2));
    EXPECT_EQ(device->UserLog().back().event, login::kEventLogout);
}

struct DeviceAnswer {
    const char* name;
    std::optional<uint8_t> loginStatus;
    uint8_t versionStatus;
    LoginResult result;
    bool stops;
};

class ReconnectAnswerTest : public ReconnectTest,
                            public ::testing::WithParamInterface<DeviceAnswer> {};

TEST_P(ReconnectAnswerTest, EndsOnlyOnCredentialsOrVersion) {
    LogInAndLoseTheDevice();
    config.loginStatus = GetParam().loginStatus;
    config.versionStatus = GetParam().versionStatus;
    StartDevice();
    const LoginResult result = login.Reconnect();
    EXPECT_EQ(result, GetParam().result);
    EXPECT_EQ(StopsReconnecting(result), GetParam().stops);
    // A refused attempt leaves no connection behind, and the next one may connect.
    EXPECT_FALSE(login.session().IsControlOpen());
    login.Disconnect();
    device->Stop();
    config.loginStatus.reset();
    config.versionStatus = 0;
    StartDevice();
    EXPECT_EQ(login.Reconnect(), LoginResult::kAccepted);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ReconnectAnswerTest,
    ::testing::Values(
        DeviceAnswer{"AlreadyLoggedIn", 0xFD, 0x00, LoginResult::kAlreadyLoggedIn, false},
        DeviceAnswer{"Busy", 0xFC, 0x00, LoginResult::kSlotsFull, false},
        DeviceAnswer{"UnexplainedRefusal", 0x40, 0x00, LoginResult::kRefused, false},
        DeviceAnswer{"WrongPassword", 0xFF, 0x00, LoginResult::kBadCredentials, true},
        DeviceAnswer{"WrongUser", 0xFE, 0x00, LoginResult::kBadCredentials, true},
        DeviceAnswer{"ClientNewer", std::nullopt, 0xFF, LoginResult::kClientVersionHigher, true},
        DeviceAnswer{"DeviceNewer", std::nullopt, 0xFE, LoginResult::kServerVersionHigher, true}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(ReconnectTest, NoDeviceIsAFailedConnectionAndTriedAgain) {
    LogInAndLoseTheDevice();
    const LoginResult result = login.Reconnect();
    EXPECT_EQ(result, LoginResult::kConnectFailed);
    EXPECT_FALSE(StopsReconnecting(result));
    login.Disconnect();
    StartDevice();
    EXPECT_EQ(login.Reconnect(), LoginResult::kAccepted);
}

// A device that takes the connection and never answers: giving up returns the
// attempt at once, however long the reply time-out.
TEST_F(ReconnectTest, CancelEndsAnAttemptWaitingForAReply) {
    timing.replyTimeoutMs = 600000;
    LoginSequence patient(nullptr, timing);
    LogInAndLoseTheDevice(patient);
    config.faults.silent = {msg::kVersionCheck};
    StartDevice();

    LoginResult result = LoginResult::kAccepted;
    std::thread attempt([&] { result = patient.Reconnect(); });
    const bool asked = WaitReceived(msg::kVersionCheck, 1);
    patient.CancelReconnect();
    attempt.join();  // a wait left running would hold this for ten minutes
    ASSERT_TRUE(asked);
    EXPECT_EQ(result, LoginResult::kTimeout);
    EXPECT_FALSE(patient.session().IsControlOpen());
}

TEST_F(ReconnectTest, ClosedConnectionIsReportedAtOnceWhenAsked) {
    LostSink sink;
    login.SetEventSink(&sink);
    login.ReportClosedConnections();
    StartDevice();
    ASSERT_TRUE(login.Connect(config.listenAddress));
    ASSERT_EQ(login.Login(Admin()), LoginResult::kAccepted);
    device->Stop();
    EXPECT_TRUE(sink.WaitLost(kWaitMs));
    login.SetEventSink(nullptr);
}

}  // namespace
}  // namespace vantelsor::test
