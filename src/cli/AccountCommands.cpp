// users and passwd.
#include <cstdio>

#include "admin/AdminRules.h"
#include "admin/OwnAccountChange.h"
#include "admin/UserAccounts.h"
#include "cli/AdminCommandSupport.h"
#include "cli/CommandRuns.h"
#include "cli/JsonOutput.h"
#include "res/Strings.h"

namespace vantelsor::ctl {
namespace {

// The index of the account called `name`, printing an error when there is none.
std::optional<size_t> FindAccount(const CommandContext& x, const UserAccounts& accounts,
                                  const std::string& name) {
    // Scans the records in order, comparing names exactly. If two records share a name, the first
    // index is returned.
    const auto& records = accounts.records();
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i].NameText() == name) return i;
    }
    // The error already goes to x.err, so callers only return kExitFailed when they get nullopt.
    PrintError(x.err, "no account named " + name + " on the device");
    return std::nullopt;
}

int List(const CommandContext& x, const UserAccounts& accounts, bool json) {
    if (json) {
        JsonObject list = JsonObject::array();
        for (const users::UserRecord& r : accounts.records()) {
            // "administrator" is true for every user type other than kOrdinaryUser.
            list.push_back({{"name", r.NameText()},
                            {"type", users::UserTypeText(r.userType)},
                            {"administrator", r.userType != users::kOrdinaryUser}});
        }
        PrintJson(x.out, {{"users", list}});
        return kExitOk;
    }
    for (const users::UserRecord& r : accounts.records()) {
        // The name is left-aligned in 16 columns, then two spaces and the type text. For example,
        // "admin" is followed by 11 padding spaces.
        std::fprintf(x.out, "%-16s  %s\n", r.NameText().c_str(), users::UserTypeText(r.userType));
    }
    return kExitOk;
}

int Edit(const Invocation& c, const CommandContext& x, UserAccounts& accounts, size_t index) {
    // Without --new-name the account keeps its name, values[0]. Without --new-password, empty text
    // goes to both the check and Modify.
    const std::string newName = c.Option("new-name").value_or(c.values[0]);
    const std::string password = c.Option("new-password").value_or("");
    const auto old = c.Option("old-password");
    // One's own account is changed only with its old password.
    if (accounts.IsOwnAccount(accounts.records()[index])) {
        const std::string m =
            rules::CheckEditUser(newName, true, old.value_or(""), password, password);
        if (!m.empty()) {
            PrintError(x.err, m);
            return kExitFailed;
        }
    }
    // Other accounts go straight to Modify, still passing the old password or empty text.
    const AdminOutcome o = accounts.Modify(index, old.value_or(""), newName, password);
    if (o == AdminOutcome::kOk) std::fprintf(x.out, "account %s changed\n", c.values[0].c_str());
    // On kOk the line above has already printed; otherwise the outcome's message, or
    // kUserWriteFailed, goes to x.err along with the exit code.
    return ReportOutcome(x.err, o, res::kUserWriteFailed);
}

}  // namespace

int RunUsers(const Invocation& c, const CommandContext& x) {
    UserAccounts accounts(x.session, x.info, x.timing);
    // add does not read the list first. It goes straight to Add with NAME and PASSWORD, which
    // CheckUsers has already passed.
    if (c.action == "add") {
        const AdminOutcome o = accounts.Add(c.values[0], c.values[1]);
        if (o == AdminOutcome::kOk) std::fprintf(x.out, "account %s added\n", c.values[0].c_str());
        return ReportOutcome(x.err, o);
    }
    // list, edit and delete work on record indexes, so the list must be read first. A failed read
    // returns its nonzero exit code at once.
    if (int r =
            ReportOutcome(x.err, accounts.ReadList(), res::kUserListUnreadable)) {
        return r;
    }
    if (c.action == "list") return List(x, accounts, c.json);
    const auto index = FindAccount(x, accounts, c.values[0]);
    if (!index) return kExitFailed;
    if (c.action == "edit") return Edit(c, x, accounts, *index);
    // Every action other than add, list and edit reaches this point; the command table's forms
    // leave only delete.
    const AdminOutcome o = accounts.Delete(*index);
    if (o == AdminOutcome::kOk) std::fprintf(x.out, "account %s deleted\n", c.values[0].c_str());
    return ReportOutcome(x.err, o, res::kDeleteUserFailed);
}

int RunPasswd(const Invocation& c, const CommandContext& x) {
    // The own account's name is built from the session's buffer using its stored length, not by
    // looking for a terminator.
    const std::string name(reinterpret_cast<const char*>(x.info->userName.data()),
                           x.info->userNameLength);
    // A missing --old or --new is passed as empty text; CheckPasswd has already run on the same
    // values.
    const AdminOutcome o = ChangeOwnAccount(*x.console, x.info, c.Option("old").value_or(""), name,
                                            c.Option("new").value_or(""));
    if (o == AdminOutcome::kOk) std::fprintf(x.out, "password of %s changed\n", name.c_str());
    return ReportOutcome(x.err, o, res::kUserWriteFailed);
}

}  // namespace vantelsor::ctl
