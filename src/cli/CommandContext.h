// What a command of vantelsorctl runs on: the logged-in session, for the
// commands that ask for it the console's handler installed on it, and where
// its output goes. One context per device; nothing in it is shared.
#pragma once

#include <cstdio>

#include "session/Timing.h"

namespace vantelsor {
class ConsoleLink;
class NetSession;
struct SessionInfo;
}  // namespace vantelsor

namespace vantelsor::ctl {

struct CommandContext {
    NetSession& session;
    SessionInfo* info;
    ConsoleLink* console;  // installed and open, or null for commands that run without it
    Timing timing;
    std::FILE*
        out;  // the command's values: stdout, or the device's own buffer in a many-device run
    std::FILE* err;  // the system's messages: stderr, or the device's own buffer
};

}  // namespace vantelsor::ctl
