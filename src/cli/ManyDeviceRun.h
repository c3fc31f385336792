// A command on every device of --devices: --jobs devices at a time, each on
// its own thread with its own session (DeviceRun.h); firmware and reboot in
// waves of --wave devices that stop at the first wave with a failure unless
// --keep-going. Then a row per device (a table, or one JSON object per line
// with --json) and a summary. Called on the main thread; blocks until every
// device is done.
#pragma once

#include "cli/CtlOptions.h"

namespace vantelsor::ctl {

// kExitOk when every device succeeded, kExitFailed when any did not.
int RunManyDevices(const CtlOptions& options);

}  // namespace vantelsor::ctl
