// vantelsorctl: the device's console and administration from the command line,
// over the same core as the desktop client. The commands, their checks and
// their runs come from the command table (CommandTable.h); one device's run is
// DeviceRun.h, a run on many ManyDeviceRun.h.
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/CommandTable.h"
#include "cli/CtlOptions.h"
#include "cli/DeviceRun.h"
#include "cli/ManyDeviceRun.h"
#include "session/TestTiming.h"

namespace vantelsor::ctl {
namespace {

int Run(CtlOptions& o) {
    // Values the dialogs would refuse are refused before anything is sent.
    if (o.command->check) {
        if (const std::string m = o.command->check(o, &o.invocation); !m.empty()) {
            std::fprintf(stderr, "%s\n", m.c_str());
            return kExitFailed;
        }
    }
    if (o.many()) return RunManyDevices(o);
    return RunOnDevice(SetupFor(o, o.deviceAddress, o.user), o.invocation, stdout, stderr);
}

}  // namespace
}  // namespace vantelsor::ctl

int main(int argc, char** argv) {
    using namespace vantelsor::ctl;
    if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::fputs(Usage().c_str(), stdout);
        return kExitOk;
    }
    const auto divisor = vantelsor::ReadTestTimeDivisor("vantelsorctl");
    if (!divisor) return kExitUsage;
    CtlOptions options;
    // Test runs only: the built-in time-outs shortened; the options still set their own.
    options.replyTimeoutMs = vantelsor::Shortened(options.replyTimeoutMs, *divisor);
    options.connectTimeoutMs = vantelsor::Shortened(options.connectTimeoutMs, *divisor);
    std::string error;
    if (!ParseOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "vantelsorctl: %s\n%s", error.c_str(), Usage().c_str());
        return kExitUsage;
    }
    return Run(options);
}
