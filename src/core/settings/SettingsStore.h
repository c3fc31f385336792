// The single access point to config.ini: recent user names and device addresses,
// the device book, the main window's placement and the local cursor mode.
//
// Nothing is cached: every operation reads the file, and every change is written
// at once (atomically: a temporary file renamed over the old one), one write per
// operation. A missing or unreadable file gives the defaults; only WriteDeviceBook
// reports a failure.
// Used from the user-interface thread only; no lock.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vantelsor {

struct DeviceEntry {
    std::string address;
    std::string note;
    std::string user;
};

struct ScreenSize {
    int width = 0;
    int height = 0;
};

class SettingsStore {
  public:
    static constexpr int kMaxRecentUsers = 5;
    static constexpr int kMaxRecentAddresses = 8;
    // Not in the original, which trusts the counts in the file: LoadDeviceBook loads at most
    // this many entries (a hostile DEVICE_NUM of 2000000000 would hang or exhaust memory), and
    // an insert into a recent list looks at no more than this many numbered keys.
    static constexpr int kMaxDeviceBookEntries = 1000;
    static constexpr int kMaxRecentListScan = 1000;
    // A string value reads back cut to this many characters; editors limit their boxes to it.
    static constexpr int kMaxValueChars = 259;

    SettingsStore() = default;

    void SetFilePath(std::string path);
    const std::string& FilePath() const { return path_; }

    // The primary screen's size at the moment of the call, for the LEFT and TOP
    // defaults; the desktop client installs one. Without it the screen counts as 800 x 600.
    void SetScreenSizeProvider(std::function<ScreenSize()> provider);

    void AddRecentUser(const std::string& name);
    void ClearRecentUsers();
    bool LoadRecentUsers(std::vector<std::string>* out) const;

    void AddRecentAddress(const std::string& address);
    void AddRecentAddress(uint32_t address);  // host order, written as dotted text
    void ClearRecentAddresses();
    bool LoadRecentAddresses(std::vector<std::string>* out) const;

    bool LoadDeviceBook(std::vector<DeviceEntry>* out) const;
    // Saves the whole book in one atomic replacement of the file: DEVICE_NUM, then
    // "IP%d", "NOTE%d" and "USER%d" of every entry in order, numbered from 1. Keys of
    // a longer earlier book stay in the file beyond the new count (they are not
    // loaded). False when the file could not be read or written; it is then as it was.
    bool WriteDeviceBook(const std::vector<DeviceEntry>& entries);

    int GetTopmost() const;
    void SetTopmost(int value);
    int GetLeft() const;
    void SetLeft(int value);
    int GetTop() const;
    void SetTop(int value);
    int GetWidth() const;
    void SetWidth(int value);
    int GetHeight() const;
    void SetHeight(int value);
    int GetMaximized() const;
    // True when a window placement was ever saved (a first start has none).
    bool HasPlacement() const;
    void SetMaximized(int value);
    int GetLocalCursorOn() const;
    void SetLocalCursorOn(int value);
    // The console's view: 0 1:1 (also for any value but 1), 1 fit to the window.
    int GetViewMode() const;
    void SetViewMode(int value);
    // The interface language's code ("zh", "en"); empty when none was chosen.
    std::string GetLanguage() const;
    void SetLanguage(const std::string& code);
    // Paste as keystrokes: the target's keyboard layout ("us" unless another
    // was chosen) and the pause between key events in milliseconds (KEY_DELAY,
    // 10 unless set; kept within 0..1000).
    // Reconnecting after a lost connection (RECONNECT in section CONNECTION): on
    // only for 1, off when missing.
    bool GetReconnect() const;
    std::string GetTargetLayout() const;
    void SetTargetLayout(const std::string& name);
    int GetKeyDelay() const;

  private:
    std::string path_ = "config.ini";
    std::function<ScreenSize()> screenSize_;
};

}  // namespace vantelsor
