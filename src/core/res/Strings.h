// The string table: every text the user sees, in two columns: Chinese, the
// product's own texts exactly as it writes them, and English. UTF-8; the
// desktop client converts with QString::fromUtf8, the CLI prints as is. An
// entry reads in the language chosen at start (SetLanguage), Chinese unless
// another is chosen.
#pragma once

#include <optional>
#include <string_view>

namespace vantelsor::res {

// Value-initialising a Language gives kChinese, the first enumerator. This matches the value
// Strings.cpp stores before any SetLanguage call and the fallback of ChooseLanguage.
enum class Language { kChinese, kEnglish };

// Chosen once at start, before the first text is read; read from any thread.
void SetLanguage(Language language);
// Returns what SetLanguage last stored, or kChinese when it was never called. Every Entry read
// calls it, so a text read before SetLanguage comes out in Chinese, and that text is not redone
// when the choice is made later.
Language CurrentLanguage();

// "zh" and "en", as --lang and the LANGUAGE setting write them; nothing for any other text.
std::optional<Language> ParseLanguage(std::string_view code);
// Returns "en" for kEnglish and "zh" for anything else, so ParseLanguage(LanguageCode(x)) gives x
// back for both values. The code can therefore be written to the LANGUAGE setting and chosen again
// by ChooseLanguage on the next start.
const char* LanguageCode(Language language);
// The language to use: the command line's, else the setting's, else Chinese,
// whatever the system's locale. An unknown setting counts as none.
Language ChooseLanguage(std::optional<Language> commandLine, std::string_view setting);

// One user-visible text as a pair of pointers to UTF-8 string literals. The literals have static
// storage, so entries are constexpr, copying one copies two pointers, and any pointer text()
// returns stays valid for the whole run. Where an entry is a printf format, both columns carry the
// same conversions in the same order, because one argument list serves whichever column is chosen.
struct Entry {
    const char* zh;
    const char* en;

    // Looks the language up on every call instead of remembering it: with kEnglish stored,
    // kButtonOk.text() returns "OK", and with kChinese it returns the zh column. Every entry here
    // fills both columns, so no null pointer comes back.
    const char* text() const { return CurrentLanguage() == Language::kEnglish ? en : zh; }
    // Lets an entry stand wherever a const char* parameter is expected, such as a printf format or
    // QString::fromUtf8, and chooses the column at that moment. A variadic argument, such as the
    // value for a %s, gets no conversion, so text() must be called explicitly there.
    operator const char*() const { return text(); }
};

// Message-box captions.
inline constexpr Entry kCaptionError{"错误", "Error"};
inline constexpr Entry kCaptionInfo{"信息", "Information"};
inline constexpr Entry kCaptionWarning{"警告", "Warning"};

// Login dialog validation.
inline constexpr Entry kInvalidAddress{"IP地址非法！", "The IP address is not valid. Enter it as four numbers, such as 192.168.1.100."};
inline constexpr Entry kUserNameEmpty{"用户名不能为空！", "Enter a user name."};
// Takes the lower and then the upper length bound as two int arguments, in that order in both
// columns. Formatted with 4 and 16, the English column reads "The user name must have 4 to 16
// characters."
inline constexpr Entry kUserNameLength{"用户名长度应为%d至%d字符！", "The user name must have %d to %d characters."};
inline constexpr Entry kPasswordEmpty{"密码不能为空！", "Enter a password."};
// Has the same two-bound form as kUserNameLength. The bounds come from the caller, so the text
// follows them and never carries a number of its own.
inline constexpr Entry kPasswordLength{"密码长度应为%d至%d字符！", "The password must have %d to %d characters."};

// Start-up and login.
inline constexpr Entry kCommTimeout{"通讯超时！", "The device did not answer in time."};
inline constexpr Entry kConnectFailed{"连接服务器端超时或出错！", "Cannot connect to the device: it did not answer, or refused the connection."};
// The pair is named from the client's side: kClientVersionHigher is for a device whose protocol
// version is below the client's, and kServerVersionHigher is for one above it. Each English text
// tells the user which side to change.
inline constexpr Entry kClientVersionHigher{"协议版本不一致，客户端协议版本高！", "The device speaks an older protocol version than this client. Use a client that matches the device."};
inline constexpr Entry kServerVersionHigher{"协议版本不一致，服务器端协议版本高！", "The device speaks a newer protocol version than this client. Update the client."};
inline constexpr Entry kBadUserOrPassword{"用户名或密码错误！", "Wrong user name or password."};
inline constexpr Entry kUserAlreadyLoggedIn{"用户已登录！", "This user is already logged in on the device."};
inline constexpr Entry kLoginSlotsFull{"登录用户已满！", "The device has no room for another logged-in user. Try again when someone logs out."};

// vantelsorctl: failures the window shows no message for, which a script still
// needs to be told (the window's own messages are used wherever it has one).
inline constexpr Entry kLoginRefused{"登录被拒绝（状态0x%02X）！", "The device refused the login (status 0x%02X)."};
// %02X prints the status as at least two upper-case hex digits, zero-padded, after the literal 0x
// in the text: status 5 shows as 0x05 and 171 as 0xAB. The same holds for kLoginRefused above.
inline constexpr Entry kControlRightUnknown{"无法识别的操作权应答（状态0x%02X）！", "The device answered the operation-right request with a status this client does not know (0x%02X)."};
inline constexpr Entry kNoAnswer{"设备没有给出应答！", "The device gave no answer to the request."};
inline constexpr Entry kNotDoneByDevice{"设备没有执行该操作！", "The device did not do it."};
inline constexpr Entry kIdentityRefused{"设备拒绝提供设备信息！", "The device refused to tell its identity."};
inline constexpr Entry kDeviceNameRefused{"设备拒绝了新的设备名称！", "The device refused the new name."};
inline constexpr Entry kUserListUnreadable{"无法读取用户列表！", "The device's account list cannot be read."};
// The limit 1000 is written into both columns as a literal, not a conversion. The text therefore
// takes no argument and must be edited by hand in both columns if the limit it reports changes.
inline constexpr Entry kLogTooLong{"日志超过1000条记录，无法列出！", "The log has more than 1000 records and is not listed."};
// Takes one argument for %u, the user type number as an unsigned int. The text says nothing was
// sent, so it fits a check made before any request.
inline constexpr Entry kNoRightsForUserType{"用户类型%u没有管理权限，未发送任何请求！", "User type %u has no administration rights: nothing was sent."};

// Server events and the operation right.
// Reconnecting (the --reconnect option), shown over the last picture.
inline constexpr Entry kReconnecting{"与设备的连接已断开，正在重新连接……", "The connection to the device was lost. Reconnecting..."};
inline constexpr Entry kStreamRestarting{"画面已中断，正在重新请求视频……", "No picture is arriving. Asking the device for the video again..."};
inline constexpr Entry kServerDisconnected{"服务器断开，程序退出!", "The connection to the device was lost. The program will close."};
inline constexpr Entry kControlRightLost{"操作权已经失去，无法再继续操作！", "Another user has taken control. Your keyboard and mouse no longer reach the target."};
inline constexpr Entry kControlRightGranted{"成功获取操作权！", "You now have control of the target."};
inline constexpr Entry kControlRightBusy{"操作权被占用！", "Another user has control of the target."};
inline constexpr Entry kRebootQuestion{"即将重启前端备，确认吗？", "The device will restart. Continue?"};

// Administration: common.
inline constexpr Entry kOrdinaryUserNoSettings{"普通用户无法设置，请联系管理员！", "Only an administrator can change settings. Ask your administrator."};
// Carries the same two bounds as the length validation texts, lower then upper. Formatted with 4
// and 16, it reads "4 to 16 characters" in English.
inline constexpr Entry kLengthHint{"%d至%d字符", "%d to %d characters"};
inline constexpr Entry kButtonApply{"应用", "Apply"};
inline constexpr Entry kButtonClose{"关闭", "Close"};
// An integer box left empty (the toolkit's own message for it on the original platform).
inline constexpr Entry kEnterInteger{"请输入一个整数。", "Enter a whole number."};

// User management.
inline constexpr Entry kSetUserTitle{"用户设置", "Users"};
inline constexpr Entry kAddUserTitle{"添加用户", "Add User"};
inline constexpr Entry kEditUserTitle{"编辑用户", "Edit User"};
inline constexpr Entry kUserListLabel{"用户列表", "Users"};
inline constexpr Entry kButtonAdd{"添加", "Add"};
inline constexpr Entry kButtonEdit{"编辑", "Edit"};
inline constexpr Entry kButtonDelete{"删除", "Delete"};
inline constexpr Entry kConfirmPasswordLabel{"确认密码", "Confirm password"};
inline constexpr Entry kOldPasswordLabel{"旧密码", "Old password"};
inline constexpr Entry kNewPasswordLabel{"新密码", "New password"};
inline constexpr Entry kOrdinaryUserType{"普通用户", "User"};
inline constexpr Entry kAdministratorType{"管理员", "Administrator"};
inline constexpr Entry kUserNameColumn{"用户名", "User name"};
inline constexpr Entry kUserTypeColumn{"用户类型", "Type"};
inline constexpr Entry kPasswordsDiffer{"两次密码输入不一致！", "The two passwords differ. Type the same password twice."};
inline constexpr Entry kUserNameExists{"用户名已存在！", "A user with this name already exists."};
inline constexpr Entry kUserWriteFailed{"用户信息无法写入！", "The device could not save the user."};
inline constexpr Entry kDeleteUserQuestion{"确定要删除用户吗？", "Delete this user?"};
inline constexpr Entry kCannotDeleteLoggedInUser{"无法删除登陆用户！", "You cannot delete the user you are logged in as."};
inline constexpr Entry kDeleteUserFailed{"删除用户错误!", "The device could not delete the user."};
inline constexpr Entry kOldPasswordWrong{"旧密码输入错误！", "The old password is wrong."};

// Network settings.
inline constexpr Entry kNetworkTitle{"前端设备网络设置", "Device Network"};
inline constexpr Entry kMacLabel{"MAC地址", "MAC address"};
inline constexpr Entry kIpAddressLabel{"IP地址", "IP address"};
inline constexpr Entry kSubnetMaskLabel{"子网掩码", "Subnet mask"};
inline constexpr Entry kGatewayLabel{"网关", "Gateway"};
inline constexpr Entry kTcpPortLabel{"TCP端口", "TCP port"};
inline constexpr Entry kUdpPortLabel{"UDP端口", "UDP port"};
inline constexpr Entry kButtonRefresh{"刷新", "Refresh"};
// A MAC text that does not parse is answered with the
// caption's text itself, kCaptionError.
inline constexpr Entry kMacEmpty{"MAC地址不能为空！", "The MAC address is empty. Press Refresh to read it from the device."};
inline constexpr Entry kIpAddressEmpty{"IP地址不能为空！", "Enter an IP address."};
inline constexpr Entry kSubnetMaskEmpty{"子网掩码不能为空！", "Enter a subnet mask."};
inline constexpr Entry kSubnetMaskInvalid{"非法的子网掩码！", "The subnet mask is not valid: its one-bits must be contiguous from the left, such as 255.255.255.0."};
inline constexpr Entry kGatewayEmpty{"网关不能为空！", "Enter a gateway."};

// Video settings.
inline constexpr Entry kVideoTitle{"视频设置", "Video"};
inline constexpr Entry kFrameRateLabel{"帧率", "Frame rate"};
// Six entries in rising rate order, from 5 to 30 frames per second in steps of 5. A list filled in
// array order therefore has index i naming 5 * (i + 1) frames per second, so index 3 is 20.
inline constexpr Entry kFrameRateChoices[] = {{"5帧/秒", "5 frames/s"}, {"10帧/秒", "10 frames/s"}, {"15帧/秒", "15 frames/s"}, {"20帧/秒", "20 frames/s"}, {"25帧/秒", "25 frames/s"}, {"30帧/秒", "30 frames/s"}};
// A label with the range in it, the lower and then the upper bound joined by ~. kBitRateRange
// below takes the same two bounds in the same order for its error message.
inline constexpr Entry kBitRateLabel{"码率 (%d~%d)", "Bit rate (%d~%d)"};
inline constexpr Entry kBitRateRange{"码率值应在%d至%d之间！", "The bit rate must be between %d and %d."};
inline constexpr Entry kVideoSettingsFailed{"视频设置失败！", "The device did not take the video settings."};

// Sleep time.
inline constexpr Entry kSleepTitle{"休眠时间", "Sleep Time"};
inline constexpr Entry kSleepLabel{"休眠时间(分钟)", "Sleep time (minutes)"};
// kSleepHint and kSleepRange take the same two minute bounds, lower then upper. The first reads as
// a hint; the second is the error for a value outside them.
inline constexpr Entry kSleepHint{"休眠时间应在%d至%d分钟之间!", "The sleep time is %d to %d minutes."};
inline constexpr Entry kSleepNote{"注：若设置为0，则不休眠！", "Note: 0 means the device never sleeps."};
inline constexpr Entry kSleepRange{"休眠时间为%d至%d分钟！", "The sleep time must be %d to %d minutes."};
inline constexpr Entry kSleepSetFailed{"设置休眠时间错误！", "The device did not take the sleep time."};

// Device information.
inline constexpr Entry kDeviceInfoTitle{"设备信息设置", "Device Information"};
inline constexpr Entry kUidLabel{"UID", "UID"};
inline constexpr Entry kDeviceNameLabel{"设备名称", "Device name"};
inline constexpr Entry kFirmwareVersionLabel{"固件版本", "Firmware version"};
inline constexpr Entry kDeviceNameLength{"设备名称长度应为%d至%d字符！", "The device name must have %d to %d characters."};

// Firmware upgrade.
inline constexpr Entry kFirmwareTitle{"固件升级", "Firmware Upgrade"};
inline constexpr Entry kFirmwareFileLabel{"固件文件", "Firmware file"};
// A file-dialog filter: the text before the parentheses is shown, and the pattern inside chooses
// the files, so *.bin stays unchanged in both columns.
inline constexpr Entry kFirmwareFilter{"固件文件(*.bin)", "Firmware files (*.bin)"};
// Identical in both columns, because the button shows only an ellipsis and nothing needs
// translating.
inline constexpr Entry kButtonBrowse{"...", "..."};
inline constexpr Entry kButtonStartUpgrade{"开始升级", "Start Upgrade"};
inline constexpr Entry kFirmwareNoFile{"请选择固件文件。", "Choose a firmware file first."};
inline constexpr Entry kFirmwareFileError{"固件文件错误！", "The firmware file cannot be read or is not a firmware image."};
inline constexpr Entry kFirmwareFailed{"固件升级失败！", "The firmware upgrade failed: the device refused the image."};
inline constexpr Entry kFirmwareSucceeded{"固件升级成功！", "The firmware was upgraded."};

// Log viewer.
inline constexpr Entry kLogTitle{"日志", "Log"};
inline constexpr Entry kLogListLabel{"用户日志", "User log"};
inline constexpr Entry kButtonQuery{"查询", "Read"};
inline constexpr Entry kButtonClear{"清空", "Clear"};
inline constexpr Entry kLogColumnTime{"时间", "Time"};
inline constexpr Entry kLogColumnAddress{"IP地址", "IP address"};
inline constexpr Entry kLogColumnUser{"用户名", "User name"};
inline constexpr Entry kLogColumnEvent{"事件", "Event"};
inline constexpr Entry kLogEventLogin{"登录", "Login"};
inline constexpr Entry kLogEventLogout{"登出", "Logout"};
inline constexpr Entry kClearLogQuestion{"确定要清空日志吗？", "Clear the device's log?"};
inline constexpr Entry kClearLogFailed{"清除日志出错！", "The device could not clear its log."};

// Main window: title, menus, questions.
inline constexpr Entry kAppTitle{"IP KVM控制软件", "IP KVM Console"};
inline constexpr Entry kTitleUserLabel{"当前登录用户", "- logged in as"};
inline constexpr Entry kExitQuestion{"确定要退出吗？", "Exit the program?"};
inline constexpr Entry kLogoutQuestion{"确定要注销当前用户吗？", "Log out?"};
// In menu texts, & marks the next character as the item's keyboard shortcut and is not itself
// shown. The Chinese column puts an ASCII letter after the text as (&C), the English marks a
// letter of its own words, and && would show a literal ampersand.
inline constexpr Entry kMenuControl{"控制(&C)", "&Control"};
inline constexpr Entry kMenuTakeControl{"获得操作权(&O)", "Take C&ontrol"};
inline constexpr Entry kMenuCtrlAltDel{"发送CTRL + ALT + DEL(&A)", "Send CTRL + &ALT + DEL"};
inline constexpr Entry kMenuPrintScreen{"发送Print Screen(&P)", "Send &Print Screen"};
inline constexpr Entry kMenuReboot{"重启设备(&R)", "&Restart Device"};
inline constexpr Entry kMenuLogout{"注销(&L)", "&Log Out"};
inline constexpr Entry kMenuExit{"退出(&X)", "E&xit"};
inline constexpr Entry kMenuSettings{"设置(&S)", "&Settings"};
inline constexpr Entry kMenuDeviceInfo{"设备信息(&D)", "&Device Information"};
inline constexpr Entry kMenuNetwork{"网络(&N)", "&Network"};
inline constexpr Entry kMenuUsers{"用户(&U)", "&Users"};
inline constexpr Entry kMenuVideo{"视频(&V)", "&Video"};
inline constexpr Entry kMenuSleep{"休眠时间(&T)", "Sleep &Time"};
inline constexpr Entry kMenuFirmware{"固件升级(&P)", "Firmware U&pgrade"};
inline constexpr Entry kMenuLog{"日志(&L)", "&Log"};
inline constexpr Entry kMenuCursor{"光标(&C)", "&Cursor"};
inline constexpr Entry kMenuSyncPointer{"同步鼠标(&S)", "&Synchronize Mouse"};
inline constexpr Entry kMenuView{"查看(&V)", "&View"};
inline constexpr Entry kMenuViewOneToOne{"原始大小 1:1(&O)", "&Original Size (1:1)"};
inline constexpr Entry kMenuViewFit{"适应窗口(&F)", "&Fit to Window"};
inline constexpr Entry kPromptViewOneToOne{"按原始大小显示目标画面，可滚动", "Show the target's screen pixel for pixel, with scroll bars"};
inline constexpr Entry kPromptViewFit{"缩放目标画面以适应窗口", "Scale the target's screen to fit the window"};
inline constexpr Entry kMenuAlwaysOnTop{"总在最前(&T)", "Always on &Top"};
inline constexpr Entry kMenuToolbar{"工具栏(&T)", "&Toolbar"};
inline constexpr Entry kMenuKeyboard{"键盘(&K)", "&Keyboard"};
inline constexpr Entry kMenuReleaseAllKeys{"释放所有按键(&R)", "&Release All Keys"};
inline constexpr Entry kMenuPasteAsKeys{"粘贴为按键(&P)", "&Paste as Keystrokes"};
inline constexpr Entry kMenuTargetLayout{"目标键盘布局(&L)", "Target Keyboard &Layout"};
inline constexpr Entry kPromptReleaseAllKeys{"释放目标机上所有按键", "Release every key the target holds"};
inline constexpr Entry kPromptPasteAsKeys{"将剪贴板中的文本作为按键输入到目标机",
                                          "Type the clipboard's text on the target"};
inline constexpr Entry kPasteTitle{"粘贴为按键", "Paste as Keystrokes"};
// Takes the number of the character being typed, then the total. With 3 and 10, the English reads
// "Typing character 3 of 10...".
inline constexpr Entry kPasteProgress{"正在输入第 %d 个字符，共 %d 个...", "Typing character %d of %d..."};
inline constexpr Entry kPasteEmpty{"剪贴板中没有文本！", "The clipboard holds no text."};
// Two %s values: the layout's name and then the characters it cannot type, both as UTF-8 const
// char*. An Entry or a QString passed directly as either value gets no conversion through the
// variadic list.
inline constexpr Entry kPasteUntypable{"目标键盘布局 %s 无法输入以下字符：%s。未发送任何按键。",
                                       "The target's %s layout cannot type these characters: %s. Nothing was sent."};
inline constexpr Entry kPasteNeedsControl{"没有操作权，无法粘贴！请先获得操作权。",
                                          "You do not have control of the target. Take control first, then paste."};
// The statistics overlay of the 查看 menu: its item and the lines it draws over the picture.
inline constexpr Entry kMenuFullScreen{"全屏(&U)", "F&ull Screen"};
inline constexpr Entry kPromptFullScreen{"在整个屏幕上显示目标画面，不显示菜单和工具栏", "Show the target's screen on the whole screen, without menus or toolbar"};
inline constexpr Entry kMenuKeyboardGrab{"独占键盘(&K)", "Grab &Keyboard"};
inline constexpr Entry kPromptKeyboardGrab{"所有按键（包括 Alt+Tab 等组合键）都发送到目标计算机", "Send every key, Alt+Tab and the like included, to the target"};
inline constexpr Entry kMenuStatistics{"统计信息(&I)", "Stat&istics"};
inline constexpr Entry kPromptStatistics{"在画面上显示视频统计信息", "Show the video statistics over the picture"};
inline constexpr Entry kStatisticsPictures{"画面：接收 %.1f 帧/秒，显示 %.1f 帧/秒", "Pictures: %.1f/s received, %.1f/s shown"};
inline constexpr Entry kStatisticsBitRate{"码率：%.0f kbit/s", "Bit rate: %.0f kbit/s"};
// %llu takes unsigned long long. A uint64_t counter matches only on platforms where it is that
// very type, so it needs a cast to unsigned long long where the types differ.
inline constexpr Entry kStatisticsLosses{"丢弃数据包：%llu，放弃帧：%llu", "Datagrams rejected: %llu, frames given up: %llu"};
inline constexpr Entry kStatisticsDecode{"解码时间：%.2f 毫秒", "Decode time: %.2f ms"};
// p50 and p99 are two %.1f values in milliseconds: the median latency first, then the 99th
// percentile.
inline constexpr Entry kStatisticsLatency{"延迟（最后数据包至显示）：p50 %.1f 毫秒，p99 %.1f 毫秒", "Latency, last datagram to screen: p50 %.1f ms, p99 %.1f ms"};
inline constexpr Entry kMenuHelp{"帮助(&H)", "&Help"};
inline constexpr Entry kMenuLanguage{"语言(&L)", "&Language"};
// Each language is named in itself, whatever the language in use.
inline constexpr Entry kLanguageChinese{"中文", "中文"};
// Both language names stay the same whichever language is current, so a user can find their own
// language in the menu even when the interface is in the other.
inline constexpr Entry kLanguageEnglish{"English", "English"};
// SetLanguage is to be called once at start, before the first text is read. A choice made from the
// menu therefore takes effect only when the program starts again, which this text tells the user.
inline constexpr Entry kLanguageAfterRestart{"界面语言将在程序重新启动后更改。",
                                             "The new language applies when the program is started again."};
inline constexpr Entry kMenuAbout{"关于 Vantelsor(&A)...", "&About Vantelsor..."};
// The View menu's capture commands: the screenshot and the recording.
inline constexpr Entry kMenuScreenshot{"截图(&S)", "&Screenshot"};
inline constexpr Entry kMenuScreenshotSave{"保存为PNG文件(&S)...", "&Save as PNG File..."};
inline constexpr Entry kMenuScreenshotCopy{"复制到剪贴板(&C)", "&Copy to Clipboard"};
inline constexpr Entry kMenuRecordingStart{"开始录像(&R)...", "Start &Recording..."};
inline constexpr Entry kMenuRecordingStop{"停止录像(&R)", "Stop &Recording"};
inline constexpr Entry kScreenshotSaveTitle{"保存截图", "Save Screenshot"};
inline constexpr Entry kRecordingSaveTitle{"保存录像", "Save Recording"};
// Uses the same filter form as kFirmwareFilter; the patterns *.png, *.mkv and *.mp4 stay as they
// are in both columns.
inline constexpr Entry kFilterPng{"PNG 图像 (*.png)", "PNG images (*.png)"};
inline constexpr Entry kFilterMatroska{"Matroska 视频 (*.mkv)", "Matroska video (*.mkv)"};
inline constexpr Entry kFilterMp4{"MP4 视频 (*.mp4)", "MP4 video (*.mp4)"};
inline constexpr Entry kNoPictureYet{"还没有收到画面，无法截图！", "No picture has arrived from the device yet, so there is nothing to capture."};
// A file that cannot be written: the file's name, then the reason.
inline constexpr Entry kFileWriteFailed{"无法写入文件%s：%s", "Cannot write the file %s: %s"};
// Each reason ends with a full stop and fills the second %s of kFileWriteFailed, after the file's
// name in the first.
inline constexpr Entry kReasonDiskFull{"磁盘已满。", "The disk is full."};
inline constexpr Entry kReasonNoPermission{"没有写入权限。", "You are not allowed to write there."};
inline constexpr Entry kReasonNoFolder{"文件夹不存在。", "The folder does not exist."};
inline constexpr Entry kReasonReadOnly{"磁盘为只读。", "The disk is read-only."};
// The fallback reason takes the system's error number as an int; for example, 5 gives "System
// error 5.".
inline constexpr Entry kReasonOther{"系统错误%d。", "System error %d."};
inline constexpr Entry kRecordingStopped{"录像已停止。", "The recording has stopped."};
// Takes the number of frames already recorded as an int. With 120, the English reads "The 120
// frames recorded before are kept.".
inline constexpr Entry kRecordingKept{"已录下的%d帧已保存。", "The %d frames recorded before are kept."};
inline constexpr Entry kRecordingNothing{"没有收到关键帧，没有录下任何画面。", "No key frame arrived from the device, so nothing was recorded."};
// Status-bar prompts and tooltips of the commands.
inline constexpr Entry kPromptTakeControl{"获得操作权", "Take control of the target"};
inline constexpr Entry kPromptCtrlAltDel{"发送CTRL + ALT + DEL", "Send CTRL + ALT + DEL"};
inline constexpr Entry kPromptReboot{"重启设备", "Restart the device"};
inline constexpr Entry kPromptLogout{"注销", "Log out"};
inline constexpr Entry kPromptExit{"退出", "Exit"};
inline constexpr Entry kPromptDeviceInfo{"设置设备信息", "Device information"};
inline constexpr Entry kPromptNetwork{"设置网络", "Network settings"};
inline constexpr Entry kPromptUsers{"设置用户", "User accounts"};
inline constexpr Entry kPromptVideo{"设置视频", "Video settings"};
inline constexpr Entry kPromptSleep{"设置休眠时间", "Sleep time"};
inline constexpr Entry kPromptCursor{"设置光标", "Cursor"};
inline constexpr Entry kPromptLog{"查看日志", "View the log"};
inline constexpr Entry kPromptAlwaysOnTop{"总在最前", "Always on top"};
inline constexpr Entry kPromptAbout{"关于", "About"};
inline constexpr Entry kTooltipSyncPointer{"同步鼠标", "Synchronize mouse"};
inline constexpr Entry kPromptScreenshot{"保存或复制目标的完整画面", "Save or copy the target's whole picture"};
inline constexpr Entry kPromptRecording{"录下目标的画面", "Record the target's screen"};

// Login dialog.
inline constexpr Entry kLoginTitle{"登录", "Log In"};
inline constexpr Entry kLoginUser{"用户名", "User name"};
inline constexpr Entry kLoginPassword{"密码", "Password"};
inline constexpr Entry kLoginAddress{"前端设备IP地址", "Device IP address"};
inline constexpr Entry kLoginEncryption{"加密方式", "Encryption"};
inline constexpr Entry kClearUsers{"清除用户列表", "Clear User List"};
inline constexpr Entry kClearAddresses{"清除IP地址列表", "Clear Address List"};
inline constexpr Entry kButtonOk{"确定", "OK"};
inline constexpr Entry kButtonCancel{"取消", "Cancel"};
inline constexpr Entry kEncryptNone{"都不加密", "None"};
inline constexpr Entry kEncryptBoth{"都加密", "Keyboard and mouse"};
inline constexpr Entry kEncryptKeyboard{"键盘加密", "Keyboard"};
inline constexpr Entry kEncryptMouse{"鼠标加密", "Mouse"};

// Connecting dialog.
inline constexpr Entry kConnectingTitle{"连接中", "Connecting"};
inline constexpr Entry kConnectingText{"正在连接，请稍后...", "Connecting, please wait..."};

// Cursor dialog.
inline constexpr Entry kCursorTitle{"光标设置", "Cursor"};
inline constexpr Entry kCursorShown{"显示本地光标", "Show the local cursor"};
inline constexpr Entry kCursorHidden{"不显示本地光标(按CTRL+ALT+向下键退出)", "Hide the local cursor (CTRL+ALT+Down shows it again)"};

// About box. The two lines below the version and the link are this product's own.
inline constexpr Entry kAboutTitle{"关于", "About"};
inline constexpr Entry kAboutVersion{"IP KVM控制软件 1.2.1 版", "IP KVM Console 1.2.1"};
inline constexpr Entry kAboutLine1{"Vantelsor IP KVM 控制台客户端", "Vantelsor IP KVM console client"};
inline constexpr Entry kAboutLine2{"Copyright (C) Vantelsor 项目", "Copyright (C) the Vantelsor project"};
inline constexpr Entry kAboutLink{"https://vantelsor.example.org/", "https://vantelsor.example.org/"};

// Device book: the list, one entry, its popup menu and its messages.
inline constexpr Entry kDeviceListButton{"设备列表", "Devices"};
inline constexpr Entry kDeviceListTitle{"设备列表", "Devices"};
inline constexpr Entry kDeviceItemTitle{"设备项", "Device"};
inline constexpr Entry kDeviceNoteLabel{"备注", "Remark"};
inline constexpr Entry kButtonAddDevice{"添加设备", "Add Device"};
inline constexpr Entry kButtonEditDevice{"编辑设备", "Edit Device"};
inline constexpr Entry kButtonDeleteDevice{"删除设备", "Delete Device"};
inline constexpr Entry kButtonSaveDevice{"保存设备", "Save Devices"};
inline constexpr Entry kButtonChoose{"选择", "Choose"};
inline constexpr Entry kMenuAddDevice{"添加设备(&A)", "&Add Device"};
inline constexpr Entry kMenuEditDevice{"编辑设备(&E)", "&Edit Device"};
inline constexpr Entry kMenuDeleteDevice{"删除设备(&D)", "&Delete Device"};
inline constexpr Entry kMenuSaveDevice{"保存设备(&S)", "&Save Devices"};
inline constexpr Entry kDeleteDeviceQuestion{"确定删除吗?", "Delete the selected devices?"};
inline constexpr Entry kChooseOneDevice{"请选择一台设备!", "Select one device."};
inline constexpr Entry kDeviceNoteEmpty{"备注不能为空!", "Enter a remark."};

// Hyperlink label: the warning when the desktop cannot open the link's target.
inline constexpr Entry kHyperlinkOpenFailed{"Unable to open hyperlink:\n\n", "Unable to open hyperlink:\n\n"};
// Identical in both columns, like kHyperlinkOpenFailed, whose text ends in two line breaks. This
// one holds its own break after "associated".
inline constexpr Entry kHyperlinkNoApplication{"There is no application associated\nwith the given filename extension.", "There is no application associated\nwith the given filename extension."};

// Settings file key formats of the device book, formatted with the 1-based entry
// number: file keys, never shown, the same in every language.
inline constexpr const char* kDeviceKeyAddress = "IP%d";
// Each key format takes the 1-based entry number as an int: the third entry's note is stored under
// NOTE3 and its address under IP3. The keys are plain const char*, not Entry, so they never depend
// on the language.
inline constexpr const char* kDeviceKeyNote = "NOTE%d";
inline constexpr const char* kDeviceKeyUser = "USER%d";

}  // namespace vantelsor::res
