/*
 * Drives one session. Connect opens the control connection, and Login runs three request/reply
 * exchanges (version check, key request, login) through a KAppHandler that records each reply's
 * status. An accepted login sends a login record and starts the heartbeat; a refusal discards the
 * handler, record and connection. After a loss, Disconnect stops the heartbeat and rearms the
 * session, Reconnect repeats the exchange into a record of its own, and AdoptReconnect copies the
 * new key and rights into the live record. Exit sends the logout record, closes the connection,
 * and writes the placement back only when AdoptAcceptedLogin read it.
 */
#include "session/LoginSequence.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "net/ReplyExchange.h"
#include "res/Strings.h"
#include "session/LocalAddress.h"
#include "settings/SettingsStore.h"

namespace vantelsor {

// kAccepted and kRefused both give null, so the caller shows no text for them.
const char* LoginResultMessage(LoginResult result) {
    switch (result) {
        case LoginResult::kAccepted:
            return nullptr;
        case LoginResult::kTimeout:
            return res::kCommTimeout;
        case LoginResult::kClientVersionHigher:
            return res::kClientVersionHigher;
        case LoginResult::kServerVersionHigher:
            return res::kServerVersionHigher;
        case LoginResult::kBadCredentials:
            return res::kBadUserOrPassword;
        case LoginResult::kAlreadyLoggedIn:
            return res::kUserAlreadyLoggedIn;
        case LoginResult::kSlotsFull:
            return res::kLoginSlotsFull;
        case LoginResult::kRefused:
            return nullptr;
        case LoginResult::kConnectFailed:
            return res::kConnectFailed;
    }
    return nullptr;
}

bool IsRefusal(LoginResult result) {
    switch (result) {
        case LoginResult::kBadCredentials:
        case LoginResult::kAlreadyLoggedIn:
        case LoginResult::kSlotsFull:
        case LoginResult::kRefused:
            return true;
        default:
            return false;
    }
}

// Bad credentials and version mismatches stop the loop; a time-out, a failed connect and the other
// refusals are tried again.
bool StopsReconnecting(LoginResult result) {
    switch (result) {
        case LoginResult::kBadCredentials:
        case LoginResult::kClientVersionHigher:
        case LoginResult::kServerVersionHigher:
            return true;
        default:
            return false;
    }
}

LoginSequence::LoginSequence(SettingsStore* settings, const Timing& timing)
    : settings_(settings), timing_(timing) {}

LoginSequence::~LoginSequence() {
    Exit();
}

bool LoginSequence::Connect(uint32_t address, uint16_t port) {
    return session_->Connect(address, port);
}

void LoginSequence::RememberAddress(uint32_t address) {
    if (settings_) settings_->AddRecentAddress(address);
}

void LoginSequence::CancelConnect() {
    session_->CloseControl();
}

bool LoginSequence::Request(const uint8_t* message, int length, uint8_t expected) {
    // The expected type is set before the send and reset to 0 once the exchange ends; lastStatus_
    // is copied whatever the result.
    loginHandler_->Expect(expected);
    const ExchangeResult result =
        vantelsor::Exchange(*session_, message, length, timing_.replyTimeoutMs);
    loginHandler_->Expect(0);
    lastStatus_ = loginHandler_->lastStatus();
    // A closed connection (no event to wait on) is as good as no reply.
    return result == ExchangeResult::kReplied;
}

LoginResult LoginSequence::Login(const Credentials& credentials) {
    // A fresh record for every attempt, replacing any earlier one.
    info_ = std::make_unique<SessionInfo>(credentials.deviceAddress, credentials.encryptionFlags);
    const LoginResult result = Exchange(credentials, *info_);
    // Only accepted credentials are kept, because Reconnect logs in again with them.
    if (result == LoginResult::kAccepted) credentials_ = credentials;
    // Only refusals discard the attempt; a time-out or a version failure leaves the session as it
    // is.
    if (IsRefusal(result)) DiscardAttempt();
    return result;
}

LoginResult LoginSequence::Exchange(const Credentials& c, SessionInfo& record) {
    // The handler writes the session key into record.sessionKey, which BuildLogin uses two steps
    // later.
    loginHandler_ = std::make_unique<KAppHandler>(&record.sessionKey);
    session_->SetHandler(loginHandler_.get());

    const auto version = login::BuildVersionCheck();
    if (!Request(version.data(), version.size(), msg::kVersionCheck)) {
        return LoginResult::kTimeout;
    }
    // Any status other than the two version mismatches goes on to the key request.
    if (lastStatus_ == login::kStatusClientHigher) return LoginResult::kClientVersionHigher;
    if (lastStatus_ == login::kStatusServerHigher) return LoginResult::kServerVersionHigher;

    const auto keyRequest = login::BuildKeyRequest();
    if (!Request(keyRequest.data(), keyRequest.size(), msg::kKeyRequest)) {
        return LoginResult::kTimeout;
    }

    // Built once, because the same bytes go into the request and, on acceptance, into the record.
    const login::PlainField user = login::MakeField(c.user);
    const auto request = login::BuildLogin(record.sessionKey, user, login::MakeField(c.password));
    if (!Request(request.data(), request.size(), msg::kLogin)) {
        return LoginResult::kTimeout;
    }
    const uint8_t status = lastStatus_;
    switch (login::ClassifyLoginStatus(status)) {
        case login::LoginVerdict::kAccepted:
            record.userNameLength = user.length;
            record.userName = user.bytes;
            Accept(record, status);
            return LoginResult::kAccepted;
        case login::LoginVerdict::kBadCredentials:
            return LoginResult::kBadCredentials;
        case login::LoginVerdict::kAlreadyLoggedIn:
            return LoginResult::kAlreadyLoggedIn;
        case login::LoginVerdict::kSlotsFull:
            return LoginResult::kSlotsFull;
        case login::LoginVerdict::kRefused:
            return LoginResult::kRefused;
    }
    // A status with no known verdict counts as a refusal without a message.
    return LoginResult::kRefused;
}

void LoginSequence::Accept(SessionInfo& record, uint8_t status) {
    // For a Reconnect the record is reconnected_, so the user type and right land there until
    // AdoptReconnect copies them.
    record.userType = login::UserTypeOf(status);
    record.hasControlRight = login::HasControlRight(status) ? 1 : 0;
    accepted_ = true;
    SendRecord(record, login::kEventLogin);

    // Each acceptance makes a new heartbeat; Disconnect resets the old one first. The heartbeat
    // gets the address of sink_, so a sink set later is still seen.
    heartbeat_ = std::make_unique<Heartbeat>(*session_, timing_, &sink_);
    heartbeat_->Start();
    if (reportClosed_) {
        // sink_ is read when the connection closes, not when the observer is installed, so
        // SetEventSink may come after the login.
        session_->SetClosedObserver([this] {
            if (EventSink* sink = sink_.load()) sink->Post(DeviceEvent::kConnectionLost, 0);
        });
    }
}

void LoginSequence::AdoptAcceptedLogin() {
    if (!accepted_ || !info_ || !settings_) return;
    // userName is zero-padded and has no terminator when full; strnlen stops at 16 bytes, e.g.
    // "admin" gives 5.
    const auto* bytes = reinterpret_cast<const char*>(info_->userName.data());
    settings_->AddRecentUser(std::string(bytes, strnlen(bytes, info_->userName.size())));
    info_->topmost = settings_->GetTopmost();
    info_->left = settings_->GetLeft();
    info_->top = settings_->GetTop();
    info_->width = settings_->GetWidth();
    info_->height = settings_->GetHeight();
    info_->maximized = settings_->GetMaximized();
    info_->localCursorOn = settings_->GetLocalCursorOn();
    info_->viewMode = settings_->GetViewMode();
    info_->placementSaved = settings_->HasPlacement();
    // Exit writes the placement back only when this flag says it came from the settings.
    placementRead_ = true;
}

void LoginSequence::SendRecord(const SessionInfo& info, uint16_t event) {
    login::LoginRecord record;
    // The record carries the UTC time to the minute; seconds are dropped.
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    record.year = static_cast<uint16_t>(utc.tm_year + 1900);
    record.month = static_cast<uint16_t>(utc.tm_mon + 1);
    record.day = static_cast<uint16_t>(utc.tm_mday);
    record.hour = static_cast<uint16_t>(utc.tm_hour);
    record.minute = static_cast<uint16_t>(utc.tm_min);
    record.clientAddress = LocalAddress();
    record.user.length = info.userNameLength;
    record.user.bytes = info.userName;
    record.event = event;
    const auto m = login::BuildLoginRecord(record);
    session_->Send(m.data(), m.size());
}

// The attempt leaves nothing behind: no handler, no record, no connection, so
// the next attempt starts on a fresh, unconnected session.
void LoginSequence::DiscardAttempt() {
    // The handler is detached before it is destroyed, so the session never calls a freed handler.
    session_->SetHandler(nullptr);
    loginHandler_.reset();
    info_.reset();
    // The session is replaced rather than reopened; only a fresh session is connected next time.
    session_ = std::make_unique<NetSession>();
}

void LoginSequence::StopHeartbeat() {
    // Before the first acceptance there is no heartbeat, so there is nothing to stop.
    if (!heartbeat_) return;
    heartbeat_->Stop();
    heartbeat_->Uninstall();
    heartbeat_.reset();
}

void LoginSequence::Disconnect() {
    StopHeartbeat();
    session_->SetHandler(nullptr);
    loginHandler_.reset();
    session_->Close();
    // Rearm keeps the same session object ready for Reconnect's connect, so the references held to
    // it stay valid.
    session_->Rearm();
}

LoginResult LoginSequence::Reconnect() {
    const Credentials& c = credentials_;
    // Reconnect always uses msg::kControlPort, whatever port the first Connect was given.
    if (!session_->Connect(c.deviceAddress, msg::kControlPort)) return LoginResult::kConnectFailed;
    // A separate record, so info_ stays untouched while the exchange runs on a helper thread.
    reconnected_ = std::make_unique<SessionInfo>(c.deviceAddress, c.encryptionFlags);
    const LoginResult result = Exchange(c, *reconnected_);
    // A refused attempt leaves the connection closed; the next one rearms it.
    if (result != LoginResult::kAccepted) session_->CloseControl();
    return result;
}

void LoginSequence::AdoptReconnect() {
    // Without an accepted Reconnect there is nothing to copy.
    if (!reconnected_ || !info_) return;
    info_->sessionKey = reconnected_->sessionKey;
    info_->userType = reconnected_->userType;
    // The atomic member is read with load, since it cannot be copied directly.
    info_->hasControlRight = reconnected_->hasControlRight.load();
    reconnected_.reset();
}

void LoginSequence::CancelReconnect() {
    session_->AbortControl();
}

void LoginSequence::Exit() {
    // A second call, such as the destructor after an explicit Exit, does nothing.
    if (ended_) return;
    ended_ = true;
    if (heartbeat_) heartbeat_->Stop();
    // userNameLength is set only on acceptance, so a failed attempt sends no logout record.
    if (session_->IsControlOpen() && info_ && info_->userNameLength != 0) {
        SendRecord(*info_, login::kEventLogout);
    }
    session_->SetHandler(nullptr);
    loginHandler_.reset();
    // The heartbeat is stopped first and uninstalled only after the handler is cleared.
    if (heartbeat_) heartbeat_->Uninstall();
    heartbeat_.reset();
    session_->Close();
    // Only an adopted login read the placement from the settings; writing back
    // the untouched zeros of a failed attempt would wipe the saved placement.
    if (info_ && placementRead_ && settings_) {
        settings_->SetTopmost(info_->topmost);
        settings_->SetLeft(info_->left);
        settings_->SetTop(info_->top);
        settings_->SetWidth(info_->width);
        settings_->SetHeight(info_->height);
        settings_->SetMaximized(info_->maximized);
        settings_->SetLocalCursorOn(info_->localCursorOn);
        settings_->SetViewMode(info_->viewMode);
    }
    info_.reset();
    accepted_ = false;
}

}  // namespace vantelsor
