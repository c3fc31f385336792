// The devices of one vantelsorctl run, from the text of --devices: addresses
// separated by commas, ranges of the last part ("192.0.2.10-40"), @FILE (one
// address or range per line, an optional user name after it, '#' starting a
// comment) and @book (the device book of the settings file). Pure: the file's
// text and the book come through DeviceListInput, so any thread may call it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "settings/SettingsStore.h"

namespace vantelsor::ctl {

// One device to run the command on.
struct DeviceTarget {
    uint32_t address = 0;  // host order
    std::string user;      // the list's user name for it; empty: the --user of the run

    bool operator==(const DeviceTarget&) const = default;
};

// Where @FILE and @book come from.
struct DeviceListInput {
    // The text of the file; nothing when it cannot be read.
    std::function<std::optional<std::string>(const std::string& path)> readFile;
    // The device book; nothing when the settings file cannot be read.
    std::function<std::optional<std::vector<DeviceEntry>>()> readBook;
};

// No run takes more devices than this: a list file of millions of lines is
// refused instead of exhausting memory and descriptors.
inline constexpr size_t kMaxDevices = 4096;

// Reads `list` into `out`, each address once (the first mention wins, with its
// user name). Returns the usage error, or empty when the whole list is good.
std::string ParseDeviceList(const std::string& list, const DeviceListInput& input,
                            std::vector<DeviceTarget>* out);

// The password of the run: --password when given, else the first line of
// --password-file, else VANTELSOR_PASSWORD; `fileText` is the file's text
// (nothing when it cannot be read), `environment` the variable's value.
// Returns the usage error, or empty with the password in `out`.
struct PasswordSources {
    std::optional<std::string> option;       // --password
    std::optional<std::string> file;         // --password-file PATH
    std::optional<std::string> fileText;     // its text, when it could be read
    std::optional<std::string> environment;  // VANTELSOR_PASSWORD
};
std::string ResolvePassword(const PasswordSources& sources, std::string* out);

}  // namespace vantelsor::ctl
