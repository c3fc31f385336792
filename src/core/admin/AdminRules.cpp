/*
 * Validation and formatting rules for the administration dialogs: length checks in characters,
 * numeric ranges, frame-rate choices, subnet masks and MAC text. Each check returns an empty
 * string on success or a message built from the string table. Range messages pass their bounds
 * through Format. The user and network checks stop at the first failure and can report which field
 * failed.
 */
#include "admin/AdminRules.h"

#include <cstdio>

#include "res/Strings.h"

namespace vantelsor::rules {
namespace {

// Returns -1 for any character that is not a hexadecimal digit, which ParseMac treats as a parse
// failure.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "... 不能为空！" for an empty text, the length rule outside [low, high].
std::string CheckLength(std::string_view text, const char* empty, const char* length, int low,
                        int high) {
    // Empty text is tested first, so it gets the empty message and not the length message even
    // though 0 is below every low bound.
    const int n = CharacterCount(text);
    if (n == 0) return empty;
    if (n < low || n > high) return Format(length, low, high);
    return {};
}

}  // namespace

std::string Format(const char* pattern, int low, int high) {
    char text[256];
    // The pattern must take two ints; a result longer than 255 characters is cut short by
    // snprintf.
    std::snprintf(text, sizeof text, pattern, low, high);
    return text;
}

int CharacterCount(std::string_view text) {
    int n = 0;
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), e.g. "é" (C3 A9) counts
    // 1 and "ab" counts 2.
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

bool IsAlphanumeric(std::string_view text) {
    // Empty text passes, since no character fails.
    for (char c : text) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!ok) return false;
    }
    return true;
}

std::string CheckNewUser(std::string_view name, std::string_view password,
                         std::string_view confirmation, UserField* failed) {
    return CheckEditUser(name, false, {}, password, confirmation, failed);
}

std::string CheckEditUser(std::string_view name, bool withOldPassword, std::string_view oldPassword,
                          std::string_view newPassword, std::string_view confirmation,
                          UserField* failed) {
    // Tracks the last field checked, so a failure is reported against the box whose check produced
    // the message.
    UserField field = UserField::kName;
    std::string m =
        CheckLength(name, res::kUserNameEmpty, res::kUserNameLength, kMinUserName, kMaxUserName);
    if (m.empty() && withOldPassword) {
        field = UserField::kOldPassword;
        m = CheckLength(oldPassword, res::kPasswordEmpty, res::kPasswordLength, kMinPassword,
                        kMaxPassword);
    }
    if (m.empty()) {
        field = UserField::kPassword;
        m = CheckLength(newPassword, res::kPasswordEmpty, res::kPasswordLength, kMinPassword,
                        kMaxPassword);
    }
    // A mismatched confirmation leaves field as kPassword, pointing at the new password.
    if (m.empty() && confirmation != newPassword) m = res::kPasswordsDiffer;
    if (failed) *failed = m.empty() ? UserField::kNone : field;
    return m;
}

std::string CheckDeviceName(std::string_view name) {
    const int n = CharacterCount(name);
    // There is no separate empty message here: an empty name has 0 characters and gets the length
    // message.
    if (n < kMinDeviceName || n > kMaxDeviceName) {
        return Format(res::kDeviceNameLength, kMinDeviceName, kMaxDeviceName);
    }
    return {};
}

std::string CheckBitRate(long bitRate) {
    if (bitRate < kMinBitRate || bitRate > kMaxBitRate) {
        return Format(res::kBitRateRange, kMinBitRate, kMaxBitRate);
    }
    return {};
}

std::string CheckSleepMinutes(long minutes) {
    if (minutes < kMinSleep || minutes > kMaxSleep) {
        return Format(res::kSleepRange, kMinSleep, kMaxSleep);
    }
    return {};
}

int FrameRateChoice(int frameRate) {
    for (int i = 0; i < static_cast<int>(std::size(kFrameRates)); ++i) {
        if (kFrameRates[i] == frameRate) return i;
    }
    // Unknown rates map to index 0, so callers cannot tell "5" from "none" without
    // IsFrameRateChoice.
    return 0;
}

bool IsFrameRateChoice(int frameRate) {
    // Rechecks the rate at the chosen index, e.g. 7 gives index 0, 5 != 7, so false; 15 gives
    // index 2 and true.
    return kFrameRates[FrameRateChoice(frameRate)] == frameRate;
}

bool IsValidSubnetMask(uint32_t mask) {
    // The inverse of a run of ones from the top is a run of ones from the bottom,
    // and adding one to that clears it to a single carried bit (or to zero).
    const uint32_t inverse = ~mask;
    // E.g. 0xFFFFFF00: inverse 0xFF, plus one is 0x100, AND is 0, valid; 0xFF00FF00: inverse
    // 0x00FF00FF, plus one 0x00FF0100, AND 0x00FF0000, invalid. A zero mask is excluded explicitly
    // because its inverse plus one wraps to 0 and would pass.
    return mask != 0 && (inverse & (inverse + 1)) == 0;
}

std::string FormatMac(const MacBytes& mac) {
    // Six pairs and five dashes are 17 characters, plus the terminator.
    char text[18];
    std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", mac[0], mac[1], mac[2],
                  mac[3], mac[4], mac[5]);
    return text;
}

bool ParseMac(std::string_view text, MacBytes* mac) {
    size_t i = 0;
    for (int group = 0;; ++group) {
        while (i < text.size() && text[i] == ' ') ++i;
        // Fewer than two characters left cannot hold a group, e.g. "00-1" fails at its second
        // group.
        if (i + 1 >= text.size()) return false;
        const int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) return false;
        (*mac)[group] = static_cast<uint8_t>(high << 4 | low);
        i += 2;
        if (group == 5) return true;
        // Spaces are skipped only before a group; anything other than "-" after a group that is
        // not the sixth fails.
        if (i >= text.size() || text[i] != '-') return false;
        ++i;
        if (i == text.size()) return true;
    }
}

std::string CheckNetwork(const NetworkInput& input, MacBytes* mac, NetworkField* failed) {
    // Records the failing box when asked and returns the message; the last line reuses it with
    // kNone and an empty message for success.
    const auto fail = [failed](NetworkField field, const char* message) {
        if (failed) *failed = field;
        return std::string(message);
    };
    if (input.macText.empty()) return fail(NetworkField::kMac, res::kMacEmpty);
    // *mac may already be partly written when parsing fails, and stays written when a later check
    // fails.
    if (!ParseMac(input.macText, mac)) return fail(NetworkField::kMac, res::kCaptionError);
    if (!input.ipAddress) return fail(NetworkField::kIpAddress, res::kIpAddressEmpty);
    if (!input.subnetMask) return fail(NetworkField::kSubnetMask, res::kSubnetMaskEmpty);
    if (!IsValidSubnetMask(*input.subnetMask)) {
        return fail(NetworkField::kSubnetMask, res::kSubnetMaskInvalid);
    }
    if (!input.gateway) return fail(NetworkField::kGateway, res::kGatewayEmpty);
    return fail(NetworkField::kNone, "");
}

}  // namespace vantelsor::rules
