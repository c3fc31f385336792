/*
 * Checks the admin dialogs' rules as plain functions, with no device or window involved. The tests
 * cover MAC text parsing and formatting, subnet mask shape, the order in which the network dialog
 * reports its first error, the account and settings ranges at their boundaries, and the text shown
 * for each admin outcome. Each check returns an empty string on success or the exact message the
 * user would see, so the tests compare whole strings.
 */
#include <gtest/gtest.h>

#include "admin/AdminOutcome.h"
#include "admin/AdminRules.h"
#include "res/Strings.h"

namespace vantelsor::test {
namespace {

// Every case starts from the same `previous` bytes. This shows which bytes a successful parse
// writes and which it leaves alone.
TEST(AdminRules, MacParsing) {
    const rules::MacBytes previous = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5};
    const struct {
        const char* text;
        bool ok;
        // The bytes expected after the parse. They are compared only when `ok` is true, so
        // `previous` in the failing rows is never checked.
        rules::MacBytes bytes;
    } cases[] = {
        {"00-1A-2B-3C-4D-5E", true, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}},
        {"00-1a-2b-3c-4d-5e", true, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}},
        {" 00- 1A-2B -3C", false, previous},  // a space before "-" is not a "-"
        {"  00- 1A-2B-3C-4D-5E", true, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}},
        {"00-1A-2B-3C-4D-5Exyz", true, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}},
        {"01-02-", true, {0x01, 0x02, 0xA2, 0xA3, 0xA4, 0xA5}},  // the rest keeps its values
        {"01-02", false, previous},
        {"0-1A-2B-3C-4D-5E", false, previous},
        {"001A2B3C4D5E", false, previous},
        {"00:1A:2B:3C:4D:5E", false, previous},
        {"GG-1A-2B-3C-4D-5E", false, previous},
        {"", false, previous},
    };
    // The cases cover lower-case hex and leading spaces, which are accepted. Trailing text after
    // the sixth byte is ignored. Single-digit bytes, no separators and ':' as separator are
    // refused, as are non-hex digits and empty text. A space after a '-' is allowed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh copy for each case, so one case's writes cannot leak into the next.
        rules::MacBytes mac = previous;
        EXPECT_EQ(rules::ParseMac(c.text, &mac), c.ok);
        if (c.ok) {
            EXPECT_EQ(mac, c.bytes);
        }
    }
}

TEST(AdminRules, MacText) {
    // Each byte is written as two upper-case hex digits, keeping leading zeros, e.g. 0x0D gives
    // "0D" and 0x00 gives "00".
    EXPECT_EQ(rules::FormatMac({0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}), "00-1A-2B-3C-4D-5E");
    EXPECT_EQ(rules::FormatMac({0xFF, 0xEE, 0x0D, 0x00, 0x01, 0xA0}), "FF-EE-0D-00-01-A0");
}

// The valid masks are a nonzero run of leading one bits followed only by zeros, up to all ones. A
// gap (0xFF00FF00), a stray low bit (0xFFFFFF01), a leading zero bit (0x7FFFFFFF) and zero itself
// are all refused.
TEST(AdminRules, SubnetMasks) {
    const struct {
        uint32_t mask;
        bool valid;
    } cases[] = {
        {0xFFFFFF00, true},  {0xFFFFFFFF, true},  {0x80000000, true},
        {0xFFFFFFFE, true},  {0xFF00FF00, false}, {0x00FFFFFF, false},
        {0x00000000, false}, {0xFFFFFF01, false}, {0x7FFFFFFF, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rules::IsValidSubnetMask(c.mask), c.valid) << std::hex << c.mask;
}

// `ok` passes every check. Each other row breaks one field, so its message shows which check ran
// first.
TEST(AdminRules, NetworkChecksInTheDialogsOrder) {
    rules::NetworkInput ok{"00-1A-2B-3C-4D-5E", 0xC0A8000A, 0xFFFFFF00, 0xC0A80001};
    const struct {
        const char* name;
        rules::NetworkInput input;
        // The empty string means the input passes.
        std::string message;
    } cases[] = {
        {"all good", ok, ""},
        {"MAC empty", {"", {}, {}, {}}, res::kMacEmpty.text()},
        {"MAC bad", {"00-1A", 1, 0xFFFFFF00, 1}, res::kCaptionError.text()},
        {"address blank", {ok.macText, {}, 0xFFFFFF00, 1}, res::kIpAddressEmpty.text()},
        {"mask blank", {ok.macText, 1, {}, 1}, res::kSubnetMaskEmpty.text()},
        {"mask with a gap", {ok.macText, 1, 0xFF00FF00, {}}, res::kSubnetMaskInvalid.text()},
        {"gateway blank", {ok.macText, 1, 0xFFFFFF00, {}}, res::kGatewayEmpty.text()},
        {"0.0.0.0 is not blank", {ok.macText, 0, 0xFFFFFF00, 0}, ""},
    };
    // The row "mask with a gap" also leaves the gateway blank, yet expects the mask message. This
    // pins the mask check before the gateway check. The last row shows that a zero value counts as
    // given, not as blank.
    for (const auto& c : cases) {
        rules::MacBytes mac{};
        EXPECT_EQ(rules::CheckNetwork(c.input, &mac), c.message) << c.name;
    }
}

// User names pass from 4 to 16 characters: "abc" and the 17-letter name fail, while "abcd" and the
// 16-letter name pass. The same password pair is used throughout so that only the name decides.
TEST(AdminRules, AccountChecks) {
    const std::string nameLength = "用户名长度应为4至16字符！";
    const std::string passwordLength = "密码长度应为6至16字符！";
    const struct {
        const char* name;
        std::string message;
    } cases[] = {
        {"", res::kUserNameEmpty.text()},         {"abc", nameLength},
        {"abcdefghijklmnopq", nameLength}, {"abcd", ""},
        {"abcdefghijklmnop", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rules::CheckNewUser(c.name, "secret1", "secret1"), c.message);
    // Passwords pass from 6 to 16 characters. An empty one gets its own message, and a
    // confirmation that differs only in case is still refused.
    EXPECT_EQ(rules::CheckNewUser("user1", "", ""), res::kPasswordEmpty.text());
    EXPECT_EQ(rules::CheckNewUser("user1", "12345", "12345"), passwordLength);
    EXPECT_EQ(rules::CheckNewUser("user1", "12345678901234567", "12345678901234567"),
              passwordLength);
    EXPECT_EQ(rules::CheckNewUser("user1", "secret1", "Secret1"), res::kPasswordsDiffer.text());
    // The old password is checked only when it is asked for, and before the new one.
    EXPECT_EQ(rules::CheckEditUser("user1", false, "", "secret1", "secret1"), "");
    EXPECT_EQ(rules::CheckEditUser("user1", true, "", "", ""), res::kPasswordEmpty.text());
    // "old" is too short, and the length message comes back even though the new pair is valid.
    // This shows the old password is checked for length first.
    EXPECT_EQ(rules::CheckEditUser("user1", true, "old", "secret1", "secret1"), passwordLength);
    EXPECT_EQ(rules::CheckEditUser("user1", true, "oldpass", "secret1", "secret2"),
              res::kPasswordsDiffer.text());
}

TEST(AdminRules, RangesOfTheSettings) {
    const std::string deviceName = "设备名称长度应为6至16字符！";
    // Device names pass from 6 to 16 characters, and an empty name gets the length message.
    EXPECT_EQ(rules::CheckDeviceName(""), deviceName);
    EXPECT_EQ(rules::CheckDeviceName("kvm01"), deviceName);
    EXPECT_EQ(rules::CheckDeviceName("kvm001"), "");
    EXPECT_EQ(rules::CheckDeviceName("abcdefghijklmnop"), "");
    EXPECT_EQ(rules::CheckDeviceName("abcdefghijklmnopq"), deviceName);

    const std::string bitRate = "码率值应在10至2048之间！";
    // Bit rates pass from 10 to 2048 inclusive, sleep times from 0 to 255.
    EXPECT_EQ(rules::CheckBitRate(9), bitRate);
    EXPECT_EQ(rules::CheckBitRate(10), "");
    EXPECT_EQ(rules::CheckBitRate(2048), "");
    EXPECT_EQ(rules::CheckBitRate(2049), bitRate);

    const std::string sleep = "休眠时间为0至255分钟！";
    EXPECT_EQ(rules::CheckSleepMinutes(-1), sleep);
    EXPECT_EQ(rules::CheckSleepMinutes(0), "");
    EXPECT_EQ(rules::CheckSleepMinutes(255), "");
    EXPECT_EQ(rules::CheckSleepMinutes(256), sleep);

    // 12 is not an offered frame rate, and FrameRateChoice maps it to choice 0. 30 maps to choice
    // 5.
    EXPECT_EQ(rules::FrameRateChoice(12), 0);
    EXPECT_EQ(rules::FrameRateChoice(30), 5);
    EXPECT_TRUE(rules::IsFrameRateChoice(15));
    EXPECT_FALSE(rules::IsFrameRateChoice(12));
    // Format fills the label with the bit rate limits, giving "(10~2048)".
    EXPECT_EQ(rules::Format(res::kBitRateLabel.text(), rules::kMinBitRate, rules::kMaxBitRate),
              "码率 (10~2048)");
}

TEST(AdminRules, OutcomesShowTheSystemsMessages) {
    const struct {
        AdminOutcome outcome;
        const char* message;
    } cases[] = {
        {AdminOutcome::kTimeout, "通讯超时！"},
        {AdminOutcome::kNameExists, "用户名已存在！"},
        {AdminOutcome::kWriteFailed, "用户信息无法写入！"},
        {AdminOutcome::kOldPasswordWrong, "旧密码输入错误！"},
        {AdminOutcome::kDeleteFailed, "删除用户错误!"},
        {AdminOutcome::kCannotDeleteOwn, "无法删除登陆用户！"},
        {AdminOutcome::kVideoFailed, "视频设置失败！"},
        {AdminOutcome::kSleepFailed, "设置休眠时间错误！"},
        {AdminOutcome::kLogClearFailed, "清除日志出错！"},
        {AdminOutcome::kFirmwareNoFile, "请选择固件文件。"},
        {AdminOutcome::kFirmwareFileError, "固件文件错误！"},
        {AdminOutcome::kFirmwareFailed, "固件升级失败！"},
        {AdminOutcome::kOk, nullptr},
        {AdminOutcome::kUnexpectedStatus, nullptr},
    };
    // ASSERT_NE stops the whole test at the first outcome that has no message, before EXPECT_STREQ
    // reads it. kOk and kUnexpectedStatus must return null, meaning no message.
    for (const auto& c : cases) {
        const char* m = OutcomeMessage(c.outcome);
        if (c.message) {
            ASSERT_NE(m, nullptr);
            EXPECT_STREQ(m, c.message);
        } else {
            EXPECT_EQ(m, nullptr);
        }
    }
}

}  // namespace
}  // namespace vantelsor::test
