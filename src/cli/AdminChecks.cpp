/*
 * Checks an administration command's values before anything is sent to the device, and returns the
 * message to show or empty text when the values pass. Each Check function looks only at the action
 * that carries values (set-name, add, edit, set) and lets every other action pass. Words are first
 * limited to letters and digits where the dialogs need that, then handed to the rules:: checks.
 * Numbers that fail to parse become -1, so the rule's own message is shown. CheckFirmware also
 * loads the image into the invocation for the run.
 */
#include "cli/AdminChecks.h"

#include <cerrno>
#include <cstdlib>

#include "admin/AdminRules.h"
#include "admin/FirmwareUpgrade.h"
#include "cli/AdminCommandSupport.h"
#include "net/AddressText.h"
#include "res/Strings.h"

namespace vantelsor::ctl {
namespace {

// Parses the whole text as a base-10 number. Empty text fails, and so does trailing text such as
// "12a" (end not at the terminator). errno is reset first because strtol only sets it on overflow
// (ERANGE), which also fails.
bool ParseInteger(const std::string& text, long* value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    *value = std::strtol(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

std::string Alphanumeric(const std::string& text, const char* what) {
    // Empty text means the check passed; the message names the field through `what`.
    if (rules::IsAlphanumeric(text)) return {};
    return std::string(what) + " takes only the characters 0-9, a-z and A-Z";
}

// An address option: empty text stands for a blank address box.
std::string AddressOption(const Invocation& c, const char* name, const char* blankMessage) {
    // An option that was not given is not checked at all. One that was given but is empty yields
    // blankMessage, as an empty address box would.
    const auto v = c.Option(name);
    if (!v) return {};
    if (v->empty()) return blankMessage;
    uint32_t address;
    if (!ParseAddress(*v, &address)) return res::kInvalidAddress.text();
    // Only --mask gets the subnet-mask rule, and only after it parses as an address.
    if (std::string(name) == "mask" && !rules::IsValidSubnetMask(address)) {
        return res::kSubnetMaskInvalid.text();
    }
    return {};
}

}  // namespace

std::string CheckInfo(const CtlOptions&, Invocation* c) {
    if (c->action != "set-name") return {};
    // The device name must pass the letters-and-digits check before the device-name rule runs on
    // it.
    if (std::string m = Alphanumeric(c->values[0], "the device name"); !m.empty()) return m;
    return rules::CheckDeviceName(c->values[0]);
}

std::string CheckUsers(const CtlOptions&, Invocation* c) {
    const auto& v = c->values;
    if (c->action == "add") {
        // Name and password are checked together by joining them, so one message covers both.
        // CheckNewUser gets the password twice, as the password and its confirmation.
        if (std::string m = Alphanumeric(v[0] + v[1], "user names and passwords"); !m.empty()) {
            return m;
        }
        return rules::CheckNewUser(v[0], v[1], v[1]);
    }
    if (c->action != "edit") return {};
    // These defaults match Edit in AccountCommands.cpp: the name stays values[0] and a missing new
    // password is empty text.
    const std::string name = c->Option("new-name").value_or(v[0]);
    const auto old = c->Option("old-password");
    const std::string password = c->Option("new-password").value_or("");
    if (std::string m =
            Alphanumeric(name + old.value_or("") + password, "user names and passwords");
        !m.empty()) {
        return m;
    }
    // Whether --old-password was given is passed on as it stands. Edit later forces it to true,
    // but only for one's own account.
    return rules::CheckEditUser(name, old.has_value(), old.value_or(""), password, password);
}

std::string CheckPasswd(const CtlOptions& o, Invocation* c) {
    const std::string old = c->Option("old").value_or(""), fresh = c->Option("new").value_or("");
    if (std::string m = Alphanumeric(old + fresh, "passwords"); !m.empty()) return m;
    // The account checked is o.user, the user name from the options, with the new password
    // doubling as its confirmation.
    return rules::CheckEditUser(o.user, true, old, fresh, fresh);
}

std::string CheckNetwork(const CtlOptions&, Invocation* c) {
    if (c->action != "set") return {};
    if (std::string m = AddressOption(*c, "ip", res::kIpAddressEmpty); !m.empty()) return m;
    if (std::string m = AddressOption(*c, "mask", res::kSubnetMaskEmpty); !m.empty()) return m;
    return AddressOption(*c, "gateway", res::kGatewayEmpty);
}

std::string CheckVideo(const CtlOptions&, Invocation* c) {
    if (c->action != "set") return {};
    long n;
    if (auto b = c->Option("bitrate")) {
        // For example, --bitrate abc becomes -1 and gets CheckBitRate's message rather than a
        // separate parse error.
        if (!ParseInteger(*b, &n)) n = -1;
        if (std::string m = rules::CheckBitRate(n); !m.empty()) return m;
    }
    // --fps fails both on text that is not a number and on a number outside the choices, for
    // example 12.
    if (auto f = c->Option("fps"); f && (!ParseInteger(*f, &n) || !rules::IsFrameRateChoice(n))) {
        return "the frame rate is one of 5, 10, 15, 20, 25 and 30";
    }
    return {};
}

std::string CheckSleep(const CtlOptions&, Invocation* c) {
    if (c->action != "set") return {};
    long n;
    // MINUTES that is not a number becomes -1, so CheckSleepMinutes gives the message.
    if (!ParseInteger(c->values[0], &n)) n = -1;
    return rules::CheckSleepMinutes(n);
}

std::string CheckFirmware(const CtlOptions&, Invocation* c) {
    // The image is read here into c->firmware, so a file that cannot be read is refused before
    // login and the run finds the image already loaded.
    const AdminOutcome o = FirmwareUpgrade::ReadImage(c->values[0], &c->firmware);
    return o == AdminOutcome::kOk ? std::string() : OutcomeText(o);
}

}  // namespace vantelsor::ctl
