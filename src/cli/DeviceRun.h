// One command on one device: connect (given up after the connect time-out),
// log in, run the command with the rights it needs, log out. Each run has its
// own LoginSequence and so the one owner of its device's NetSession; several
// runs go on at once on different threads and share only what they read.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "cli/CtlOptions.h"
#include "cli/Invocation.h"
#include "session/Timing.h"

namespace vantelsor::ctl {

struct CtlCommand;

struct DeviceRunSetup {
    const CtlCommand* command = nullptr;
    uint32_t address = 0;  // host order
    std::string user;
    std::string password;
    int32_t encryptionFlags = 0;
    Timing timing;
    uint32_t connectTimeoutMs = 5000;
};

// The setup of the run's command on one device of `o` as `user`.
DeviceRunSetup SetupFor(const CtlOptions& o, uint32_t address, const std::string& user);

// Blocks until the command is done; returns its exit code (ExitCode). The
// command's output goes to `out`, the system's messages to `err`; device
// events of the session are reported on `err` too, from its threads (stdio
// streams lock themselves).
int RunOnDevice(const DeviceRunSetup& setup, const Invocation& invocation, std::FILE* out,
                std::FILE* err);

}  // namespace vantelsor::ctl
