/*
 * Keeps the program's settings in one INI file at path_, reading it anew on every call and keeping
 * no values between calls. Getters go through Read and return the stored value or a default.
 * Setters, list edits and the device book go through Modify, which loads the file, applies one
 * change and saves it once. Both recent lists share InsertRecent and LoadRecent, driven by a
 * RecentList. The only state kept is the path and the optional screen-size provider.
 */
#include "settings/SettingsStore.h"

#include <algorithm>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>

#include "net/AddressText.h"
#include "input/InputTiming.h"
#include "res/Strings.h"
#include "settings/IniFile.h"

namespace vantelsor {

// The store's published value length must equal the INI document's cut, so that editors which
// limit their boxes to it lose nothing; a mismatch fails the build.
static_assert(SettingsStore::kMaxValueChars == IniDocument::kMaxValueChars);

namespace {

constexpr const char* kDefaultAddress = "192.168.0.10";

// Sections and keys of config.ini.
constexpr const char* kSectionUsers = "USER_NAME";
constexpr const char* kKeyUserCount = "NAME_NUM";
constexpr const char* kSectionAddresses = "MRU_IP";
constexpr const char* kKeyAddressCount = "IP_NUM";
constexpr const char* kSectionDevices = "DEVICE";
constexpr const char* kKeyDeviceCount = "DEVICE_NUM";
constexpr const char* kDefaultNote = "Default";
constexpr const char* kDefaultUser = "User";
constexpr const char* kSectionWindow = "MAINWNDPOSITION";
constexpr const char* kKeyTopmost = "TOPMOST";
constexpr const char* kKeyLeft = "LEFT";
constexpr const char* kKeyTop = "TOP";
constexpr const char* kKeyWidth = "WIDTH";
constexpr const char* kKeyHeight = "HEIGHT";
constexpr const char* kKeyMaximized = "MAXIMIZED";
constexpr const char* kSectionCursor = "LOCAL_CURSOR";
constexpr const char* kKeyCursorOn = "LOCAL_CURSORON";
constexpr const char* kKeyViewMode = "VIEW_MODE";
constexpr const char* kSectionLanguage = "LANGUAGE";
constexpr const char* kKeyLanguage = "LANGUAGE";
constexpr const char* kSectionKeyboard = "KEYBOARD";
constexpr const char* kKeyTargetLayout = "TARGET_LAYOUT";
constexpr const char* kKeyKeyDelay = "KEY_DELAY";
// KEY_DELAY is clamped to 0..this on every read, whatever the file holds.
constexpr int kMaxKeyDelayMs = 1000;
constexpr const char* kSectionConnection = "CONNECTION";
constexpr const char* kKeyReconnect = "RECONNECT";

// The window size used when none is stored, and also the screen size assumed when no screen-size
// provider is installed.
constexpr int kDefaultWidth = 800;
constexpr int kDefaultHeight = 600;

// One most-recent-first list: entries sit under keys "1", "2", ... of `section`, their count under
// `countKey`, and an insert never raises the count above `limit`.
struct RecentList {
    const char* section;
    const char* countKey;
    const char* missingValue;  // the value of a missing numbered key
    int limit;
};

constexpr RecentList kUsers{kSectionUsers, kKeyUserCount, "", SettingsStore::kMaxRecentUsers};
constexpr RecentList kAddresses{kSectionAddresses, kKeyAddressCount, kDefaultAddress,
                                SettingsStore::kMaxRecentAddresses};

// The decimal text of k; the recent lists' keys are these strings, with "1" always the newest
// entry.
std::string Number(int k) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", k);
    return buf;
}

// One of the device key formats of the string table ("IP%d", ...) with an entry number.
std::string DeviceKey(const char* format, int number) {
    // A result longer than the buffer is cut short; snprintf still ends it with a terminator.
    char buf[64];
    std::snprintf(buf, sizeof buf, format, number);
    return buf;
}

// Only ASCII A to Z are folded, so "Admin" matches "admin"; every other byte must be equal, and
// strings of different lengths never match.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Nothing is cached: each operation reads the file once at its start...
IniFile Read(const std::string& path) {
    IniFile ini;
    ini.Load(path);
    return ini;
}

// ...and, when it changes anything, writes it once at its end. A file that exists but cannot
// be read is never replaced (its contents would be lost). False when the file could not be
// read or written; most callers ignore it.
template <typename Change>
bool Modify(const std::string& path, Change&& change) {
    IniFile ini;
    // Only kFailed stops here; any other load result lets the change go ahead on whatever was
    // loaded.
    if (ini.Load(path) == IniFile::LoadResult::kFailed) return false;
    std::forward<Change>(change)(ini);
    // A change that set nothing writes nothing and still counts as success.
    return !ini.Modified() || ini.Save(path);
}

// Move-to-front insert.
void InsertRecent(IniFile& ini, const RecentList& list, const std::string& value) {
    // A missing count reads as 0, which starts a one-entry list.
    const int n = ini.GetInt(list.section, list.countKey, 0);
    if (n == 0) {
        ini.SetInt(list.section, list.countKey, 1);
        ini.SetString(list.section, "1", value);
        return;
    }
    // A hostile count must not make the insert shift millions of keys.
    const int scan = n < SettingsStore::kMaxRecentListScan ? n : SettingsStore::kMaxRecentListScan;
    int p = scan + 1;  // scan >= 1 here, or negative (then nothing is searched or shifted)
    bool matched = false;
    // Finds the value among the first `scan` numbered keys, ignoring case; p then marks the entry
    // to be moved to the front, or one past the scanned keys for a new value.
    for (int k = 1; k <= scan; ++k) {
        if (EqualsIgnoringCase(ini.GetString(list.section, Number(k), list.missingValue), value)) {
            p = k;
            matched = true;
            break;
        }
    }
    // Shifts entries 1..p-1 down one place, bottom first, so that none is overwritten before it is
    // copied. With list A,B,C and value B, p is 2: key 2 gets A, then key 1 gets B, giving B,A,C
    // with the count still 3. A new value D gives p 4: keys 4, 3 and 2 get C, B and A. At the
    // limit, the last entry moves to key limit+1, beyond the count.
    for (int j = p - 1; j >= 1; --j) {
        ini.SetString(list.section, Number(j + 1),
                      ini.GetString(list.section, Number(j), list.missingValue));
    }
    ini.SetString(list.section, "1", value);
    // The count grows only for a value not already listed, and never past the limit.
    if (!matched) ini.SetInt(list.section, list.countKey, n >= list.limit ? list.limit : n + 1);
}

// A count outside 0..limit rejects the whole list: the result is false and nothing is appended.
// Otherwise every key up to the count is read, a missing one as missingValue. A null `out` only
// checks the count.
bool LoadRecent(const std::string& path, const RecentList& list, std::vector<std::string>* out) {
    IniFile ini = Read(path);
    const int n = ini.GetInt(list.section, list.countKey, 0);
    if (n < 0 || n > list.limit) return false;
    for (int k = 1; k <= n; ++k) {
        std::string v = ini.GetString(list.section, Number(k), list.missingValue);
        if (out != nullptr) out->push_back(std::move(v));
    }
    return true;
}

// One whole-file read per getter call.
int GetInt(const std::string& path, const char* section, const char* key, int def) {
    return Read(path).GetInt(section, key, def);
}

// Any failure to save is ignored; the file is then as it was.
void SetInt(const std::string& path, const char* section, const char* key, int value) {
    Modify(path, [&](IniFile& ini) { ini.SetInt(section, key, value); });
}

}  // namespace

void SettingsStore::SetFilePath(std::string path) {
    path_ = std::move(path);
}

void SettingsStore::SetScreenSizeProvider(std::function<ScreenSize()> provider) {
    screenSize_ = std::move(provider);
}

void SettingsStore::AddRecentUser(const std::string& name) {
    Modify(path_, [&](IniFile& ini) { InsertRecent(ini, kUsers, name); });
}

// Deletes the count together with the entries, so the next load reads a count of 0 and gets an
// empty list.
void SettingsStore::ClearRecentUsers() {
    Modify(path_, [](IniFile& ini) { ini.DeleteSection(kSectionUsers); });
}

bool SettingsStore::LoadRecentUsers(std::vector<std::string>* out) const {
    return LoadRecent(path_, kUsers, out);
}

void SettingsStore::AddRecentAddress(const std::string& address) {
    Modify(path_, [&](IniFile& ini) { InsertRecent(ini, kAddresses, address); });
}

void SettingsStore::AddRecentAddress(uint32_t address) {
    AddRecentAddress(AddressText(address));
}

void SettingsStore::ClearRecentAddresses() {
    Modify(path_, [](IniFile& ini) { ini.DeleteSection(kSectionAddresses); });
}

bool SettingsStore::LoadRecentAddresses(std::vector<std::string>* out) const {
    return LoadRecent(path_, kAddresses, out);
}

// A count above kMaxDeviceBookEntries is cut down to it, and zero or a negative count loads
// nothing. Missing keys read as the default address, note and user rather than as empty. The
// result is always true.
bool SettingsStore::LoadDeviceBook(std::vector<DeviceEntry>* out) const {
    IniFile ini = Read(path_);
    int n = ini.GetInt(kSectionDevices, kKeyDeviceCount, 0);
    if (n > kMaxDeviceBookEntries) n = kMaxDeviceBookEntries;
    for (int d = 1; d <= n; ++d) {
        DeviceEntry entry;
        entry.address =
            ini.GetString(kSectionDevices, DeviceKey(res::kDeviceKeyAddress, d), kDefaultAddress);
        entry.note =
            ini.GetString(kSectionDevices, DeviceKey(res::kDeviceKeyNote, d), kDefaultNote);
        entry.user =
            ini.GetString(kSectionDevices, DeviceKey(res::kDeviceKeyUser, d), kDefaultUser);
        if (out != nullptr) out->push_back(std::move(entry));
    }
    return true;
}

bool SettingsStore::WriteDeviceBook(const std::vector<DeviceEntry>& entries) {
    // The same keys in the same order as one write per key would leave them, so files of
    // either kind read alike; but a crash or a full disk can no longer leave half a book.
    return Modify(path_, [&](IniFile& ini) {
        // The count is written first, then each entry's three keys in order, numbered from 1.
        ini.SetInt(kSectionDevices, kKeyDeviceCount, static_cast<int>(entries.size()));
        int number = 0;
        for (const DeviceEntry& entry : entries) {
            ++number;
            ini.SetString(kSectionDevices, DeviceKey(res::kDeviceKeyAddress, number),
                          entry.address);
            ini.SetString(kSectionDevices, DeviceKey(res::kDeviceKeyNote, number), entry.note);
            ini.SetString(kSectionDevices, DeviceKey(res::kDeviceKeyUser, number), entry.user);
        }
    });
}

int SettingsStore::GetTopmost() const {
    return GetInt(path_, kSectionWindow, kKeyTopmost, 0);
}
void SettingsStore::SetTopmost(int value) {
    SetInt(path_, kSectionWindow, kKeyTopmost, value);
}

// The default centres an 800-wide window. A 1920 screen gives (1920 - 800) / 2 = 560, and a screen
// narrower than 800 gives a negative left: 701 gives -99 / 2 = -49.
int SettingsStore::GetLeft() const {
    const int width = screenSize_ ? screenSize_().width : kDefaultWidth;
    // In 64 bits so that no screen size overflows; truncates toward zero like the original.
    const auto def = static_cast<int>((static_cast<std::int64_t>(width) - kDefaultWidth) / 2);
    return GetInt(path_, kSectionWindow, kKeyLeft, def);
}
void SettingsStore::SetLeft(int value) {
    SetInt(path_, kSectionWindow, kKeyLeft, value);
}

int SettingsStore::GetTop() const {
    const int height = screenSize_ ? screenSize_().height : kDefaultHeight;
    // The same centring vertically, around the 600-high default.
    const auto def = static_cast<int>((static_cast<std::int64_t>(height) - kDefaultHeight) / 2);
    return GetInt(path_, kSectionWindow, kKeyTop, def);
}
void SettingsStore::SetTop(int value) {
    SetInt(path_, kSectionWindow, kKeyTop, value);
}

bool SettingsStore::HasPlacement() const {
    // A key that is missing reads as the default; no stored width reads as -1.
    return GetInt(path_, kSectionWindow, kKeyWidth, -1) != -1;
}

int SettingsStore::GetWidth() const {
    return GetInt(path_, kSectionWindow, kKeyWidth, kDefaultWidth);
}
void SettingsStore::SetWidth(int value) {
    SetInt(path_, kSectionWindow, kKeyWidth, value);
}

int SettingsStore::GetHeight() const {
    return GetInt(path_, kSectionWindow, kKeyHeight, kDefaultHeight);
}
void SettingsStore::SetHeight(int value) {
    SetInt(path_, kSectionWindow, kKeyHeight, value);
}

int SettingsStore::GetMaximized() const {
    return GetInt(path_, kSectionWindow, kKeyMaximized, 0);
}
void SettingsStore::SetMaximized(int value) {
    SetInt(path_, kSectionWindow, kKeyMaximized, value);
}

int SettingsStore::GetLocalCursorOn() const {
    return GetInt(path_, kSectionCursor, kKeyCursorOn, 1);
}
void SettingsStore::SetLocalCursorOn(int value) {
    SetInt(path_, kSectionCursor, kKeyCursorOn, value);
}

int SettingsStore::GetViewMode() const {
    // Any stored value but 1, or a missing key, reads as 0.
    return GetInt(path_, kSectionCursor, kKeyViewMode, 0) == 1 ? 1 : 0;
}
void SettingsStore::SetViewMode(int value) {
    SetInt(path_, kSectionCursor, kKeyViewMode, value);
}

std::string SettingsStore::GetLanguage() const {
    // An empty default, so a missing key reads as no language chosen.
    return Read(path_).GetString(kSectionLanguage, kKeyLanguage, "");
}
void SettingsStore::SetLanguage(const std::string& code) {
    Modify(path_, [&](IniFile& ini) { ini.SetString(kSectionLanguage, kKeyLanguage, code); });
}

bool SettingsStore::GetReconnect() const {
    return GetInt(path_, kSectionConnection, kKeyReconnect, 0) == 1;
}

std::string SettingsStore::GetTargetLayout() const {
    return Read(path_).GetString(kSectionKeyboard, kKeyTargetLayout, "us");
}
void SettingsStore::SetTargetLayout(const std::string& name) {
    Modify(path_, [&](IniFile& ini) { ini.SetString(kSectionKeyboard, kKeyTargetLayout, name); });
}

int SettingsStore::GetKeyDelay() const {
    // The default before clamping is kTypingKeyDelayMs; a stored -5 reads as 0 and 5000 as 1000.
    return std::clamp(GetInt(path_, kSectionKeyboard, kKeyKeyDelay, static_cast<int>(kTypingKeyDelayMs)), 0,
                      kMaxKeyDelayMs);
}

}  // namespace vantelsor
