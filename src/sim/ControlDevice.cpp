/*
 * Simulates the device's control channel. Each connection opened with Open gets a session holding
 * its key, login state and user. Receive answers one message at a time with an Outcome: trace
 * text, an optional reply, messages for other connections and a reboot flag. Version checks, key
 * requests, logins and heartbeats are answered on any session; everything else needs a login.
 * holder_ names the one connection with the operation right, which alone drives the target's
 * keyboard and mouse and moves on a control request. Accounts and log records live in model_, and
 * administration messages go to admin_.
 */
#include "sim/ControlDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "input/KeyboardLayout.h"
#include "net/AddressText.h"
#include "protocol/ByteOrder.h"
#include "protocol/MessageTypes.h"
#include "protocol/ShortMessage.h"

namespace vantelsor::sim {
namespace {

// kControlLost is named "ack" because a client also sends it back, and Receive routes it to
// Acknowledge.
const char* TypeName(uint8_t type) {
    switch (type) {
        case msg::kVersionCheck:
            return "version check";
        case msg::kKeyRequest:
            return "key request";
        case msg::kLogin:
            return "login";
        case msg::kVideoSettings:
            return "video settings";
        case msg::kStreamControl:
            return "stream control";
        case msg::kNetworkSettings:
            return "network settings";
        case msg::kUserWrite:
            return "user write";
        case msg::kUserList:
            return "user list";
        case msg::kControlRequest:
            return "control request";
        case msg::kLoginRecord:
            return "record";
        case msg::kLogRead:
            return "log read";
        case msg::kLogClear:
            return "log clear";
        case msg::kHeartbeat:
            return "heartbeat";
        case msg::kControlLost:
            return "ack";
        case msg::kReboot:
            return "reboot";
        case msg::kLockState:
            return "lock state";
        case msg::kIdentity:
            return "identity";
        case msg::kFirmwareStart:
            return "firmware start";
        case msg::kFirmwareBlock:
            return "firmware block";
        case msg::kFirmwareVersion:
            return "firmware version";
        case msg::kSleepTime:
            return "sleep time";
        case msg::kKeyboard:
            return "keyboard";
        case msg::kKeyboardSealed:
            return "keyboard sealed";
        case msg::kMouse:
            return "mouse";
        case msg::kMouseSealed:
            return "mouse sealed";
        default:
            return "unknown";
    }
}

std::string Hex(uint32_t value, int digits) {
    char text[16];
    // digits is the minimum width, zero-padded: Hex(0x1F, 4) is "0x001F".
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

// The first `length` bytes of a field (at most 16), non-printable bytes escaped,
// so that hostile names cannot break a trace line.
std::string FieldText(const login::PlainField& field) {
    // The claimed length is clamped, so a length beyond the field never reads past its bytes. A
    // backslash is escaped too, so a literal \x07 in a name cannot pass for an escaped byte 0x07.
    const int n = std::min<int>(field.length, login::kFieldSize);
    std::string text;
    for (int i = 0; i < n; ++i) {
        const uint8_t c = field.bytes[i];
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            text += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            text += escaped;
        }
    }
    return text;
}

bool FieldEquals(const login::PlainField& field, const std::string& text) {
    // Exact match of the first length bytes; a length beyond the field never matches, and
    // comparing lengths first keeps memcmp within both buffers.
    return field.length == text.size() && field.length <= login::kFieldSize &&
           std::memcmp(field.bytes.data(), text.data(), text.size()) == 0;
}

std::vector<uint8_t> Short(uint8_t type, uint8_t value) {
    const ShortMessage m = BuildShortMessage(type, value);
    return {m.begin(), m.end()};
}

// An outcome with trace text and no reply.
ControlDevice::Outcome Note(std::string text) {
    ControlDevice::Outcome out;
    out.text = std::move(text);
    return out;
}

ControlDevice::Outcome Reply(std::string text, uint8_t type, uint8_t status) {
    ControlDevice::Outcome out;
    // The status follows the text in hex, e.g. "... -> 0x00".
    out.text = std::move(text) + " -> " + Hex(status, 2);
    out.reply = Short(type, status);
    return out;
}

}  // namespace

// model_ is built from the member config_, so config_ must be declared before model_; the random
// engine gets a fresh seed per device.
ControlDevice::ControlDevice(const SimConfig& config)
    : config_(config),
      model_(config_),
      target_(config.screenWidth, config.screenHeight, config.lockLeds,
              input::FindKeyboardLayout(config.keyboardLayout)),
      random_(std::random_device{}()) {}

void ControlDevice::Open(int connection) {
    Session& s = sessions_[connection];
    s = Session{};
    // Reopening an id starts its session over. A configured fixed key is given to every session;
    // otherwise each key byte comes from the random engine.
    if (config_.fixedKey) {
        s.key = *config_.fixedKey;
    } else {
        for (uint8_t& b : s.key) b = static_cast<uint8_t>(random_());
    }
}

void ControlDevice::Close(int connection) {
    auto it = sessions_.find(connection);
    // Unknown ids are ignored; EndLogin runs before the erase so that the operation right is
    // released with the session.
    if (it == sessions_.end()) return;
    EndLogin(connection, it->second);
    sessions_.erase(it);
}

void ControlDevice::CloseAll() {
    // Drops every session and the holder at once, without a per-session EndLogin.
    sessions_.clear();
    holder_.reset();
}

std::optional<ControlDevice::LoginOf> ControlDevice::LoggedIn(int connection) const {
    const auto it = sessions_.find(connection);
    // Nothing for unknown or not-logged-in connections; otherwise the user name and session key.
    if (it == sessions_.end() || !it->second.loggedIn) return std::nullopt;
    return LoginOf{it->second.user, it->second.key};
}

int ControlDevice::LoggedInCount() const {
    return static_cast<int>(std::count_if(sessions_.begin(), sessions_.end(),
                                          [](const auto& entry) { return entry.second.loggedIn; }));
}

std::string ControlDevice::Describe(uint8_t type) {
    char text[48];
    // Two hex digits, then the trace name: the prefix of every trace line.
    std::snprintf(text, sizeof text, "%02X %s", type, TypeName(type));
    return text;
}

ControlDevice::Outcome ControlDevice::Receive(int connection, const uint8_t* message, int length) {
    const uint8_t type = message[0];
    auto it = sessions_.find(connection);
    if (it == sessions_.end() || length < 1) return Note(Describe(type) + ": no such connection");
    Session& s = it->second;
    // This switch covers messages answered without a login; a heartbeat is always answered OK.
    switch (type) {
        case msg::kVersionCheck:
            return VersionCheck(message);
        case msg::kKeyRequest:
            return KeyRequest(s);
        case msg::kLogin:
            return Login(connection, s, message);
        case msg::kHeartbeat: {
            Outcome out = Note(Describe(type));
            out.reply = Short(msg::kHeartbeat, msg::kStatusOk);
            return out;
        }
        default:
            break;
    }
    // From here on every type needs a logged-in session.
    if (!s.loggedIn) return Note(Describe(type) + ": not logged in");
    switch (type) {
        case msg::kControlRequest:
            return ControlRequest(connection);
        case msg::kControlLost:
            return Acknowledge(s);
        case msg::kLoginRecord:
            return Record(message);
        case msg::kLockState:
            return LockState();
        case msg::kKeyboard:
        case msg::kKeyboardSealed:
        case msg::kMouse:
        case msg::kMouseSealed:
            return Input(connection, s, message, length);
        case msg::kReboot: {
            // A reboot gets no reply; it only sets reboot for the caller.
            Outcome out = Note(Describe(type));
            out.reboot = true;
            return out;
        }
        default:
            // Types that AdminResponder claims go to it.
            if (AdminResponder::Handles(type)) return Administer(s, message, length);
            // Well framed, answered by later versions of the device.
            return Note(Describe(type) + " (not handled)");
    }
}

ControlDevice::Outcome ControlDevice::VersionCheck(const uint8_t* message) const {
    // The client's 16-bit version at offset 2 only appears in the trace; the answer is always
    // config_.versionStatus.
    return Reply(Describe(msg::kVersionCheck) + " " + Hex(GetU16(message + 2), 4),
                 msg::kVersionCheck, config_.versionStatus);
}

ControlDevice::Outcome ControlDevice::KeyRequest(const Session& session) const {
    // The reply hands out this session's key, which also appears in hex in the trace.
    const auto reply = login::BuildKeyReply(session.key, msg::kStatusOk);
    Outcome out = Note(Describe(msg::kKeyRequest) + " -> key ");
    for (uint8_t b : session.key) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", b);
        out.text += digits;
    }
    out.reply.emplace(reply.begin(), reply.end());
    return out;
}

ControlDevice::Outcome ControlDevice::Login(int connection, Session& session,
                                            const uint8_t* message) {
    const login::LoginRequest request = login::ParseLogin(session.key, message);
    // A repeated login on the same connection replaces the previous one, so its
    // slot and operation right do not count against itself.
    EndLogin(connection, session);
    const Account* account = nullptr;
    uint8_t status = CheckLogin(connection, request, &account);
    // A configured loginStatus overrides whatever CheckLogin found, so a forced acceptance can log
    // in a user with no account, and account then stays null.
    if (config_.loginStatus) status = *config_.loginStatus;
    if (login::ClassifyLoginStatus(status) == login::LoginVerdict::kAccepted) {
        session.loggedIn = true;
        // Without an account, the name is the escaped text of the user field as sent.
        session.user = account ? account->name : FieldText(request.user);
        session.userType = login::UserTypeOf(status);
        // The operation right goes only to a login whose status carries it, and only while nobody
        // holds it.
        if (login::HasControlRight(status) && !holder_) holder_ = connection;
    }
    // The password is never part of the trace.
    return Reply(Describe(msg::kLogin) + " user=" + FieldText(request.user) +
                     " len=" + std::to_string(request.user.length),
                 msg::kLogin, status);
}

uint8_t ControlDevice::CheckLogin(int connection, const login::LoginRequest& request,
                                  const Account** account) const {
    // Checks run in this order: user name, password, the same user logged in on another
    // connection, free slots. The first failure gives its status.
    const auto& accounts = model_.state().accounts;
    const auto found = std::find_if(accounts.begin(), accounts.end(), [&](const Account& a) {
        return FieldEquals(request.user, a.name);
    });
    if (found == accounts.end()) return login::kStatusBadUser;
    if (!FieldEquals(request.password, found->password)) return login::kStatusBadPassword;
    for (const auto& [other, s] : sessions_) {
        if (other != connection && s.loggedIn && s.user == found->name) {
            return login::kStatusAlreadyLoggedIn;
        }
    }
    // This connection's own earlier login was already ended, so it takes no slot here.
    if (LoggedInCount() >= config_.loginSlots) return login::kStatusNoFreeSlot;
    *account = &*found;
    // The account type keeps its low seven bits; the control-right bit is added only while nobody
    // holds the right, e.g. type 0x81 becomes 0x01 with the bit set.
    const uint8_t type = static_cast<uint8_t>(found->type & 0x7F);
    return holder_ ? type : static_cast<uint8_t>(type | login::kControlRightBit);
}

ControlDevice::Outcome ControlDevice::ControlRequest(int connection) {
    const std::string text = Describe(msg::kControlRequest);
    // A configured busy state refuses every request, even one from the current holder.
    if (config_.controlBusy) {
        return Reply(text, msg::kControlRequest, msg::kStatusRefused);
    }
    if (holder_ == connection) {
        Outcome out = Reply(text, msg::kControlRequest, msg::kStatusOk);
        out.text += " (already held)";
        return out;
    }
    Outcome out = Reply(text, msg::kControlRequest, msg::kStatusOk);
    if (holder_) {
        // The previous holder is told first, so it stops sending input before
        // the new holder starts.
        out.events.push_back({*holder_, Short(msg::kControlLost, msg::kStatusOk)});
        // The old holder is now expected to send kControlLost back; Acknowledge clears this flag.
        sessions_[*holder_].ackAwaited = true;
        out.text += " (taken from conn=" + std::to_string(*holder_) + ")";
    }
    holder_ = connection;
    return out;
}

ControlDevice::Outcome ControlDevice::Acknowledge(Session& session) const {
    Outcome out = Note(Describe(msg::kControlLost));
    // An acknowledgement that was never asked for is traced but accepted; the flag is cleared
    // either way.
    if (!session.ackAwaited) out.text += " (not asked)";
    session.ackAwaited = false;
    return out;
}

ControlDevice::Outcome ControlDevice::Record(const uint8_t* message) {
    const login::LoginRecord r = login::ParseLoginRecord(message);
    // The record goes into the model's log before it is traced.
    model_.AddLogRecord(r);
    char date[48];
    std::snprintf(date, sizeof date, "%04u-%02u-%02u %02u:%02u", r.year, r.month, r.day, r.hour,
                  r.minute);
    // Event codes other than login and logout are shown as numbers.
    std::string event = r.event == login::kEventLogin    ? "login"
                        : r.event == login::kEventLogout ? "logout"
                                                         : "event=" + std::to_string(r.event);
    std::string text = Describe(msg::kLoginRecord) + " " + date + " " +
                       AddressText(GetU32(r.clientAddress.data())) + " " + FieldText(r.user);
    // FieldText shows at most the field's bytes, so an overlong claimed length is shown
    // separately.
    if (r.user.length > login::kFieldSize) text += " (len=" + std::to_string(r.user.length) + ")";
    return Note(text + " " + event);
}

ControlDevice::Outcome ControlDevice::LockState() const {
    const uint8_t leds = target_.lockLeds();
    // The lock LEDs are repeated in both nibbles of the status: 0x05 gives 0x55.
    return Reply(Describe(msg::kLockState), msg::kLockState,
                 static_cast<uint8_t>(leds | leds << 4));
}

// Only the holder of the operation right works the target's keyboard and mouse.
ControlDevice::Outcome ControlDevice::Input(int connection, const Session& session,
                                            const uint8_t* message, int length) {
    const std::string text = Describe(message[0]);
    if (holder_ != connection) return Note(text + ": no operation right, ignored");
    // The target receives the message together with the session key, and the text it returns is
    // appended to the trace.
    return Note(text + target_.Receive(session.key, message, length));
}

ControlDevice::Outcome ControlDevice::Administer(Session& session, const uint8_t* message,
                                                 int length) {
    // The responder sees the session's user, user type and key.
    const AdminResponder::Requester requester{session.user, session.userType, session.key};
    AdminResponder::Answer a = admin_.Receive(requester, message, length);
    // When an account was renamed, every logged-in session of the old name takes the new one, so
    // the duplicate-login check matches the renamed account.
    if (a.renamedFrom) {
        for (auto& [id, s] : sessions_) {
            if (s.loggedIn && s.user == *a.renamedFrom) s.user = *a.renamedTo;
        }
    }
    Outcome out = Note(Describe(message[0]) + a.text);
    out.reply = std::move(a.reply);
    return out;
}

void ControlDevice::EndLogin(int connection, Session& session) {
    // Only the holder's own end releases the right. The key is kept, so a later login on this
    // connection is read with the same key.
    if (holder_ == connection) holder_.reset();
    session.loggedIn = false;
    session.user.clear();
    session.userType = 0;
    session.ackAwaited = false;
}

}  // namespace vantelsor::sim
