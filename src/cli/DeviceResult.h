// What one device of a many-device run did, and how it is shown: a row of the
// table or one JSON object. Plain values; the runner fills one per device.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantelsor::ctl {

struct DeviceResult {
    uint32_t address = 0;  // host order
    bool ran = false;      // false: left out after a failed wave
    int exit = 0;          // the device's own exit code (ExitCode)
    std::string out;       // the command's output
    std::string err;       // the system's messages
    double ms = 0;         // from connecting to logging out

    bool ok() const { return ran && exit == 0; }
};

// "ok", "failed", "timeout", "no connection", "version" or "not run".
const char* ResultWord(const DeviceResult& r);

// The text of a row: the output when it succeeded, else the messages, each
// line's runs of blanks made one and the lines joined with "; ".
std::string RowText(const DeviceResult& r);

// The rows, the value column as wide as its widest entry (up to 60).
std::string Table(const std::vector<DeviceResult>& results);

// One line of JSON: address, ok, exit, time_ms, and "values" (the read's
// object when `readsJson`), "output" or "error".
std::string JsonLine(const DeviceResult& r, bool readsJson);

// "64 devices: 61 ok, 3 failed (...) in 1.2 s".
std::string Summary(const std::vector<DeviceResult>& results, double seconds);

}  // namespace vantelsor::ctl
