// vantelsorctl stats [--seconds N]: receives the target's screen as the desktop
// client does and prints the video path's statistics once a second, N times
// (without --seconds until interrupted), as a line or, with --json, as one JSON
// object a line.
#pragma once

#include <string>
#include <vector>

#include "cli/CommandTable.h"

namespace vantelsor::ctl {

// ParseForms, and --seconds from 1 to 86400.
std::string ParseStats(const CtlCommand& c, const std::vector<std::string>& words, Invocation* out);
int RunStats(const Invocation& c, const CommandContext& x);

}  // namespace vantelsor::ctl
