/*
 * Runs the commands that need only the open session and its console link: login prints who is
 * logged in, take-control asks for the operation right, reboot sends the request, and lock-state
 * reads the keyboard lock LEDs. Each returns an ExitCode, with results on the out stream and
 * failures on the err stream.
 */
#include <cstdio>
#include <string>

#include "cli/CommandRuns.h"
#include "cli/CtlOptions.h"
#include "cli/JsonOutput.h"
#include "res/Strings.h"
#include "session/ConsoleLink.h"
#include "session/SessionInfo.h"

namespace vantelsor::ctl {
namespace {

void Fail(std::FILE* err, const char* message) {
    std::fprintf(err, "%s\n", message);
}

}  // namespace

int RunLogin(const Invocation&, const CommandContext& x) {
    const SessionInfo& info = *x.info;
    // The name is taken as exactly userNameLength bytes of the buffer, so nothing past that length
    // is printed.
    const std::string name(reinterpret_cast<const char*>(info.userName.data()),
                           info.userNameLength);
    std::fprintf(x.out, "logged in as %s: %s, operation right %s\n", name.c_str(),
                 info.userType == SessionInfo::kAdministrator ? "administrator" : "ordinary user",
                 info.hasControlRight ? "held" : "not held");
    return kExitOk;
}

int RunTakeControl(const Invocation&, const CommandContext& x) {
    switch (x.console->TakeControlRight()) {
        case ControlRightResult::kGranted:
            std::fprintf(x.out, "%s\n", res::kControlRightGranted.text());
            return kExitOk;
        case ControlRightResult::kBusy:
            Fail(x.err, res::kControlRightBusy);
            return kExitFailed;
        case ControlRightResult::kTimeout:
            Fail(x.err, res::kCommTimeout);
            return kExitTimeout;
        case ControlRightResult::kOther:
            break;
    }
    // Any reply other than granted, busy or timeout ends here; the message is a format string
    // filled with the device's reply status, and the newline is added after it.
    std::fprintf(x.err, res::kControlRightUnknown.text(), x.console->replyStatus());
    std::fputc('\n', x.err);
    return kExitFailed;
}

int RunReboot(const Invocation&, const CommandContext& x) {
    x.console->Reboot();
    std::fprintf(x.out, "reboot requested\n");
    return kExitOk;
}

int RunLockState(const Invocation& c, const CommandContext& x) {
    const auto leds = x.console->QueryLockState();
    if (!leds) {
        Fail(x.err, res::kCommTimeout);
        return kExitTimeout;
    }
    // Bit 0 of the LED byte is NumLock, bit 1 CapsLock and bit 2 ScrollLock; a byte of 5 reads
    // NumLock on, CapsLock off, ScrollLock on.
    auto on = [&](int bit) { return ((*leds >> bit) & 1) != 0; };
    if (c.json) {
        PrintJson(x.out, {{"num_lock", on(0)}, {"caps_lock", on(1)}, {"scroll_lock", on(2)}});
        return kExitOk;
    }
    auto onOff = [&](int bit) { return on(bit) ? "on" : "off"; };
    std::fprintf(x.out, "NumLock %s, CapsLock %s, ScrollLock %s\n", onOff(0), onOff(1), onOff(2));
    return kExitOk;
}

}  // namespace vantelsor::ctl
