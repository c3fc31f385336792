// The device list of vantelsorctl: every kind of entry, the user names that
// come with them, each address once, and the usage errors of bad entries,
// files and books; and where the run's password comes from.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cli/DeviceList.h"
#include "net/AddressText.h"

namespace vantelsor::test {
namespace {

using ctl::DeviceTarget;

// Parses dotted text into a uint32_t. Text that fails to parse fails the test and prints the text,
// instead of leaving the expected address at 0.
uint32_t A(const char* text) {
    uint32_t a = 0;
    EXPECT_TRUE(ParseAddress(text, &a)) << text;
    return a;
}

// Files and a book that exist only in the test.
struct Sources {
    // Maps a path to its file contents. A path that is not in the map reads as std::nullopt, which
    // stands for a file that cannot be read.
    std::map<std::string, std::string> files;
    // std::nullopt stands for a book that cannot be read. Sources{} has no book, which gives the
    // "cannot read the device book" error.
    std::optional<std::vector<DeviceEntry>> book;

    // Builds the file reader and the book reader that ParseDeviceList takes. Both lambdas capture
    // this, so the Sources must outlive the returned input; Parse uses it only during the call.
    ctl::DeviceListInput Input() const {
        return {[this](const std::string& path) -> std::optional<std::string> {
                    const auto it = files.find(path);
                    if (it == files.end()) return std::nullopt;
                    return it->second;
                },
                [this] { return book; }};
    }
};

// Returns the parsed targets and writes ParseDeviceList's error string through error. An empty
// string means success.
std::vector<DeviceTarget> Parse(const std::string& list, const Sources& sources,
                                std::string* error) {
    std::vector<DeviceTarget> out;
    *error = ctl::ParseDeviceList(list, sources.Input(), &out);
    return out;
}

// Entries can be single addresses, lists separated by commas, ranges in the last part, @file and
// @book. Files accept # comments (whole lines and trailing), blank lines, a tab before the user
// name and CRLF line ends.
TEST(DeviceListTest, EntriesBecomeDevicesInOrder) {
    Sources sources;
    sources.files["rack1.txt"] =
        "# rack 1\n"
        "192.0.2.7   operator1\n"
        "\n"
        "  192.0.2.20-21 # two at the top\n"
        "192.0.2.30\tops2\r\n";
    sources.book =
        std::vector<DeviceEntry>{{"198.51.100.1", "hall A", "bookuser"}, {"198.51.100.2", "", ""}};
    struct Case {
        std::string list;
        std::vector<DeviceTarget> expected;
    };
    const Case cases[] = {
        {"192.0.2.1", {{A("192.0.2.1"), ""}}},
        {"192.0.2.1, 192.0.2.5", {{A("192.0.2.1"), ""}, {A("192.0.2.5"), ""}}},
        {"192.0.2.254-255", {{A("192.0.2.254"), ""}, {A("192.0.2.255"), ""}}},
        {"192.0.2.9-9", {{A("192.0.2.9"), ""}}},
        {"@rack1.txt",
         {{A("192.0.2.7"), "operator1"},
          {A("192.0.2.20"), ""},
          {A("192.0.2.21"), ""},
          {A("192.0.2.30"), "ops2"}}},
        {"@book", {{A("198.51.100.1"), "bookuser"}, {A("198.51.100.2"), ""}}},
        // Each address once; the first mention keeps its user name.
        {"192.0.2.6-8,@rack1.txt,192.0.2.20",
         {{A("192.0.2.6"), ""},
          {A("192.0.2.7"), ""},
          {A("192.0.2.8"), ""},
          {A("192.0.2.20"), ""},
          {A("192.0.2.21"), ""},
          {A("192.0.2.30"), "ops2"}}},
    };
    // Each case must give exactly the expected targets in order and leave the error empty.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(Parse(c.list, sources, &error), c.expected) << c.list;
        EXPECT_EQ(error, "") << c.list;
    }
    std::string error;
    // The full range 0-255 gives 256 devices, well inside the limit.
    EXPECT_EQ(Parse("192.0.2.0-255", sources, &error).size(), 256u);
}

TEST(DeviceListTest, BadEntriesAreUsageErrors) {
    Sources sources;
    sources.files["bad.txt"] = "192.0.2.1\n192.0.2.2 ops extra\n";
    sources.files["typo.txt"] = "# fine\n192.0.2.300\n";
    sources.files["empty.txt"] = "# nothing here\n\n";
    sources.book = std::vector<DeviceEntry>{{"kvm-room-3", "", ""}};
    struct Case {
        std::string list;
        std::string error;
    };
    const Case cases[] = {
        {"", "--devices has an empty entry"},
        {"192.0.2.1,", "--devices has an empty entry"},
        {"192.0.2.1,,192.0.2.2", "--devices has an empty entry"},
        {",192.0.2.1", "--devices has an empty entry"},
        {"192.0.2", "not an IPv4 address: 192.0.2"},
        {"kvm1", "not an IPv4 address: kvm1"},
        {"192.0.2.40-10",
         "not a range: 192.0.2.40-10 (the last part runs up, as in 192.0.2.10-40)"},
        {"192.0.2.1-256",
         "not a range: 192.0.2.1-256 (the last part runs up, as in 192.0.2.10-40)"},
        {"192.0.2.1-", "not a range: 192.0.2.1- (the last part runs up, as in 192.0.2.10-40)"},
        {"192.0.2.1-+3", "not a range: 192.0.2.1-+3 (the last part runs up, as in 192.0.2.10-40)"},
        {"192.0.2.1-192.0.2.9",
         "not a range: 192.0.2.1-192.0.2.9 (the last part runs up, as in 192.0.2.10-40)"},
        {"@missing.txt", "cannot read the device list missing.txt"},
        {"@bad.txt", "bad.txt:2: unexpected extra after the user name"},
        {"@typo.txt", "typo.txt:2: not an IPv4 address: 192.0.2.300"},
        {"@empty.txt", "--devices names no device"},
        {"@book", "the device book holds an address that is not one: kvm-room-3"},
    };
    for (const Case& c : cases) {
        std::string error;
        // On every error the output is empty: no partial list comes back.
        EXPECT_TRUE(Parse(c.list, sources, &error).empty()) << c.list;
        EXPECT_EQ(error, c.error) << c.list;
    }
    std::string error;
    EXPECT_TRUE(Parse("@book", Sources{}, &error).empty());
    EXPECT_EQ(error, "cannot read the device book");
}

// A list file of a million lines is refused at the limit, not read into memory whole.
TEST(DeviceListTest, TooManyDevicesAreRefused) {
    Sources sources;
    // A reference into the map, so the lines are appended straight into the file's contents.
    std::string& text = sources.files["hall.txt"];
    for (int a = 0; a < 64; ++a) text += "10." + std::to_string(a) + ".0.0-255\n";
    std::string error;
    EXPECT_TRUE(Parse("@hall.txt", sources, &error).empty());
    EXPECT_EQ(error, "hall.txt:17: more than 4096 devices in --devices");
    // Cuts the text where the 10.16. line starts, keeping 16 lines. That is 4096 devices, exactly
    // kMaxDevices, and they are all accepted.
    text.resize(text.find("10.16."));
    EXPECT_EQ(Parse("@hall.txt", sources, &error).size(), ctl::kMaxDevices);
    EXPECT_EQ(error, "");
}

// The fields are the option, the file path, the file contents and the environment value. The
// option beats the environment, and the file does too. Only the file's first line counts: a
// trailing CR is dropped and inner spaces are kept. A path with no contents cannot be read, and
// giving both the option and a file is an error.
TEST(DeviceListTest, PasswordComesFromOptionFileOrEnvironment) {
    struct Case {
        ctl::PasswordSources sources;
        std::string password;
        std::string error;
    };
    const Case cases[] = {
        {{"opt12345", std::nullopt, std::nullopt, "env12345"}, "opt12345", ""},
        {{std::nullopt, "pw.txt", "file1234\nsecond line\n", "env12345"}, "file1234", ""},
        {{std::nullopt, "pw.txt", "file1234\r\n", std::nullopt}, "file1234", ""},
        {{std::nullopt, "pw.txt", "with space 1\n", std::nullopt}, "with space 1", ""},
        {{std::nullopt, std::nullopt, std::nullopt, "env12345"}, "env12345", ""},
        {{std::nullopt, "pw.txt", std::nullopt, "env12345"},
         "",
         "cannot read the password file pw.txt"},
        {{"opt12345", "pw.txt", "file1234", std::nullopt},
         "",
         "give --password or --password-file, not both"},
        {{}, "", "a password is needed: --password, --password-file or VANTELSOR_PASSWORD"},
    };
    for (const Case& c : cases) {
        std::string password;
        EXPECT_EQ(ctl::ResolvePassword(c.sources, &password), c.error) << c.password;
        // Every error case expects an empty password, so nothing may be written before the error
        // is known.
        EXPECT_EQ(password, c.password) << "nothing set on an error";
    }
}

}  // namespace
}  // namespace vantelsor::test
