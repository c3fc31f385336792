/*
 * Parses the --devices text into address and user targets, and picks the password from its
 * possible sources. ListReader walks the comma-separated entries, sending each address, range,
 * @FILE line or @book entry into Add, which drops repeated addresses and caps the total at
 * kMaxDevices. The first error stops the walk, and ParseDeviceList then empties the output so a
 * failed parse leaves no partial list.
 */
#include "cli/DeviceList.h"

#include <cstdlib>
#include <set>
#include <sstream>

#include "net/AddressText.h"

namespace vantelsor::ctl {
namespace {

std::string Trim(const std::string& s) {
    const size_t begin = s.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return {};
    // Once begin was found the last non-blank exists too, so "  a b " trims to "a b".
    return s.substr(begin, s.find_last_not_of(" \t\r\n") - begin + 1);
}

// The last part of a range, 0..255 in plain decimal.
std::optional<uint32_t> ParseOctet(const std::string& text) {
    // Only up to three digits pass, so signs, spaces and hex are refused before atoi; "256" passes
    // this test and fails the range check below.
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != text.npos) {
        return std::nullopt;
    }
    const auto n = static_cast<uint32_t>(std::atoi(text.c_str()));
    if (n > 255) return std::nullopt;
    return n;
}

class ListReader {
  public:
    ListReader(const DeviceListInput& input, std::vector<DeviceTarget>* out)
        : input_(input), out_(out) {}

    std::string Items(const std::string& list) {
        std::stringstream items(list);
        std::string item;
        bool any = false;
        while (std::getline(items, item, ',')) {
            any = true;
            if (std::string e = Item(Trim(item)); !e.empty()) return e;
        }
        // getline yields nothing for a trailing comma, so "a," is caught here rather than in the
        // loop; an empty list never enters the loop, and !any short-circuits before back().
        if (!any || list.back() == ',') return "--devices has an empty entry";
        return {};
    }

  private:
    std::string Item(const std::string& item) {
        if (item.empty()) return "--devices has an empty entry";
        if (item == "@book") return Book();
        if (item[0] == '@') return File(item.substr(1));
        return Addresses(item, {});
    }

    // One address, or a range of the last part, with the user name for each.
    std::string Addresses(const std::string& text, const std::string& user) {
        const size_t dash = text.find('-');
        uint32_t first = 0;
        if (!ParseAddress(text.substr(0, dash), &first)) return "not an IPv4 address: " + text;
        uint32_t last = first;
        if (dash != std::string::npos) {
            const auto end = ParseOctet(text.substr(dash + 1));
            if (!end || *end < (first & 255)) {
                return "not a range: " + text + " (the last part runs up, as in 192.0.2.10-40)";
            }
            last = (first & ~255u) | *end;
        }
        for (uint32_t a = first; a <= last; ++a) {
            if (std::string e = Add({a, user}); !e.empty()) return e;
        }
        return {};
    }

    std::string Add(const DeviceTarget& target) {
        // A repeated address is skipped without error, so the first user given for it stays and it
        // does not count toward the limit.
        if (!seen_.insert(target.address).second) return {};
        if (out_->size() == kMaxDevices) {
            return "more than " + std::to_string(kMaxDevices) + " devices in --devices";
        }
        out_->push_back(target);
        return {};
    }

    std::string File(const std::string& path) {
        const auto text = input_.readFile ? input_.readFile(path) : std::nullopt;
        if (!text) return "cannot read the device list " + path;
        std::stringstream lines(*text);
        std::string line;
        for (int number = 1; std::getline(lines, line); ++number) {
            // Everything from '#' on is dropped before the line is split, and error messages count
            // lines from 1.
            if (std::string e = FileLine(line.substr(0, line.find('#'))); !e.empty()) {
                return path + ":" + std::to_string(number) + ": " + e;
            }
        }
        return {};
    }

    // "ADDRESS [USER]"; blank lines say nothing.
    std::string FileLine(const std::string& line) {
        std::stringstream words(line);
        std::string address, user, extra;
        if (!(words >> address)) return {};
        // The user word is optional; when absent it stays empty and CheckTargets later fills it
        // from --user.
        words >> user;
        if (words >> extra) return "unexpected " + extra + " after the user name";
        return Addresses(address, user);
    }

    std::string Book() {
        const auto book = input_.readBook ? input_.readBook() : std::nullopt;
        if (!book) return "cannot read the device book";
        for (const DeviceEntry& entry : *book) {
            uint32_t address = 0;
            if (!ParseAddress(Trim(entry.address), &address)) {
                return "the device book holds an address that is not one: " + entry.address;
            }
            if (std::string e = Add({address, entry.user}); !e.empty()) return e;
        }
        return {};
    }

    const DeviceListInput& input_;
    std::vector<DeviceTarget>* out_;
    std::set<uint32_t> seen_;
};

}  // namespace

std::string ParseDeviceList(const std::string& list, const DeviceListInput& input,
                            std::vector<DeviceTarget>* out) {
    out->clear();
    std::string error = ListReader(input, out).Items(list);
    // A list that parsed cleanly but named nothing, such as a file of only comments, is an error
    // too.
    if (error.empty() && out->empty()) error = "--devices names no device";
    if (!error.empty()) out->clear();
    return error;
}

std::string ResolvePassword(const PasswordSources& sources, std::string* out) {
    // Both options together are refused, whereas the environment variable is simply ignored when
    // either option is given.
    if (sources.option && sources.file) return "give --password or --password-file, not both";
    if (sources.option) {
        *out = *sources.option;
    } else if (sources.file) {
        if (!sources.fileText) return "cannot read the password file " + *sources.file;
        std::stringstream lines(*sources.fileText);
        // Only the first line of the file is the password, with a trailing carriage return
        // removed; an empty file yields an empty password.
        std::getline(lines, *out);
        if (!out->empty() && out->back() == '\r') out->pop_back();
    } else if (sources.environment) {
        *out = *sources.environment;
    } else {
        return "a password is needed: --password, --password-file or VANTELSOR_PASSWORD";
    }
    return {};
}

}  // namespace vantelsor::ctl
