/*
 * Lists, adds, modifies and deletes device accounts over the session. A handler keeps the last
 * list, write or empty reply in a slot, and Exchange waits for the expected type. ReadList fills a
 * local copy of the records. The later operations address accounts by their index in that copy and
 * keep it in step after each successful write, without reading the list again. The session's own
 * user name is updated when that account is renamed, so IsOwnAccount keeps matching.
 */
#include "admin/UserAccounts.h"

#include <algorithm>
#include <cstring>

#include "net/NetSession.h"
#include "net/ReplyExchange.h"
#include "protocol/MessageTypes.h"
#include "session/SessionInfo.h"

namespace vantelsor {

int KSetUserDlgHandler::OnMessage(const uint8_t* data, int length) {
    return owner_->OnUserMessage(data, length);
}

UserAccounts::UserAccounts(NetSession& session, SessionInfo* info, const Timing& timing)
    : session_(session), info_(info), timing_(timing) {}

int UserAccounts::OnUserMessage(const uint8_t* data, int length) {
    if (length < 1) return 0;
    switch (data[0]) {
        case msg::kUserList:
        case msg::kUserWrite:
        case msg::kEmptyReply:
            // Only the latest such reply is kept; each exchange waits for the type it expects.
            reply_.Keep(data, length);
            return 1;
        default:
            return 0;
    }
}

AdminOutcome UserAccounts::ReadList() {
    const auto request = users::BuildUserListRequest();
    const AdminOutcome wait =
        OutcomeOf(Exchange(session_, request, timing_.replyTimeoutMs, reply_, msg::kUserList));
    if (wait != AdminOutcome::kOk) return wait;
    const KeptReply list = reply_.Copy();
    std::vector<users::UserRecord> records;
    // The list is parsed at its fixed reply size; on failure the previous records are kept.
    if (!users::ParseUserList(list.bytes.data(), users::kListReplySize, &records)) {
        return AdminOutcome::kListUnreadable;
    }
    records_ = std::move(records);
    return AdminOutcome::kOk;
}

bool UserAccounts::IsOwnAccount(const users::UserRecord& record) const {
    // Matches both the stored length and the bytes up to it against the session's user name.
    return record.nameLength == info_->userNameLength &&
           std::equal(record.name.begin(), record.name.begin() + record.nameLength,
                      info_->userName.begin());
}

AdminOutcome UserAccounts::Write(const users::UserWrite& write, uint8_t* status) {
    const auto request = users::BuildUserWrite(info_->sessionKey, write);
    const AdminOutcome wait =
        OutcomeOf(Exchange(session_, request, timing_.replyTimeoutMs, reply_, msg::kUserWrite));
    // On a completed exchange, the status the operations interpret is the byte at index 1 of the
    // write reply.
    if (wait == AdminOutcome::kOk) *status = reply_.Copy().at(1);
    return wait;
}

void UserAccounts::AdoptName(users::UserRecord* record, const users::Field& name) {
    record->nameLength = name.length;
    record->name = name.bytes;
}

AdminOutcome UserAccounts::Add(const std::string& name, const std::string& password) {
    users::UserWrite w;
    w.mode = users::kAdd;
    // Slot 2 carries the name and slot 3 the password; slots 0 and 1 stay empty for an add.
    w.fields[2] = users::PackUserField(name);
    w.fields[3] = users::PackUserField(password);
    uint8_t status = 0;
    if (AdminOutcome o = Write(w, &status); o != AdminOutcome::kOk) return o;
    if (status == users::kStatusNameExists) return AdminOutcome::kNameExists;
    if (status == users::kStatusWriteFailed) return AdminOutcome::kWriteFailed;
    // Any other status counts as success: the device took the account.
    users::UserRecord record;
    AdoptName(&record, w.fields[2]);
    // The new account is appended locally as an ordinary user, without a fresh read of the list.
    record.userType = users::kOrdinaryUser;
    records_.push_back(record);
    return AdminOutcome::kOk;
}

AdminOutcome UserAccounts::Modify(size_t index, const std::string& oldPassword,
                                  const std::string& newName, const std::string& newPassword) {
    // An index outside the local list is refused before anything is sent.
    if (index >= records_.size()) return AdminOutcome::kUnexpectedStatus;
    users::UserRecord& record = records_[index];
    const bool own = IsOwnAccount(record);
    users::UserWrite w;
    w.mode = users::kModify;
    // Slot 0 names the account as it currently stands, so the device can find it before a rename.
    w.fields[0].length = record.nameLength;
    w.fields[0].bytes = record.name;
    // The old password is sent only when the account being changed is the session's own.
    if (own) w.fields[1] = users::PackUserField(oldPassword);
    w.fields[2] = users::PackUserField(newName);
    w.fields[3] = users::PackUserField(newPassword);
    uint8_t status = 0;
    if (AdminOutcome o = Write(w, &status); o != AdminOutcome::kOk) return o;
    const AdminOutcome outcome = ModifyOutcome(status);
    if (outcome == AdminOutcome::kOk) {
        AdoptName(&record, w.fields[2]);
        // Renaming the session's own account also updates the session's name, so later
        // IsOwnAccount checks still match.
        if (own) {
            info_->userNameLength = w.fields[2].length;
            info_->userName = w.fields[2].bytes;
        }
    }
    return outcome;
}

// Maps a modify status byte to an outcome; any status not listed becomes kUnexpectedStatus.
AdminOutcome ModifyOutcome(uint8_t status) {
    switch (status) {
        case users::kStatusOk:
            return AdminOutcome::kOk;
        case users::kStatusWriteFailed:
            return AdminOutcome::kWriteFailed;
        // A rename to a name another account has.
        case users::kStatusNameExists:
            return AdminOutcome::kNameExists;
        case users::kStatusOldPasswordWrong:
            return AdminOutcome::kOldPasswordWrong;
        default:
            return AdminOutcome::kUnexpectedStatus;
    }
}

AdminOutcome UserAccounts::Delete(size_t index) {
    if (index >= records_.size()) return AdminOutcome::kUnexpectedStatus;
    // The session's own account is refused locally, before any request goes out.
    if (IsOwnAccount(records_[index])) return AdminOutcome::kCannotDeleteOwn;
    users::UserWrite w;
    w.mode = users::kDelete;
    w.fields[0].length = records_[index].nameLength;
    w.fields[0].bytes = records_[index].name;
    uint8_t status = 0;
    if (AdminOutcome o = Write(w, &status); o != AdminOutcome::kOk) return o;
    if (status == users::kStatusOk) {
        // Later indices shift down by one, in line with the device's list after the delete.
        records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(index));
        return AdminOutcome::kOk;
    }
    if (status == users::kStatusDeleteFailed) return AdminOutcome::kDeleteFailed;
    // The device could not write its accounts: a failure, not a silent nothing.
    return status == users::kStatusWriteFailed ? AdminOutcome::kWriteFailed
                                               : AdminOutcome::kUnexpectedStatus;
}

}  // namespace vantelsor
