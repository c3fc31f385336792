// SettingsStore: every operation on real files.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "FileSizeLimit.h"
#include "TempFolder.h"
#include "settings/IniFile.h"
#include "settings/SettingsStore.h"

namespace vantelsor::test {
namespace {

using Strings = std::vector<std::string>;

// Counts the files renamed into a folder under a given name since construction: each
// is one atomic replacement of that file. The kernel queues the event as the rename
// happens, so the count is complete as soon as the writing call has returned.
class ReplacementCounter {
  public:
    // The descriptor is non-blocking, so Count's read loop stops on an empty queue instead of
    // hanging. IN_MOVED_TO reports only files renamed into the folder, so in-place writes are not
    // counted. Replacements made before construction are not counted either, which is why callers
    // build the counter after any setup writes.
    explicit ReplacementCounter(const std::string& folder)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        EXPECT_GE(fd_, 0);
        EXPECT_GE(::inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO), 0);
    }
    // Closing the inotify descriptor also drops its watch.
    ~ReplacementCounter() { ::close(fd_); }
    // Copying is deleted because a copy would close the same descriptor a second time.
    ReplacementCounter(const ReplacementCounter&) = delete;
    ReplacementCounter& operator=(const ReplacementCounter&) = delete;

    // Reads every queued event and adds matches to count_, so repeated calls keep a running total.
    // Events about the watched folder itself carry no name (len 0) and are skipped.
    int Count(const std::string& name) {
        // Aligned so the reinterpret_cast to inotify_event below points at a properly aligned
        // header.
        alignas(inotify_event) char buf[4096];
        ssize_t n;
        // With IN_NONBLOCK, read returns -1 once the queue is empty, which ends the loop.
        while ((n = ::read(fd_, buf, sizeof buf)) > 0) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buf + at);
                // The name is NUL-padded to len bytes, so comparing it as a C string finds the
                // plain file name.
                if (event->len > 0 && name == event->name) ++count_;
                // Each record is a fixed header followed by len name bytes, so the next event
                // starts after both.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return count_;
    }

  private:
    int fd_;
    int count_ = 0;
};

// Every test shares one store bound to config.ini in the test folder. Checks go through the file
// itself, not through the store's own state.
class SettingsStoreTest : public TempFolderTest {
  protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        file_ = Path("config.ini");
        store_.SetFilePath(file_);
    }

    // Parses the file with a separate IniFile, so the stored values are checked independently of
    // the store's load functions.
    IniFile Ini() const {
        IniFile ini;
        ini.Load(file_);
        return ini;
    }
    std::string Text() const { return ReadFile(file_); }
    // Returns 0 when stat fails. A changed inode shows that the file was replaced by a rename, not
    // rewritten in place.
    ino_t Inode() const {
        struct stat st {};
        return ::stat(file_.c_str(), &st) == 0 ? st.st_ino : 0;
    }
    // Any entry besides config.ini would be a temporary file left over from a replacing write.
    void ExpectOnlyConfigFile() const {
        EXPECT_EQ(Entries(dir_), Strings{"config.ini"}) << "a temporary file was left behind";
    }

    std::string file_;
    SettingsStore store_;
};

// ---- recent lists ---------------------------------------------------------------------------

TEST_F(SettingsStoreTest, FirstLoginWithoutAFile) {
    // The numeric form is dotted most significant byte first: 0xC0 0xA8 0x00 0x14 becomes
    // 192.168.0.20.
    store_.AddRecentAddress(uint32_t{0xC0A80014});
    store_.AddRecentUser("admin");
    // MRU_IP comes first because it was written first. Sections and keys are created in the order
    // of the calls.
    EXPECT_EQ(Text(), "[MRU_IP]\nIP_NUM=1\n1=192.168.0.20\n[USER_NAME]\nNAME_NUM=1\n1=admin\n");
    Strings users;
    Strings addresses;
    EXPECT_TRUE(store_.LoadRecentUsers(&users));
    EXPECT_TRUE(store_.LoadRecentAddresses(&addresses));
    EXPECT_EQ(users, Strings{"admin"});
    EXPECT_EQ(addresses, Strings{"192.168.0.20"});
    ExpectOnlyConfigFile();
}

// addresses picks AddRecentAddress over AddRecentUser. before and after are whole file texts.
struct InsertCase {
    const char* title;
    bool addresses;
    const char* before;  // file contents before, "" for no file
    const char* insert;
    const char* after;  // the whole file after
};

// The index prefix keeps every test name distinct, whatever the titles are.
std::string InsertName(const ::testing::TestParamInfo<InsertCase>& p) {
    return std::to_string(p.index) + "_" + Title(p.param.title);
}

// GoogleTest prints a parameter through this overload in failure messages.
void PrintTo(const InsertCase& c, std::ostream* os) {
    *os << Title(c.title);
}

class RecentInsert : public TempFolderTest, public ::testing::WithParamInterface<InsertCase> {};

TEST_P(RecentInsert, MovesToFront) {
    const InsertCase& c = GetParam();
    const std::string file = Path("config.ini");
    // An empty before writes no file, so those cases exercise creating it.
    if (c.before[0] != '\0') WriteFile(file, c.before);
    SettingsStore store;
    store.SetFilePath(file);
    if (c.addresses) {
        // Passes the address as text, unlike the numeric form used in FirstLoginWithoutAFile.
        store.AddRecentAddress(std::string(c.insert));
    } else {
        store.AddRecentUser(c.insert);
    }
    EXPECT_EQ(ReadFile(file), c.after) << c.title;
    EXPECT_EQ(Entries(dir_), Strings{"config.ini"});
}

// Traces. Full list: count 5 is the limit, keys 1..5 shift to 2..6, and the count stays 5. Missing
// key 2: shifting runs from the last key down, so new key 3 (read as empty) is appended before new
// key 2. Count 7 shifts all seven keys and is written back as 5. A count of -3 shifts nothing and
// becomes -2. In the foreign-lines case, [User_Name] matches without regard to case, the quoted
// "a" reads as a, each rewritten line keeps its text before '=', and new keys go before the blank
// line.
INSTANTIATE_TEST_SUITE_P(
    Users, RecentInsert,
    ::testing::Values(
        InsertCase{"no file", false, "", "admin", "[USER_NAME]\nNAME_NUM=1\n1=admin\n"},
        InsertCase{"a match moves to the front, count stays", false,
                   "[USER_NAME]\nNAME_NUM=3\n1=a\n2=b\n3=c\n", "c",
                   "[USER_NAME]\nNAME_NUM=3\n1=c\n2=a\n3=b\n"},
        InsertCase{"the match ignores letter case and takes the new one", false,
                   "[USER_NAME]\nNAME_NUM=2\n1=Admin\n2=b\n", "admin",
                   "[USER_NAME]\nNAME_NUM=2\n1=admin\n2=b\n"},
        InsertCase{"a match in first place", false, "[USER_NAME]\nNAME_NUM=2\n1=a\n2=b\n", "A",
                   "[USER_NAME]\nNAME_NUM=2\n1=A\n2=b\n"},
        InsertCase{"a new name grows the list", false, "[USER_NAME]\nNAME_NUM=2\n1=a\n2=b\n", "c",
                   "[USER_NAME]\nNAME_NUM=3\n1=c\n2=a\n3=b\n"},
        InsertCase{"a full list: the former last lands under key 6", false,
                   "[USER_NAME]\nNAME_NUM=5\n1=a\n2=b\n3=c\n4=d\n5=e\n", "f",
                   "[USER_NAME]\nNAME_NUM=5\n1=f\n2=a\n3=b\n4=c\n5=d\n6=e\n"},
        InsertCase{"a count of 0 ignores stale keys", false,
                   "[USER_NAME]\nNAME_NUM=0\n1=old\n2=older\n", "x",
                   "[USER_NAME]\nNAME_NUM=1\n1=x\n2=older\n"},
        InsertCase{"a missing key reads as empty and shifts down", false,
                   "[USER_NAME]\nNAME_NUM=2\n1=a\n", "b",
                   "[USER_NAME]\nNAME_NUM=3\n1=b\n3=\n2=a\n"},
        InsertCase{"an empty name matches an empty entry", false,
                   "[USER_NAME]\nNAME_NUM=3\n1=a\n2=\n3=c\n", "",
                   "[USER_NAME]\nNAME_NUM=3\n1=\n2=a\n3=c\n"},
        InsertCase{"a count above the limit is rewritten to the limit", false,
                   "[USER_NAME]\nNAME_NUM=7\n1=a\n2=b\n3=c\n4=d\n5=e\n6=f\n7=g\n", "x",
                   "[USER_NAME]\nNAME_NUM=5\n1=x\n2=a\n3=b\n4=c\n5=d\n6=e\n7=f\n8=g\n"},
        InsertCase{"a negative count only grows by one (as the original)", false,
                   "[USER_NAME]\nNAME_NUM=-3\n", "x", "[USER_NAME]\nNAME_NUM=-2\n1=x\n"},
        InsertCase{"a garbage count reads as 0", false, "[USER_NAME]\nNAME_NUM=many\n1=a\n", "x",
                   "[USER_NAME]\nNAME_NUM=1\n1=x\n"},
        InsertCase{"foreign lines stay where they are", false,
                   "; hello\r\n[OTHER]\r\nx=1\r\n[User_Name]\r\n; remark\r\nNAME_NUM = 1\r\n"
                   "1 = \"a\"\r\n\r\n[LAST]\r\ny=2\r\n",
                   "b",
                   "; hello\r\n[OTHER]\r\nx=1\r\n[User_Name]\r\n; remark\r\nNAME_NUM =2\r\n"
                   "1 =b\r\n2=a\r\n\r\n[LAST]\r\ny=2\r\n"}),
    InsertName);

INSTANTIATE_TEST_SUITE_P(
    Addresses, RecentInsert,
    ::testing::Values(
        InsertCase{"no file", true, "", "10.0.0.1", "[MRU_IP]\nIP_NUM=1\n1=10.0.0.1\n"},
        InsertCase{"a full list of 8: the former last lands under key 9", true,
                   "[MRU_IP]\nIP_NUM=8\n1=a\n2=b\n3=c\n4=d\n5=e\n6=f\n7=g\n8=h\n", "i",
                   "[MRU_IP]\nIP_NUM=8\n1=i\n2=a\n3=b\n4=c\n5=d\n6=e\n7=f\n8=g\n9=h\n"},
        InsertCase{"seven grow to eight", true,
                   "[MRU_IP]\nIP_NUM=7\n1=a\n2=b\n3=c\n4=d\n5=e\n6=f\n7=g\n", "x",
                   "[MRU_IP]\nIP_NUM=8\n1=x\n2=a\n3=b\n4=c\n5=d\n6=e\n7=f\n8=g\n"},
        InsertCase{"a count of 9 entered by hand is rewritten to 8", true, "[MRU_IP]\nIP_NUM=9\n",
                   "x",
                   "[MRU_IP]\nIP_NUM=8\n10=192.168.0.10\n9=192.168.0.10\n8=192.168.0.10\n"
                   "7=192.168.0.10\n6=192.168.0.10\n5=192.168.0.10\n4=192.168.0.10\n"
                   "3=192.168.0.10\n2=192.168.0.10\n1=x\n"},
        InsertCase{"a missing key reads as the default address and can match", true,
                   "[MRU_IP]\nIP_NUM=2\n1=10.0.0.1\n", "192.168.0.10",
                   "[MRU_IP]\nIP_NUM=2\n1=192.168.0.10\n2=10.0.0.1\n"},
        InsertCase{"a match moves to the front", true,
                   "[MRU_IP]\nIP_NUM=3\n1=10.0.0.1\n2=10.0.0.2\n3=10.0.0.3\n", "10.0.0.2",
                   "[MRU_IP]\nIP_NUM=3\n1=10.0.0.2\n2=10.0.0.1\n3=10.0.0.3\n"}),
    InsertName);

// The sixth add shifts "a" to key 6, which stays in the file but lies beyond the count of 5 that
// loading reads.
TEST_F(SettingsStoreTest, FiveUsersAndASixthOnlyLoadsFive) {
    for (const char* name : {"a", "b", "c", "d", "e", "f"}) store_.AddRecentUser(name);
    Strings users;
    EXPECT_TRUE(store_.LoadRecentUsers(&users));
    EXPECT_EQ(users, (Strings{"f", "e", "d", "c", "b"}));
    EXPECT_EQ(Ini().GetInt("USER_NAME", "NAME_NUM", 0), 5);
    EXPECT_EQ(Ini().GetString("USER_NAME", "6", ""), "a");
}

TEST_F(SettingsStoreTest, AddressCountIsNeverWrittenAboveEight) {
    for (int i = 1; i <= 20; ++i) {
        store_.AddRecentAddress("10.0.0." + std::to_string(i));
        ASSERT_LE(Ini().GetInt("MRU_IP", "IP_NUM", 0), 8);
    }
    Strings addresses;
    EXPECT_TRUE(store_.LoadRecentAddresses(&addresses));
    ASSERT_EQ(addresses.size(), 8u);
    EXPECT_EQ(addresses.front(), "10.0.0.20");
    EXPECT_EQ(addresses.back(), "10.0.0.13");
}

// Clearing between cases leaves exactly one entry to load each time.
TEST_F(SettingsStoreTest, NumericAddressIsDottedMostSignificantByteFirst) {
    const std::pair<uint32_t, const char*> cases[] = {{0xC0A80014u, "192.168.0.20"},
                                                      {0x0A000001u, "10.0.0.1"},
                                                      {0u, "0.0.0.0"},
                                                      {0xFFFFFFFFu, "255.255.255.255"},
                                                      {0x7F000007u, "127.0.0.7"}};
    for (const auto& [address, text] : cases) {
        store_.ClearRecentAddresses();
        store_.AddRecentAddress(address);
        Strings out;
        EXPECT_TRUE(store_.LoadRecentAddresses(&out));
        EXPECT_EQ(out, Strings{text});
    }
}

// Each round rewrites the file. However large the count, only kMaxRecentListScan keys are shifted:
// key kMaxRecentListScan+1 exists and holds the empty value of missing key kMaxRecentListScan, and
// the key one past it is never written. The count is written back as 5, so keys 4 and 5 load as
// empty strings.
TEST_F(SettingsStoreTest, HugeRecentCountsStayBounded) {
    for (const char* count : {"2000000000", "2147483647", "99999999999999999999"}) {
        WriteFile(file_, std::string("[USER_NAME]\nNAME_NUM=") + count + "\n1=a\n2=b\n");
        store_.AddRecentUser("x");
        IniFile ini = Ini();
        EXPECT_EQ(ini.GetInt("USER_NAME", "NAME_NUM", 0), 5) << count;
        EXPECT_EQ(ini.GetString("USER_NAME", "1", ""), "x");
        EXPECT_EQ(ini.GetString("USER_NAME", "2", ""), "a");
        EXPECT_EQ(ini.GetString("USER_NAME", "3", ""), "b");
        // No more than the scan limit of keys was shifted.
        const std::string last = std::to_string(SettingsStore::kMaxRecentListScan + 1);
        EXPECT_EQ(ini.GetString("USER_NAME", last, "missing"), "");
        EXPECT_EQ(ini.GetString("USER_NAME", std::to_string(SettingsStore::kMaxRecentListScan + 2),
                                "missing"),
                  "missing");
        Strings users;
        EXPECT_TRUE(store_.LoadRecentUsers(&users));
        EXPECT_EQ(users, (Strings{"x", "a", "b", "", ""}));
    }
}

// INT_MIN grows by one to -2147483647. Loading still refuses the negative count.
TEST_F(SettingsStoreTest, MostNegativeCountDoesNotOverflow) {
    WriteFile(file_, "[MRU_IP]\nIP_NUM=-2147483648\n");
    store_.AddRecentAddress("10.0.0.1");
    EXPECT_EQ(Ini().GetInt("MRU_IP", "IP_NUM", 0), -2147483647);
    Strings out;
    EXPECT_FALSE(store_.LoadRecentAddresses(&out));
}

// ok is the expected return of LoadRecentUsers, and users the names it appends.
struct LoadCase {
    const char* count;  // nullptr: no count key
    bool ok;
    Strings users;
};

void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << (c.count ? Escaped(c.count) : std::string("none"));
}

class RecentLoad : public TempFolderTest, public ::testing::WithParamInterface<LoadCase> {};

// out starts with "kept" to show that loading appends, and that a refused count leaves out
// unchanged. In the fixed file, key 2 is empty and key 3 is quoted.
TEST_P(RecentLoad, UsersByCount) {
    const LoadCase& c = GetParam();
    std::string text = "[USER_NAME]\n";
    if (c.count != nullptr) text += std::string("NAME_NUM=") + c.count + "\n";
    text += "1=a\n2=\n3=\"c\"\n4=d\n5=e\n6=f\n";
    WriteFile(Path("config.ini"), text);
    SettingsStore store;
    store.SetFilePath(Path("config.ini"));
    Strings out{"kept"};
    EXPECT_EQ(store.LoadRecentUsers(&out), c.ok);
    Strings expected{"kept"};
    expected.insert(expected.end(), c.users.begin(), c.users.end());
    EXPECT_EQ(out, expected);
}

// A count above 5 or below 0 is refused. Text with no digits reads as 0 and loads nothing. "2x"
// reads as 2, and a quoted "4" reads as 4.
INSTANTIATE_TEST_SUITE_P(
    Counts, RecentLoad,
    ::testing::Values(LoadCase{nullptr, true, {}}, LoadCase{"0", true, {}},
                      LoadCase{"1", true, {"a"}}, LoadCase{"3", true, {"a", "", "c"}},
                      LoadCase{"5", true, {"a", "", "c", "d", "e"}}, LoadCase{"6", false, {}},
                      LoadCase{"-1", false, {}}, LoadCase{"2147483647", false, {}},
                      LoadCase{"-99999999999999", false, {}}, LoadCase{"99999999999999", false, {}},
                      LoadCase{"abc", true, {}}, LoadCase{"", true, {}},
                      LoadCase{"2x", true, {"a", ""}},
                      LoadCase{"\"4\"", true, {"a", "", "c", "d"}}),
    [](const auto& p) { return CaseName(p.index, p.param.count ? p.param.count : "none"); });

TEST_F(SettingsStoreTest, AddressLoadLimitIsEightAndMissingKeysAreTheDefault) {
    WriteFile(file_, "[MRU_IP]\nIP_NUM=3\n1=10.0.0.1\n3=\n");
    Strings out;
    EXPECT_TRUE(store_.LoadRecentAddresses(&out));
    EXPECT_EQ(out, (Strings{"10.0.0.1", "192.168.0.10", ""}));

    WriteFile(file_, "[MRU_IP]\nIP_NUM=8\n");
    out.clear();
    EXPECT_TRUE(store_.LoadRecentAddresses(&out));
    EXPECT_EQ(out, Strings(8, "192.168.0.10"));

    WriteFile(file_, "[MRU_IP]\nIP_NUM=9\n1=10.0.0.1\n");
    out.clear();
    EXPECT_FALSE(store_.LoadRecentAddresses(&out));
    EXPECT_TRUE(out.empty());
}

// Loading without a file succeeds with nothing and creates no file.
TEST_F(SettingsStoreTest, LoadsWithoutAFile) {
    Strings users;
    Strings addresses;
    std::vector<DeviceEntry> devices;
    EXPECT_TRUE(store_.LoadRecentUsers(&users));
    EXPECT_TRUE(store_.LoadRecentAddresses(&addresses));
    EXPECT_TRUE(store_.LoadDeviceBook(&devices));
    EXPECT_TRUE(users.empty());
    EXPECT_TRUE(addresses.empty());
    EXPECT_TRUE(devices.empty());
    EXPECT_FALSE(FileExists(file_));
}

// Clearing removes every section whose name matches without regard to case, here both [USER_NAME]
// and [user_name], keys included. The comment and other sections stay.
TEST_F(SettingsStoreTest, ClearDeletesTheWholeSectionOnly) {
    WriteFile(file_,
              "; mine\n[USER_NAME]\nNAME_NUM=2\n1=a\n2=b\n[MRU_IP]\nIP_NUM=1\n1=10.0.0.1\n"
              "[user_name]\n9=stale\n[DEVICE]\nDEVICE_NUM=0\n");
    store_.ClearRecentUsers();
    EXPECT_EQ(Text(), "; mine\n[MRU_IP]\nIP_NUM=1\n1=10.0.0.1\n[DEVICE]\nDEVICE_NUM=0\n");
    store_.ClearRecentAddresses();
    EXPECT_EQ(Text(), "; mine\n[DEVICE]\nDEVICE_NUM=0\n");
    Strings out;
    EXPECT_TRUE(store_.LoadRecentUsers(&out));
    EXPECT_TRUE(out.empty());
    ExpectOnlyConfigFile();
}

TEST_F(SettingsStoreTest, ClearWithoutAFileCreatesNone) {
    store_.ClearRecentUsers();
    store_.ClearRecentAddresses();
    EXPECT_FALSE(FileExists(file_));
}

// The full 300-byte name is stored, but loading cuts it to 259. On the second add, the cut value
// is compared with the full name, finds no match, and a second entry is added. The Chinese case
// shows the cut counts characters: 259 three-byte characters, 777 bytes.
TEST_F(SettingsStoreTest, OverlongValuesAreStoredWholeAndReadCut) {
    const std::string longName(300, 'u');
    store_.AddRecentUser(longName);
    EXPECT_EQ(Ini().Serialize(), "[USER_NAME]\nNAME_NUM=1\n1=" + longName + "\n");
    Strings out;
    EXPECT_TRUE(store_.LoadRecentUsers(&out));
    EXPECT_EQ(out, Strings{std::string(259, 'u')});
    // As in the original, the cut value no longer matches the whole name.
    store_.AddRecentUser(longName);
    out.clear();
    EXPECT_TRUE(store_.LoadRecentUsers(&out));
    EXPECT_EQ(out, (Strings{std::string(259, 'u'), std::string(259, 'u')}));

    std::string chinese;
    for (int i = 0; i < 300; ++i) chinese += "\xE4\xB8\xAD";
    store_.ClearRecentUsers();
    store_.AddRecentUser(chinese);
    out.clear();
    EXPECT_TRUE(store_.LoadRecentUsers(&out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], chinese.substr(0, 259 * 3));
}

// Line breaks in the name become spaces, so it cannot open a [DEVICE] section.
TEST_F(SettingsStoreTest, ANameCannotInjectLines) {
    store_.AddRecentUser("evil\n[DEVICE]\nDEVICE_NUM=5");
    std::vector<DeviceEntry> devices;
    EXPECT_TRUE(store_.LoadDeviceBook(&devices));
    EXPECT_TRUE(devices.empty());
    Strings out;
    EXPECT_TRUE(store_.LoadRecentUsers(&out));
    EXPECT_EQ(out, Strings{"evil [DEVICE] DEVICE_NUM=5"});
}

// ---- device book ----------------------------------------------------------------------------

using Book = std::vector<DeviceEntry>;

// Loads the book and records a failure if loading returns false.
Book Loaded(const SettingsStore& store) {
    Book book;
    EXPECT_TRUE(store.LoadDeviceBook(&book));
    return book;
}

struct BookSaveCase {
    const char* title;
    const char* before;  // file contents before, "" for no file
    Book book;
    const char* after;  // the whole file after: what one write per key would have left
};

void PrintTo(const BookSaveCase& c, std::ostream* os) {
    *os << Title(c.title);
}

class BookSave : public TempFolderTest, public ::testing::WithParamInterface<BookSaveCase> {};

// The counter starts after the optional setup write, so only the store's own replacement is
// counted: one rename for all keys of the book.
TEST_P(BookSave, WritesEveryKeyInOneReplacement) {
    const BookSaveCase& c = GetParam();
    const std::string file = Path("config.ini");
    if (c.before[0] != '\0') WriteFile(file, c.before);
    SettingsStore store;
    store.SetFilePath(file);
    ReplacementCounter replacements(dir_);
    EXPECT_TRUE(store.WriteDeviceBook(c.book));
    EXPECT_EQ(ReadFile(file), c.after) << c.title;
    EXPECT_EQ(replacements.Count("config.ini"), 1) << "the book was not written in one piece";
    EXPECT_EQ(Entries(dir_), Strings{"config.ini"});
    const Book loaded = Loaded(store);
    ASSERT_EQ(loaded.size(), c.book.size());
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        EXPECT_EQ(loaded[i].address, c.book[i].address) << i;
        EXPECT_EQ(loaded[i].note, c.book[i].note) << i;
        EXPECT_EQ(loaded[i].user, c.book[i].user) << i;
    }
}

// Traces. A shorter book rewrites the count and its own rows, and older higher-numbered keys stay.
// Keys match without regard to case: ip1 is replaced in place, keeping its text before '='.
// Missing keys are appended after the section's last line before the blank line, with the file's
// CRLF. A file without a final line break gets one before the new section.
INSTANTIATE_TEST_SUITE_P(
    Files, BookSave,
    ::testing::Values(
        BookSaveCase{"no file",
                     "",
                     {{"10.0.0.5", "Lab", "root"}, {"abc", "\xE6\x9C\xBA\xE6\x88\xBF", "admin"}},
                     "[DEVICE]\nDEVICE_NUM=2\nIP1=10.0.0.5\nNOTE1=Lab\nUSER1=root\n"
                     "IP2=abc\nNOTE2=\xE6\x9C\xBA\xE6\x88\xBF\nUSER2=admin\n"},
        BookSaveCase{"an empty book without a file", "", {}, "[DEVICE]\nDEVICE_NUM=0\n"},
        BookSaveCase{"two rows over four: the keys of 3 and 4 stay",
                     "[DEVICE]\nDEVICE_NUM=4\nIP1=a\nNOTE1=a\nUSER1=a\nIP2=b\nNOTE2=b\nUSER2=b\n"
                     "IP3=c\nNOTE3=c\nUSER3=c\nIP4=d\nNOTE4=d\nUSER4=d\n",
                     {{"10.1.0.1", "new1", "x"}, {"10.1.0.2", "new2", "y"}},
                     "[DEVICE]\nDEVICE_NUM=2\nIP1=10.1.0.1\nNOTE1=new1\nUSER1=x\nIP2=10.1.0.2\n"
                     "NOTE2=new2\nUSER2=y\nIP3=c\nNOTE3=c\nUSER3=c\nIP4=d\nNOTE4=d\nUSER4=d\n"},
        BookSaveCase{"all rows deleted: a count of 0, the old keys stay",
                     "[DEVICE]\nDEVICE_NUM=1\nIP1=a\nNOTE1=b\nUSER1=c\n",
                     {},
                     "[DEVICE]\nDEVICE_NUM=0\nIP1=a\nNOTE1=b\nUSER1=c\n"},
        BookSaveCase{"foreign lines stay, keys of any case are replaced in place",
                     "; mine\r\n[MRU_IP]\r\nIP_NUM=1\r\n1=10.0.0.1\r\n[device]\r\n"
                     "ip1 = old\r\nDEVICE_NUM=1\r\n; note\r\n\r\n[LAST]\r\nx=1\r\n",
                     {{"10.0.0.9", "n", "u"}},
                     "; mine\r\n[MRU_IP]\r\nIP_NUM=1\r\n1=10.0.0.1\r\n[device]\r\n"
                     "ip1 =10.0.0.9\r\nDEVICE_NUM=1\r\n; note\r\nNOTE1=n\r\nUSER1=u\r\n"
                     "\r\n[LAST]\r\nx=1\r\n"},
        BookSaveCase{"a file without a last line break",
                     "[OTHER]\nk=v",
                     {{"1.2.3.4", "n", "u"}},
                     "[OTHER]\nk=v\n[DEVICE]\nDEVICE_NUM=1\nIP1=1.2.3.4\nNOTE1=n\nUSER1=u\n"}),
    [](const auto& p) { return std::to_string(p.index) + "_" + Title(p.param.title); });

// Each line break becomes a space, so \r\n becomes two spaces ("u  [X]").
TEST_F(SettingsStoreTest, BookValuesCannotAddLines) {
    EXPECT_TRUE(store_.WriteDeviceBook({{"1.2.3.4", "two\nlines", "u\r\n[X]"}}));
    EXPECT_EQ(Text(), "[DEVICE]\nDEVICE_NUM=1\nIP1=1.2.3.4\nNOTE1=two lines\nUSER1=u  [X]\n");
    const Book loaded = Loaded(store_);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].note, "two lines");
}

// An identical book changes no key, so the file is not replaced.
TEST_F(SettingsStoreTest, SavingTheSameBookAgainDoesNotRewrite) {
    const Book book{{"10.0.0.1", "a", "b"}, {"10.0.0.2", "c", "d"}};
    ASSERT_TRUE(store_.WriteDeviceBook(book));
    ReplacementCounter replacements(dir_);
    EXPECT_TRUE(store_.WriteDeviceBook(book));
    EXPECT_EQ(replacements.Count("config.ini"), 0);
}

// The third note alone is 2000 bytes, more than the 1024-byte limit in scope. The write returns
// false, and neither the new note of row 1 nor the count reaches the file.
TEST_F(SettingsStoreTest, AFailedBookWriteLeavesTheOldFile) {
    const Book old{{"10.0.0.1", "old", "admin"}, {"10.0.0.2", "old", "user"}};
    ASSERT_TRUE(store_.WriteDeviceBook(old));
    const std::string before = Text();
    Book bigger = old;
    bigger.push_back({"10.0.0.3", std::string(2000, 'n'), "u"});
    bigger[0].note = "new";
    {
        const FileSizeLimit full(1024);
        EXPECT_FALSE(store_.WriteDeviceBook(bigger));
    }
    EXPECT_EQ(Text(), before);
    const Book loaded = Loaded(store_);
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].note, "old");
    ExpectOnlyConfigFile();
}

TEST_F(SettingsStoreTest, DeviceEntryWithMissingKeysLoadsTheDefaults) {
    WriteFile(file_, "[DEVICE]\nDEVICE_NUM=3\nip1=10.0.0.1\nNOTE2=two\nUser3=\n");
    std::vector<DeviceEntry> devices;
    EXPECT_TRUE(store_.LoadDeviceBook(&devices));
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0].address, "10.0.0.1");
    EXPECT_EQ(devices[0].note, "Default");
    EXPECT_EQ(devices[0].user, "User");
    EXPECT_EQ(devices[1].address, "192.168.0.10");
    EXPECT_EQ(devices[1].note, "two");
    EXPECT_EQ(devices[1].user, "User");
    EXPECT_EQ(devices[2].address, "192.168.0.10");
    EXPECT_EQ(devices[2].note, "Default");
    EXPECT_EQ(devices[2].user, "");  // present but empty is not missing
}

// The count limits what is loaded, so IP3 and IP4 are still in the file but not in the book.
TEST_F(SettingsStoreTest, SavingTwoRowsOverFourLeavesTheOldKeys) {
    Book four;
    for (int i = 0; i < 4; ++i) four.push_back({"10.0.0." + std::to_string(i + 1), "old", "u"});
    ASSERT_TRUE(store_.WriteDeviceBook(four));
    ASSERT_TRUE(store_.WriteDeviceBook({{"10.1.0.1", "new1", "a"}, {"10.1.0.2", "new2", "b"}}));
    IniFile ini = Ini();
    EXPECT_EQ(ini.GetInt("DEVICE", "DEVICE_NUM", 0), 2);
    EXPECT_EQ(ini.GetString("DEVICE", "IP3", ""), "10.0.0.3");
    EXPECT_EQ(ini.GetString("DEVICE", "IP4", ""), "10.0.0.4");
    const Book devices = Loaded(store_);
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].address, "10.1.0.1");
    EXPECT_EQ(devices[1].note, "new2");
    ExpectOnlyConfigFile();
}

// Unlike the recent lists, a device count of zero, below zero or without digits is not an error:
// loading succeeds with no entries.
TEST_F(SettingsStoreTest, DeviceCountsOfZeroOrLessLoadNothing) {
    for (const char* count : {"0", "-1", "-2147483648", "junk", ""}) {
        WriteFile(file_, std::string("[DEVICE]\nDEVICE_NUM=") + count + "\nIP1=10.0.0.1\n");
        std::vector<DeviceEntry> devices;
        EXPECT_TRUE(store_.LoadDeviceBook(&devices)) << count;
        EXPECT_TRUE(devices.empty()) << count;
    }
}

// Counts above kMaxDeviceBookEntries load only that many entries. Entries are appended after what
// the vector held, and those without keys get the defaults.
TEST_F(SettingsStoreTest, HugeDeviceCountIsCapped) {
    for (const char* count : {"2000000000", "99999999999999999999"}) {
        WriteFile(file_, std::string("[DEVICE]\nDEVICE_NUM=") + count + "\nIP1=10.0.0.1\n");
        std::vector<DeviceEntry> devices{DeviceEntry{"x", "y", "z"}};
        EXPECT_TRUE(store_.LoadDeviceBook(&devices));
        ASSERT_EQ(devices.size(), 1u + SettingsStore::kMaxDeviceBookEntries) << count;
        EXPECT_EQ(devices[0].address, "x");  // appended, not replaced
        EXPECT_EQ(devices[1].address, "10.0.0.1");
        EXPECT_EQ(devices.back().address, "192.168.0.10");
        EXPECT_EQ(devices.back().note, "Default");
    }
    // Exactly the cap loads in full.
    WriteFile(file_, "[DEVICE]\nDEVICE_NUM=1000\n");
    std::vector<DeviceEntry> devices;
    EXPECT_TRUE(store_.LoadDeviceBook(&devices));
    EXPECT_EQ(devices.size(), 1000u);
}

// Keys are numbered from 1 in decimal: row 9 is IP10, and neither IP0 nor IP13 exists.
TEST_F(SettingsStoreTest, DeviceEntryNumbersAreIndexPlusOne) {
    Book book;
    for (int i = 0; i < 12; ++i) {
        book.push_back({"a" + std::to_string(i), "n" + std::to_string(i), "u" + std::to_string(i)});
    }
    ASSERT_TRUE(store_.WriteDeviceBook(book));
    IniFile ini = Ini();
    EXPECT_EQ(ini.GetString("DEVICE", "IP10", ""), "a9");
    EXPECT_EQ(ini.GetString("DEVICE", "NOTE12", ""), "n11");
    EXPECT_EQ(ini.GetString("DEVICE", "USER1", ""), "u0");
    EXPECT_EQ(ini.GetString("DEVICE", "IP0", "missing"), "missing");
    EXPECT_EQ(ini.GetString("DEVICE", "IP13", "missing"), "missing");
    const Book loaded = Loaded(store_);
    ASSERT_EQ(loaded.size(), 12u);
    EXPECT_EQ(loaded[11].user, "u11");
}

// ---- main window placement and cursor --------------------------------------------------------

struct ScreenCase {
    // width and height are the screen size the provider returns. left and top are the expected
    // default position.
    int width;
    int height;
    int left;
    int top;
};

std::string ScreenText(const ScreenCase& c) {
    return std::to_string(c.width) + "x" + std::to_string(c.height);
}

void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << ScreenText(c);
}

class PlacementDefaults : public TempFolderTest,
                          public ::testing::WithParamInterface<ScreenCase> {};

// With no file, left is (width - 800) / 2 and top is (height - 600) / 2, truncated toward zero.
// For 1280x1024: 480 / 2 = 240 and 424 / 2 = 212. Reading defaults creates no file.
TEST_P(PlacementDefaults, CentreAn800By600Window) {
    const ScreenCase& c = GetParam();
    SettingsStore store;
    store.SetFilePath(Path("config.ini"));
    store.SetScreenSizeProvider([c] { return ScreenSize{c.width, c.height}; });
    EXPECT_EQ(store.GetLeft(), c.left);
    EXPECT_EQ(store.GetTop(), c.top);
    EXPECT_EQ(store.GetWidth(), 800);
    EXPECT_EQ(store.GetHeight(), 600);
    EXPECT_EQ(store.GetMaximized(), 0);
    EXPECT_EQ(store.GetTopmost(), 0);
    EXPECT_EQ(store.GetLocalCursorOn(), 1);
    EXPECT_FALSE(FileExists(Path("config.ini")));
}

// The extreme screens show the difference is taken without 32-bit overflow. For INT_MIN:
// (-2147483648 - 800) / 2 = -1073742224. For INT_MAX: (2147483647 - 800) / 2 truncates to
// 1073741423.
INSTANTIATE_TEST_SUITE_P(
    Screens, PlacementDefaults,
    ::testing::Values(ScreenCase{1280, 1024, 240, 212}, ScreenCase{1920, 1080, 560, 240},
                      ScreenCase{1921, 1081, 560, 240}, ScreenCase{800, 600, 0, 0},
                      // Truncation toward zero: -1 / 2 is 0, -199 / 2 is -99.
                      ScreenCase{799, 599, 0, 0}, ScreenCase{601, 401, -99, -99},
                      ScreenCase{640, 480, -80, -60}, ScreenCase{0, 0, -400, -300},
                      ScreenCase{INT_MIN, INT_MIN, -1073742224, -1073742124},
                      ScreenCase{INT_MAX, INT_MAX, 1073741423, 1073741523}),
    [](const auto& p) { return CaseName(p.index, ScreenText(p.param)); });

// Without a provider the screen counts as 800x600, which centres the window at 0, 0.
TEST_F(SettingsStoreTest, WithoutAScreenProviderTheScreenIs800By600) {
    EXPECT_EQ(store_.GetLeft(), 0);
    EXPECT_EQ(store_.GetTop(), 0);
}

// The provider is called on every read: at 1024x768, left is 224 / 2 = 112 and top is 168 / 2 =
// 84.
TEST_F(SettingsStoreTest, ScreenSizeIsTakenAtTheMomentOfTheCall) {
    ScreenSize screen{1280, 1024};
    store_.SetScreenSizeProvider([&screen] { return screen; });
    EXPECT_EQ(store_.GetLeft(), 240);
    screen = ScreenSize{1024, 768};
    EXPECT_EQ(store_.GetLeft(), 112);
    EXPECT_EQ(store_.GetTop(), 84);
}

// Each setter writes its key in call order. Reading back goes through the same file.
TEST_F(SettingsStoreTest, ExitTimeWritesAndReadBack) {
    store_.SetTopmost(1);
    store_.SetLeft(-5);
    store_.SetTop(10);
    store_.SetWidth(1024);
    store_.SetHeight(768);
    store_.SetMaximized(0);
    store_.SetLocalCursorOn(0);
    EXPECT_EQ(Text(),
              "[MAINWNDPOSITION]\nTOPMOST=1\nLEFT=-5\nTOP=10\nWIDTH=1024\nHEIGHT=768\n"
              "MAXIMIZED=0\n[LOCAL_CURSOR]\nLOCAL_CURSORON=0\n");
    EXPECT_EQ(store_.GetTopmost(), 1);
    EXPECT_EQ(store_.GetLeft(), -5);
    EXPECT_EQ(store_.GetTop(), 10);
    EXPECT_EQ(store_.GetWidth(), 1024);
    EXPECT_EQ(store_.GetHeight(), 768);
    EXPECT_EQ(store_.GetMaximized(), 0);
    EXPECT_EQ(store_.GetLocalCursorOn(), 0);
    ExpectOnlyConfigFile();
}

// [mainwndposition] matches without regard to case. An empty value gives the default (240 for a
// 1280-wide screen, 1 for the cursor). Leading blanks and trailing text are skipped ("  1024px" is
// 1024), quotes are dropped, and 99999999999 saturates to INT_MAX.
TEST_F(SettingsStoreTest, PlacementValuesReadLikeGetPrivateProfileInt) {
    WriteFile(file_,
              "[mainwndposition]\nLEFT=\nTOP=abc\nWIDTH=  1024px\nHEIGHT=\"768\"\n"
              "MAXIMIZED=99999999999\nTOPMOST=-1\n[LOCAL_CURSOR]\nLOCAL_CURSORON=\n");
    store_.SetScreenSizeProvider([] { return ScreenSize{1280, 1024}; });
    EXPECT_EQ(store_.GetLeft(), 240);  // empty: the default
    EXPECT_EQ(store_.GetTop(), 0);     // no digits: 0
    EXPECT_EQ(store_.GetWidth(), 1024);
    EXPECT_EQ(store_.GetHeight(), 768);
    EXPECT_EQ(store_.GetMaximized(), INT_MAX);
    EXPECT_EQ(store_.GetTopmost(), -1);
    EXPECT_EQ(store_.GetLocalCursorOn(), 1);
}

// Reconnecting is on only for RECONNECT=1 in section CONNECTION (names match
// without regard to case, as every key of the file).
class ReconnectSetting : public SettingsStoreTest,
                         public ::testing::WithParamInterface<std::pair<const char*, bool>> {};

// A value of 1 after leading blanks counts. Any other value, a missing key, or the key in another
// section reads as off.
TEST_P(ReconnectSetting, OnOnlyForOne) {
    WriteFile(file_, GetParam().first);
    EXPECT_EQ(store_.GetReconnect(), GetParam().second) << GetParam().first;
}

INSTANTIATE_TEST_SUITE_P(Values, ReconnectSetting,
                         ::testing::Values(std::pair{"[CONNECTION]\nRECONNECT=1\n", true},
                                           std::pair{"[connection]\nreconnect= 1\n", true},
                                           std::pair{"[CONNECTION]\nRECONNECT=0\n", false},
                                           std::pair{"[CONNECTION]\nRECONNECT=2\n", false},
                                           std::pair{"[CONNECTION]\nRECONNECT=yes\n", false},
                                           std::pair{"[CONNECTION]\n", false},
                                           std::pair{"[LOCAL_CURSOR]\nRECONNECT=1\n", false},
                                           std::pair{"", false}));

// Each getter reads the file anew, so an outside write shows at once, and a deleted file gives the
// default 800 again.
TEST_F(SettingsStoreTest, NothingIsCached) {
    store_.SetWidth(1000);
    WriteFile(file_, "[MAINWNDPOSITION]\nWIDTH=1200\n");
    EXPECT_EQ(store_.GetWidth(), 1200);
    std::remove(file_.c_str());
    EXPECT_EQ(store_.GetWidth(), 800);
}

// ---- one atomic write per operation, failures ------------------------------------------------

TEST_F(SettingsStoreTest, AnOperationThatChangesNothingDoesNotRewrite) {
    // A write that changes a value replaces the file by rename, which gives it a new inode. A call
    // that would leave the text unchanged does not write, so the inode stays.
    store_.SetWidth(1024);
    store_.AddRecentUser("admin");
    const ino_t before = Inode();
    ASSERT_NE(before, 0u);
    store_.SetWidth(1024);
    store_.AddRecentUser("admin");  // key 1 already "admin", count not written on a match
    store_.ClearRecentAddresses();  // no such section
    EXPECT_EQ(Inode(), before);
    store_.SetWidth(1025);
    EXPECT_NE(Inode(), before);
    ExpectOnlyConfigFile();
}

// A file above IniFile::kMaxFileBytes reads as missing (width 800). Writes to it are refused: the
// setters silently, WriteDeviceBook by returning false. A folder named config.ini is likewise
// never replaced.
TEST_F(SettingsStoreTest, AFileThatCannotBeReadIsNeverReplaced) {
    // Too large to be a settings file: read as missing, and not overwritten.
    const std::string big =
        "[MAINWNDPOSITION]\nWIDTH=1024\n" + std::string(IniFile::kMaxFileBytes, ';');
    WriteFile(file_, big);
    EXPECT_EQ(store_.GetWidth(), 800);
    store_.SetWidth(900);
    store_.AddRecentUser("a");
    EXPECT_FALSE(store_.WriteDeviceBook({{"a", "b", "c"}}));
    EXPECT_EQ(Text(), big);

    // A folder named config.ini.
    std::remove(file_.c_str());
    ASSERT_EQ(::mkdir(file_.c_str(), 0700), 0);
    store_.SetWidth(900);
    store_.ClearRecentUsers();
    EXPECT_EQ(store_.GetWidth(), 800);
    struct stat st {};
    ASSERT_EQ(::stat(file_.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    ExpectOnlyConfigFile();
}

// The setter reports nothing. The failed write leaves the old text and no temporary file.
TEST_F(SettingsStoreTest, AFailedWriteIsIgnoredAndKeepsTheOldFile) {
    store_.AddRecentUser("old");
    const std::string old = Text();

    {
        const FileSizeLimit full(1024);
        store_.AddRecentUser(std::string(5000, 'n'));
    }

    EXPECT_EQ(Text(), old);
    ExpectOnlyConfigFile();
}

// Root skips the test because its writes would succeed. With the folder at 0500 no replacement
// file can be created there. The mode is restored before the checks, so the folder is writable
// again whatever they find.
TEST_F(SettingsStoreTest, AReadOnlyFolderKeepsTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    store_.AddRecentUser("old");
    const std::string old = Text();
    ASSERT_EQ(::chmod(dir_.c_str(), 0500), 0);
    store_.AddRecentUser("new");
    store_.SetWidth(1);
    ::chmod(dir_.c_str(), 0700);
    EXPECT_EQ(Text(), old);
    ExpectOnlyConfigFile();
}

// Writes into a missing folder are dropped without creating it, and reads see defaults.
TEST_F(SettingsStoreTest, AMissingFolderIsIgnored) {
    store_.SetFilePath(Path("missing/config.ini"));
    store_.AddRecentUser("a");
    store_.SetWidth(1);
    EXPECT_EQ(store_.GetWidth(), 800);
    Strings out;
    EXPECT_TRUE(store_.LoadRecentUsers(&out));
    EXPECT_TRUE(out.empty());
}

// The fixed seed makes each round's 200000 to 299999 random bytes repeatable. After AddRecentUser,
// the garbage must still be a byte-for-byte prefix of the file, with the new section added after
// it, and loading must then find admin.
TEST_F(SettingsStoreTest, GarbageFileNeverCrashesAndIsKept) {
    std::mt19937 rng(99);
    for (int round = 0; round < 5; ++round) {
        std::string garbage(static_cast<std::size_t>(200000 + rng() % 100000), '\0');
        for (char& c : garbage) c = static_cast<char>(rng() & 0xFF);
        WriteFile(file_, garbage);
        Strings out;
        std::vector<DeviceEntry> devices;
        store_.LoadRecentUsers(&out);
        store_.LoadRecentAddresses(&out);
        store_.LoadDeviceBook(&devices);
        (void)store_.GetLeft();
        (void)store_.GetLocalCursorOn();
        store_.AddRecentUser("admin");
        const std::string after = Text();
        ASSERT_GE(after.size(), garbage.size());
        EXPECT_EQ(after.compare(0, garbage.size(), garbage), 0) << "the foreign bytes changed";
        out.clear();
        EXPECT_TRUE(store_.LoadRecentUsers(&out));
        EXPECT_EQ(out, Strings{"admin"});
        ExpectOnlyConfigFile();
    }
}

// The byte order mark stays first, and both changed and added lines take the file's CRLF line
// ends.
TEST_F(SettingsStoreTest, ByteOrderMarkAndCrLfFileKeepsItsForm) {
    WriteFile(file_, "\xEF\xBB\xBF[USER_NAME]\r\nNAME_NUM=1\r\n1=a\r\n");
    store_.AddRecentUser("b");
    EXPECT_EQ(Text(), "\xEF\xBB\xBF[USER_NAME]\r\nNAME_NUM=2\r\n1=b\r\n2=a\r\n");
}

}  // namespace
}  // namespace vantelsor::test
