// The administration windows against a simulated device of the test's own, on
// the offscreen platform: each dialog's read when it opens, a write that the
// device then holds, its checks with their messages and the box they focus, a
// refusal or a silence of the device with the system's message, and the rights
// rule on every item of the Settings menu for both user types.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>
#include <memory>
#include <vector>

#include "LoggedInDevice.h"
#include "ModalDriver.h"
#include "BoxRecorder.h"
#include "UiTestSupport.h"
#include "TestAddress.h"
#include "net/NetSession.h"
#include "protocol/MessageTypes.h"
#include "session/ConsoleLink.h"
#include "session/LoginSequence.h"
#include "session/SessionInfo.h"
#include "sim/DeviceSim.h"
#include "ui/console/CMainFrame.h"
#include "ui/console/AdminCommands.h"
#include "ui/dialogs/KAddUserDlg.h"
#include "ui/dialogs/KDeviceInfoDlg.h"
#include "ui/dialogs/KEditUserDlg.h"
#include "ui/dialogs/KSetMouseDlg.h"
#include "ui/dialogs/KSetNetworkDlg.h"
#include "ui/dialogs/KSetSleepDlg.h"
#include "ui/dialogs/KSetUserDlg.h"
#include "ui/dialogs/KSetVideoDlg.h"
#include "ui/support/MessageBox.h"
#include "ui/widgets/CCheckEdit.h"
#include "ui/widgets/CIPAddressCtrl.h"
#include "ui/widgets/CSpinButton.h"

using namespace vantelsor;
using namespace vantelsor::ui;
using vantelsor::test::ShowWindow;
using vantelsor::test::U;
using vantelsor::test::ModalDriver;

namespace {

// Types `text` key by key into whatever box of `window` has the focus, as a
// keyboard would (the IP address box moves the focus as it goes).
void Type(QWidget* window, const QString& text) {
    // The focus widget is looked up again for every character, because the address box moves the
    // focus to its next field by itself as digits and dots arrive. Re-reading it sends each key to
    // wherever the previous key left the focus. The window itself is the fallback when nothing
    // inside it holds the focus.
    for (const QChar c : text) {
        QWidget* target = window->focusWidget() ? window->focusWidget() : window;
        QTest::keyClick(target, c.toLatin1());
    }
}

// The device's account of that name, as it holds it now.
std::optional<sim::Account> FindAccount(const sim::DeviceSim& device, const std::string& name) {
    // A linear search over the device's current account list. The match is returned as a copy
    // inside the optional, so a later change on the device does not show in a value a test already
    // holds.
    for (const auto& a : device.State().accounts) {
        if (a.name == name) return a;
    }
    // An empty optional means the device holds no account of that name. The tests use this both to
    // assert that a deleted account is gone and, after checking presence, to read the password and
    // type.
    return std::nullopt;
}

}  // namespace

// Each test function starts from a fresh simulator configuration, reply timeout and box recorder.
// Tests that talk to a device set any fault on `config_` and then call StartAndLogIn. Tests of a
// dialog's own checks build the dialog with no session at all.
class AdminDialogsTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // Qt Test runs init before every test function and before every data row. Emplacing the
    // recorder here means each row starts with no recorded boxes. Resetting `config_` and
    // `timing_` keeps one test's faults or short timeout from reaching the next.
    void init() {
        recorder_.emplace();
        config_ = sim::SimConfig{};
        timing_ = Timing{};
        // This 3000 ms wait is what the login in StartAndLogIn uses. Tests that expect silence
        // lower it to 300 only after logging in, so the login keeps the longer wait.
        timing_.replyTimeoutMs = 3000;
    }

    // The logged-in device is stopped first. The raw `device_` and `link_` pointers refer to
    // objects held by `logged_`, so they are cleared with it rather than freed here.
    void cleanup() {
        logged_.Stop();
        device_ = nullptr;
        link_ = nullptr;
        recorder_.reset();
    }

    // --- accounts -------------------------------------------------------------

    void userDialogReadsAddsEditsAndDeletes() {
        // ReadList fills one table row per device account. Rows joins column 0 (the name) and
        // column 1 (the type text) with a space, which is why the expected rows read like "admin
        // 管理员".
        StartAndLogIn("admin", "admin123");
        KSetUserDlg dialog(session(), info(), timing_);
        dialog.ReadList();
        QTableWidget* table = dialog.table();
        QCOMPARE(Rows(table), (QStringList{U("admin 管理员"), U("user 普通用户")}));
        // Edit and delete are enabled after a successful read. Compare silentDeviceTimesOut, where
        // a failed read leaves the table empty and both buttons disabled.
        QVERIFY(dialog.editButton()->isEnabled());
        QVERIFY(dialog.deleteButton()->isEnabled());

        // Add: the new account is an ordinary user, on the device and in the table.
        // One driver for the dialogs the buttons open, in order.
        ModalDriver driver;
        // Each call returns a handler for an add dialog. It fills the given name, puts the same
        // eight-character password in both password boxes (inside the 6 to 16 range that
        // addUserChecks tests) and accepts. Capturing `name` by value is enough, because every
        // caller passes a string literal.
        const auto add = [](const char* name) {
            return [name](KAddUserDlg* d) {
                d->nameEdit()->setText(QString::fromLatin1(name));
                d->passwordEdit()->setText(QStringLiteral("secret12"));
                d->confirmEdit()->setText(QStringLiteral("secret12"));
                d->accept();
            };
        };
        // The handler is queued for the next add dialog the button opens. done() then confirms
        // that it ran, so a button that opened nothing would fail here.
        driver.Then<KAddUserDlg>(add("operator1"));
        dialog.addButton()->click();
        QVERIFY(driver.done());
        // The new account appears as the last row with the ordinary user type. On the device it
        // holds the typed password and the ordinary user type.
        QCOMPARE(Rows(table).last(), U("operator1 普通用户"));
        const auto added = FindAccount(*device_, "operator1");
        QVERIFY(added);
        QCOMPARE(added->password, std::string("secret12"));
        QCOMPARE(added->type, sim::kOrdinaryUser);

        // Edit another account: no old password asked; renamed on both sides.
        table->selectRow(1);
        // This starts as true, so the check that the old password box was disabled also fails if
        // the edit handler never ran.
        bool oldPasswordEnabled = true;
        QString presetName;
        driver.Then<KEditUserDlg>([&](KEditUserDlg* d) {
            oldPasswordEnabled = d->oldPasswordEdit()->isEnabled();
            presetName = d->nameEdit()->text();
            d->nameEdit()->setText(QStringLiteral("user2"));
            d->newPasswordEdit()->setText(QStringLiteral("newpass1"));
            d->confirmEdit()->setText(QStringLiteral("newpass1"));
            d->accept();
        });
        dialog.editButton()->click();
        QVERIFY(driver.done());
        QVERIFY(!oldPasswordEnabled);
        QCOMPARE(presetName, QStringLiteral("user"));
        QCOMPARE(table->item(1, 0)->text(), QStringLiteral("user2"));
        const auto renamed = FindAccount(*device_, "user2");
        QVERIFY(renamed);
        QCOMPARE(renamed->password, std::string("newpass1"));
        // The old password field went out empty.
        const auto writes = device_->Trace();
        QVERIFY(std::any_of(writes.begin(), writes.end(), [](const sim::TraceEntry& e) {
            return e.type == msg::kUserWrite && e.bytes.size() == 74 && e.bytes[20] == 0 &&
                   e.bytes[21] == 0 &&
                   std::all_of(e.bytes.begin() + 22, e.bytes.begin() + 38,
                               [](uint8_t b) { return b == 0; });
        }));

        // A name the device has already is refused, and the table stays.
        driver.Then<KAddUserDlg>(add("user2"));
        dialog.addButton()->click();
        QCOMPARE(recorder_->boxes.size(), size_t(1));
        QCOMPARE(recorder_->boxes[0].text, U("用户名已存在！"));
        QCOMPARE(recorder_->boxes[0].caption, U("错误"));
        QCOMPARE(Rows(table).size(), 3);
        // The recorded boxes are cleared here so that the delete below can be checked as producing
        // exactly one box.
        recorder_->boxes.clear();

        // Delete after the question (OK and Cancel).
        table->selectRow(2);
        // Row 2 is operator1. The confirmation box is recorded and answered with the recorder's
        // default, and the delete goes through, as the two remaining rows and the missing account
        // show. A count of one box means no error followed the question.
        dialog.deleteButton()->click();
        QCOMPARE(recorder_->boxes.back().text, U("确定要删除用户吗？"));
        QVERIFY(recorder_->boxes.back().kind == BoxKind::kConfirm);
        QCOMPARE(Rows(table), (QStringList{U("admin 管理员"), U("user2 普通用户")}));
        QVERIFY(!FindAccount(*device_, "operator1"));
        QVERIFY(recorder_->boxes.size() == 1);

        // Declining the question sends nothing.
        const size_t writesBefore = Received(msg::kUserWrite);
        // With the answer set to false the confirmation is declined. The table keeps both rows.
        recorder_->answer = false;
        table->selectRow(1);
        dialog.deleteButton()->click();
        QCOMPARE(Rows(table).size(), 2);
        QCOMPARE(Received(msg::kUserWrite), writesBefore);
    }

    void ownAccountCannotBeDeletedAndIsEditedWithItsOldPassword() {
        StartAndLogIn("admin", "admin123");
        KSetUserDlg dialog(session(), info(), timing_);
        int renamed = 0;
        // The callback counts notifications that the session's own account was renamed. It fires
        // once for the rename to "chief" below.
        dialog.SetOwnRenamed([&] { ++renamed; });
        dialog.ReadList();
        const size_t writesBefore = Received(msg::kUserWrite);
        // Row 0 is admin, the account this session is logged in as. The Delete key on the table
        // starts the same delete as the button.
        dialog.table()->selectRow(0);
        QTest::keyClick(dialog.table(), Qt::Key_Delete);
        // The question still comes first. The refusal for the logged-in account follows it as a
        // second box, and no user write is sent.
        QCOMPARE(recorder_->boxes.size(), size_t(2));
        QCOMPARE(recorder_->boxes[0].text, U("确定要删除用户吗？"));
        QCOMPARE(recorder_->boxes[1].text, U("无法删除登陆用户！"));
        QCOMPARE(recorder_->boxes[1].caption, U("错误"));
        QCOMPARE(Received(msg::kUserWrite), writesBefore);
        QCOMPARE(dialog.table()->rowCount(), 2);

        ModalDriver edit;
        bool oldPasswordEnabled = false;
        // On the session's own account the old password box is enabled, and the dialog is given
        // the current password "admin123".
        edit.Then<KEditUserDlg>([&](KEditUserDlg* d) {
            oldPasswordEnabled = d->oldPasswordEdit()->isEnabled();
            d->nameEdit()->setText(QStringLiteral("chief"));
            d->oldPasswordEdit()->setText(QStringLiteral("admin123"));
            d->newPasswordEdit()->setText(QStringLiteral("chief123"));
            d->confirmEdit()->setText(QStringLiteral("chief123"));
            d->accept();
        });
        dialog.editButton()->click();
        QVERIFY(edit.done());
        QVERIFY(oldPasswordEnabled);
        QCOMPARE(dialog.table()->item(0, 0)->text(), QStringLiteral("chief"));
        // UserName reads the session's stored user name, so this shows that the session follows
        // the rename as well as the table and the device.
        QCOMPARE(UserName(), std::string("chief"));
        QCOMPARE(renamed, 1);
        QCOMPARE(FindAccount(*device_, "chief")->password, std::string("chief123"));
    }

    void userDialogShowsTheDevicesRefusals() {
        // This must be set before StartAndLogIn, because the simulator is started with `config_`
        // as it stands at login.
        config_.accountWriteFails = true;
        StartAndLogIn("admin", "admin123");
        KSetUserDlg dialog(session(), info(), timing_);
        dialog.ReadList();
        ModalDriver driver;
        driver.Then<KAddUserDlg>([](KAddUserDlg* d) {
            d->nameEdit()->setText(QStringLiteral("operator1"));
            d->passwordEdit()->setText(QStringLiteral("secret12"));
            d->confirmEdit()->setText(QStringLiteral("secret12"));
            d->accept();
        });
        dialog.addButton()->click();
        // The refused add reports that user information cannot be written. The table stays at two
        // rows, so it is not updated ahead of the device's answer.
        QCOMPARE(recorder_->boxes.back().text, U("用户信息无法写入！"));
        QCOMPARE(recorder_->boxes.back().caption, U("错误"));
        QCOMPARE(dialog.table()->rowCount(), 2);

        // A delete the device cannot write is reported, not passed over.
        dialog.table()->selectRow(1);
        // A refused delete gets the same message, and both rows remain.
        dialog.deleteButton()->click();
        QCOMPARE(recorder_->boxes.back().text, U("用户信息无法写入！"));
        QCOMPARE(dialog.table()->rowCount(), 2);
    }

    void silentDeviceTimesOut() {
        // Both the list read and the writes are silenced. Only the first of them, the list read,
        // is reached.
        config_.faults.silent = {msg::kUserList, msg::kUserWrite};
        StartAndLogIn("admin", "admin123");
        // The lower timeout is set after the login and before the dialog is built, so only the
        // dialog's read waits 300 ms.
        timing_.replyTimeoutMs = 300;
        KSetUserDlg dialog(session(), info(), timing_);
        dialog.ReadList();
        QCOMPARE(recorder_->boxes.size(), size_t(1));
        QCOMPARE(recorder_->boxes[0].text, U("通讯超时！"));
        QCOMPARE(recorder_->boxes[0].caption, U("错误"));
        // After the timeout the table has no rows. With nothing to select, edit and delete stay
        // disabled.
        QCOMPARE(dialog.table()->rowCount(), 0);
        QVERIFY(!dialog.editButton()->isEnabled());
        QVERIFY(!dialog.deleteButton()->isEnabled());
    }

    // The one time-out box whose caption is its message.
    void deleteTimeOutCarriesItsMessageAsCaption() {
        // Only writes are silenced here, so the list read succeeds and the delete is the request
        // that times out.
        config_.faults.silent = {msg::kUserWrite};
        StartAndLogIn("admin", "admin123");
        timing_.replyTimeoutMs = 300;
        KSetUserDlg dialog(session(), info(), timing_);
        dialog.ReadList();
        dialog.table()->selectRow(1);
        dialog.deleteButton()->click();
        // Box 0 is the delete confirmation and box 1 is the timeout. Box 1 has an error kind and
        // uses the timeout text as its caption too. The table keeps both rows.
        QCOMPARE(recorder_->boxes.size(), size_t(2));
        QCOMPARE(recorder_->boxes[1].text, U("通讯超时！"));
        QCOMPARE(recorder_->boxes[1].caption, U("通讯超时！"));
        QVERIFY(recorder_->boxes[1].kind == BoxKind::kError);
        QCOMPARE(dialog.table()->rowCount(), 2);
    }

    // The rows sit at the limits: names of 4 to 16 characters and passwords of 6 to 16. An empty
    // name or password gets its own message rather than the length message. `focus` names the box
    // that should hold the focus afterwards, and -1 marks an accepted row where it is not read.
    void addUserChecks_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");  // 0 name, 1 password
        QTest::newRow("no name") << "" << "secret12" << "secret12" << U("用户名不能为空！") << 0;
        QTest::newRow("3 characters")
            << "abc" << "secret12" << "secret12" << U("用户名长度应为4至16字符！") << 0;
        QTest::newRow("17 characters") << "abcdefghijklmnopq" << "secret12" << "secret12"
                                       << U("用户名长度应为4至16字符！") << 0;
        QTest::newRow("no password") << "abcd" << "" << "" << U("密码不能为空！") << 1;
        QTest::newRow("5 characters")
            << "abcd" << "12345" << "12345" << U("密码长度应为6至16字符！") << 1;
        QTest::newRow("17 characters password") << "abcd" << "12345678901234567"
                                                << "12345678901234567"
                                                << U("密码长度应为6至16字符！") << 1;
        // The confirmation differs only in the case of its first letter and is still refused, so
        // the comparison is case-sensitive. The focus goes to the password box, not the
        // confirmation box.
        QTest::newRow("confirmation differs in case")
            << "abcd" << "secret12" << "Secret12" << U("两次密码输入不一致！") << 1;
        // Both the name and the password are exactly 16 characters, the upper limits, and are
        // accepted.
        QTest::newRow("16 and 16") << "abcdefghijklmnop" << "1234567890123456"
                                   << "1234567890123456" << QString() << -1;
    }

    void addUserChecks() {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);
        QFETCH(int, focus);
        KAddUserDlg dialog;
        QVERIFY(ShowWindow(&dialog));
        dialog.nameEdit()->setText(name);
        dialog.passwordEdit()->setText(password);
        dialog.confirmEdit()->setText(confirmation);
        // accept() runs the dialog's checks directly, with no modal loop. On a failed check the
        // dialog stays visible instead of closing.
        dialog.accept();
        if (message.isEmpty()) {
            QVERIFY(recorder_->boxes.empty());
            // On success no box is recorded, the result is Accepted and the getters return the
            // text exactly as typed.
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(dialog.userName(), name);
            QCOMPARE(dialog.password(), password);
            return;
        }
        QCOMPARE(recorder_->boxes.size(), size_t(1));
        QCOMPARE(recorder_->boxes[0].text, message);
        QCOMPARE(recorder_->boxes[0].caption, U("错误"));
        QVERIFY(dialog.isVisible());
        CCheckEdit* box = focus == 0 ? dialog.nameEdit() : dialog.passwordEdit();
        QCOMPARE(dialog.focusWidget(), static_cast<QWidget*>(box));
        // The offending box holds the focus with its whole text selected. For the empty-text rows
        // this comparison holds trivially.
        QCOMPARE(box->selectedText(), box->text());
    }

    void editUserChecks_data() {
        QTest::addColumn<bool>("withOld");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("message");
        // With `withOld` false the old password box is disabled and its emptiness is not checked,
        // as the "another's, old left empty" row shows.
        QTest::addColumn<int>("focus");  // 0 name, 1 old, 2 new
        QTest::newRow("another's, old left empty")
            << false << "user" << "" << "secret12" << "secret12" << QString() << -1;
        QTest::newRow("name of 3") << false << "usr" << "" << "secret12" << "secret12"
                                   << U("用户名长度应为4至16字符！") << 0;
        QTest::newRow("own, old empty")
            << true << "user" << "" << "secret12" << "secret12" << U("密码不能为空！") << 1;
        QTest::newRow("own, old of 5") << true << "user" << "12345" << "secret12" << "secret12"
                                       << U("密码长度应为6至16字符！") << 1;
        QTest::newRow("new empty")
            << true << "user" << "user1234" << "" << "" << U("密码不能为空！") << 2;
        // The old password is disabled in this row, so the length check on the new password, 17
        // characters, is the one that fails. The focus goes to the new password box.
        QTest::newRow("new of 17") << false << "user" << "" << "12345678901234567"
                                   << "12345678901234567" << U("密码长度应为6至16字符！") << 2;
        QTest::newRow("confirmation differs") << true << "user" << "user1234" << "secret12"
                                              << "secret13" << U("两次密码输入不一致！") << 2;
    }

    void editUserChecks() {
        QFETCH(bool, withOld);
        QFETCH(QString, name);
        QFETCH(QString, old);
        QFETCH(QString, fresh);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);
        QFETCH(int, focus);
        KEditUserDlg dialog;
        // The setter takes the opposite sense of `withOld`. The next line confirms the enabled
        // state before anything is typed.
        dialog.SetWithoutOldPassword(!withOld);
        QCOMPARE(dialog.oldPasswordEdit()->isEnabled(), withOld);
        QVERIFY(ShowWindow(&dialog));
        dialog.SetUserName(name);
        dialog.oldPasswordEdit()->setText(old);
        dialog.newPasswordEdit()->setText(fresh);
        dialog.confirmEdit()->setText(confirmation);
        dialog.accept();
        if (message.isEmpty()) {
            QVERIFY(recorder_->boxes.empty());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            // For an accepted edit the old password is returned as typed, which is empty for
            // another user's account.
            QCOMPARE(dialog.oldPassword(), old);
            return;
        }
        QCOMPARE(recorder_->boxes.size(), size_t(1));
        QCOMPARE(recorder_->boxes[0].text, message);
        // The array is indexed by the `focus` column. Only rows with a message reach this point,
        // and each of those has a focus of 0, 1 or 2.
        CCheckEdit* boxesByField[] = {dialog.nameEdit(), dialog.oldPasswordEdit(),
                                      dialog.newPasswordEdit()};
        QCOMPARE(dialog.focusWidget(), static_cast<QWidget*>(boxesByField[focus]));
    }

    void accountBoxesTakeLettersAndDigitsOnly() {
        KAddUserDlg dialog;
        QVERIFY(ShowWindow(&dialog));
        // keyClicks sends real key events, so the box's filter applies. Underscore, hyphen and
        // space are dropped, turning "ab_c-1 Z" into "abc1Z". In the password box "@" is dropped,
        // turning "p@ss9" into "pss9".
        QTest::keyClicks(dialog.nameEdit(), QStringLiteral("ab_c-1 Z"));
        QCOMPARE(dialog.nameEdit()->text(), QStringLiteral("abc1Z"));
        QTest::keyClicks(dialog.passwordEdit(), QStringLiteral("p@ss9"));
        QCOMPARE(dialog.passwordEdit()->text(), QStringLiteral("pss9"));
        const auto hints = dialog.findChildren<QLabel*>();
        QStringList texts;
        for (const QLabel* l : hints) texts << l->text();
        // Exactly one label carries the 4 to 16 hint and exactly two carry the 6 to 16 hint.
        QCOMPARE(texts.count(U("4至16字符")), 1);
        QCOMPARE(texts.count(U("6至16字符")), 2);
    }

    // An ordinary user's Users command is the change of their own account, with
    // the old password, through the console's handler.
    void ordinaryUserChangesTheirOwnPassword() {
        StartAndLogIn("user", "user1234");
        OpenConsoleLink();
        AdminCommands commands(nullptr, session(), info(), link_, timing_);
        int renamed = 0;
        commands.SetUserRenamed([&] { ++renamed; });
        QString presetName;
        bool oldEnabled = false;
        // Each call returns a handler that records the preset name and whether the old password
        // box is enabled. It then types the given old password and a new password in both boxes.
        // The captured strings are taken by reference, and `old` is taken by value.
        const auto fill = [&](const char* old) {
            return [&, old](KEditUserDlg* d) {
                presetName = d->nameEdit()->text();
                oldEnabled = d->oldPasswordEdit()->isEnabled();
                d->oldPasswordEdit()->setText(QString::fromLatin1(old));
                d->newPasswordEdit()->setText(QStringLiteral("fresh123"));
                d->confirmEdit()->setText(QStringLiteral("fresh123"));
                d->accept();
            };
        };
        ModalDriver driver;
        // Two handlers are queued, one for each Users command: first with a wrong old password,
        // then with the right one.
        driver.Then<KEditUserDlg>(fill("wrong123")).Then<KEditUserDlg>(fill("user1234"));
        commands.Users();
        QCOMPARE(presetName, QStringLiteral("user"));
        QVERIFY(oldEnabled);
        QCOMPARE(recorder_->boxes.size(), size_t(1));
        // The wrong old password gives one box and leaves the device's password unchanged. The
        // second command adds no box and stores the new password.
        QCOMPARE(recorder_->boxes[0].text, U("旧密码输入错误！"));
        QCOMPARE(FindAccount(*device_, "user")->password, std::string("user1234"));
        commands.Users();
        QCOMPARE(recorder_->boxes.size(), size_t(1));
        QCOMPARE(FindAccount(*device_, "user")->password, std::string("fresh123"));
        // The rename callback fires once, for the successful change, even though the name stays
        // "user".
        QCOMPARE(renamed, 1);
        QVERIFY(driver.done());
    }

    // --- network --------------------------------------------------------------

    void networkDialogReadsAndWrites() {
        StartAndLogIn("admin", "admin123");
        KSetNetworkDlg dialog(session(), timing_);
        dialog.Read();
        QVERIFY(recorder_->boxes.empty());
        QCOMPARE(dialog.macEdit()->text(), QStringLiteral("00-1A-2B-3C-4D-5E"));
        QVERIFY(dialog.macEdit()->isReadOnly());
        QCOMPARE(dialog.ipBox()->Address(), std::optional<uint32_t>(0xC0A80164));
        QCOMPARE(dialog.maskBox()->Address(), std::optional<uint32_t>(0xFFFFFF00));
        QCOMPARE(dialog.gatewayBox()->Address(), std::optional<uint32_t>(0xC0A80101));
        QCOMPARE(dialog.tcpPortEdit()->text(), QStringLiteral("5552"));
        QCOMPARE(dialog.udpPortEdit()->text(), QStringLiteral("5553"));

        QVERIFY(ShowWindow(&dialog));
        dialog.ipBox()->Clear();
        dialog.ipBox()->setFocus();
        // The address is typed key by key from the first field, so the box's own field advancing
        // on dots is exercised. The mask is set directly instead.
        Type(&dialog, QStringLiteral("10.20.30.40"));
        dialog.maskBox()->SetAddress(0xFFFF0000);
        dialog.applyButton()->click();
        QVERIFY(recorder_->boxes.empty());
        const network::NetworkConfig held = device_->State().network;
        QCOMPARE(held.ipAddress, 0x0A141E28u);
        QCOMPARE(held.subnetMask, 0xFFFF0000u);
        // The MAC and the ports go back exactly as they were read.
        QCOMPARE(held.mac, (std::array<uint8_t, 6>{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}));
        QCOMPARE(held.tcpPort, uint16_t(5552));

        // 刷新 reads again: what was typed since gives way to the device's values.
        dialog.gatewayBox()->Clear();
        // Refresh reads from the device again, so the cleared gateway shows the device's value
        // once more.
        dialog.refreshButton()->click();
        QCOMPARE(dialog.gatewayBox()->Address(), std::optional<uint32_t>(0xC0A80101));
    }

    void networkChecks_data() {
        QTest::addColumn<QString>("mac");
        QTest::addColumn<QString>("ip");  // four fields joined by ".", "" blank
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("gateway");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");  // 0 MAC (text selected), 1 IP, 2 mask, 3 gateway
        const QString mac = QStringLiteral("00-1A-2B-3C-4D-5E");
        const QString ip = QStringLiteral("192.168.1.100");
        const QString mask = QStringLiteral("255.255.255.0");
        const QString gw = QStringLiteral("192.168.1.1");
        // The MAC must be hexadecimal pairs joined by hyphens. A "G" and the colon-joined form
        // both fail, with the bare error text as the message.
        QTest::newRow("MAC empty") << "" << ip << mask << gw << U("MAC地址不能为空！") << 0;
        QTest::newRow("MAC not hexadecimal")
            << "00-1A-2B-3C-4D-5G" << ip << mask << gw << U("错误") << 0;
        QTest::newRow("MAC joined by colons")
            << "00:1A:2B:3C:4D:5E" << ip << mask << gw << U("错误") << 0;
        QTest::newRow("IP blank") << mac << "..." << mask << gw << U("IP地址不能为空！") << 1;
        QTest::newRow("mask blank") << mac << ip << "..." << gw << U("子网掩码不能为空！") << 2;
        // A mask must be ones from the top bit down with no gap. A gap, ones starting at the
        // bottom, and all zeros are each refused. All ones is accepted.
        QTest::newRow("mask with a gap")
            << mac << ip << "255.0.255.0" << gw << U("非法的子网掩码！") << 2;
        QTest::newRow("mask from the bottom")
            << mac << ip << "0.255.255.255" << gw << U("非法的子网掩码！") << 2;
        QTest::newRow("mask zero") << mac << ip << "0.0.0.0" << gw << U("非法的子网掩码！") << 2;
        QTest::newRow("gateway blank") << mac << ip << mask << "..." << U("网关不能为空！") << 3;
        // Partly filled is not blank: the empty fields read as 0.
        QTest::newRow("IP partly filled") << mac << "10..." << mask << gw << QString() << -1;
        QTest::newRow("all ones mask") << mac << ip << "255.255.255.255" << gw << QString() << -1;
    }

    void networkChecks() {
        QFETCH(QString, mac);
        QFETCH(QString, ip);
        QFETCH(QString, mask);
        QFETCH(QString, gateway);
        QFETCH(QString, message);
        QFETCH(int, focus);
        StartAndLogIn("admin", "admin123");
        KSetNetworkDlg dialog(session(), timing_);
        // Reading first gives every box the device's values, so only the field under test is
        // wrong. A failure can then be pinned on that field alone.
        dialog.Read();
        QVERIFY(ShowWindow(&dialog));
        dialog.macEdit()->setText(mac);
        Fill(dialog.ipBox(), ip);
        Fill(dialog.maskBox(), mask);
        Fill(dialog.gatewayBox(), gateway);
        // The count includes the read's own network message. A passing row must add exactly one
        // more, and a failing row none.
        const size_t writesBefore = Received(msg::kNetworkSettings);
        dialog.applyButton()->click();
        if (message.isEmpty()) {
            QVERIFY(recorder_->boxes.empty());
            QCOMPARE(Received(msg::kNetworkSettings), writesBefore + 1);
            return;
        }
        QCOMPARE(recorder_->boxes.size(), size_t(1));
        QCOMPARE(recorder_->boxes[0].text, message);
        QCOMPARE(recorder_->boxes[0].caption, U("错误"));
        QCOMPARE(Received(msg::kNetworkSettings), writesBefore);
        // An address box takes the focus at its first field. A MAC error also selects the whole
        // MAC text.
        QWidget* expected[] = {dialog.macEdit(), dialog.ipBox()->field(0),
                               dialog.maskBox()->field(0), dialog.gatewayBox()->field(0)};
        QCOMPARE(dialog.focusWidget(), expected[focus]);
        if (focus == 0) QCOMPARE(dialog.macEdit()->selectedText(), mac);
    }

    // Without an answer the boxes stay empty (nothing is shown that the device
    // did not send), and 应用 stops at the first check.
    void networkDialogWithoutAnswer() {
        config_.faults.silent = {msg::kNetworkSettings};
        StartAndLogIn("admin", "admin123");
        timing_.replyTimeoutMs = 300;
        KSetNetworkDlg dialog(session(), timing_);
        dialog.Read();
        QCOMPARE(recorder_->boxes.size(), size_t(1));
        QCOMPARE(recorder_->boxes[0].text, U("通讯超时！"));
        // After the timeout the MAC, address and port boxes show nothing, rather than any
        // placeholder value.
        QVERIFY(dialog.macEdit()->text().isEmpty());
        QVERIFY(dialog.ipBox()->IsBlank());
        QVERIFY(dialog.tcpPortEdit()->text().isEmpty());
        // The checks run in order, so applying with every box empty stops at the MAC, the first
        // check. The last recorded box is the empty-MAC message.
        dialog.applyButton()->click();
        QCOMPARE(recorder_->boxes.back().text, U("MAC地址不能为空！"));
    }

    void addressBoxTyping() {
        CIPAddressCtrl box;
        QVERIFY(ShowWindow(&box));
        box.setFocus();
        QVERIFY(box.IsBlank());
        // An untouched box is blank, and a blank box gives no address at all rather than 0.
        QCOMPARE(box.Address(), std::nullopt);
        // Three digits move on by themselves, a dot moves on, 300 becomes 255.
        Type(&box, QStringLiteral("192168.1.300"));
        QCOMPARE(box.field(0)->text(), QStringLiteral("192"));
        QCOMPARE(box.field(1)->text(), QStringLiteral("168"));
        QCOMPARE(box.field(2)->text(), QStringLiteral("1"));
        QCOMPARE(box.field(3)->text(), QStringLiteral("255"));
        QCOMPARE(box.Address(), std::optional<uint32_t>(0xC0A801FF));
        // Letters are refused; Backspace in an empty field goes back.
        box.field(3)->clear();
        box.field(3)->setFocus();
        Type(&box, QStringLiteral("x"));
        QVERIFY(box.field(3)->text().isEmpty());
        // Backspace in the empty last field moves the focus back to field 2. That leaves three
        // filled fields.
        QTest::keyClick(box.field(3), Qt::Key_Backspace);
        QCOMPARE(box.focusWidget(), static_cast<QWidget*>(box.field(2)));
        QCOMPARE(box.FilledFields(), 3);
        box.Clear();
        box.field(1)->setText(QStringLiteral("5"));
        // Empty fields count as 0 once any field is filled. Field 1 is the second byte from the
        // top, so 5 there gives 0x00050000.
        QCOMPARE(box.Address(), std::optional<uint32_t>(0x00050000));
    }

    // --- video ----------------------------------------------------------------

    void videoDialogReadsAndWrites() {
        StartAndLogIn("admin", "admin123");
        // The device's settings are taken before Read, so the dialog's initial choices can be
        // checked against them.
        const VideoRate before = device_->VideoSettings();
        KSetVideoDlg dialog(session(), timing_);
        dialog.Read();
        QVERIFY(recorder_->boxes.empty());
        QCOMPARE(dialog.bitRateLabel()->text(), U("码率 (10~2048)"));
        QCOMPARE(dialog.frameRateBox()->count(), 6);
        QCOMPARE(dialog.frameRateBox()->itemText(0), U("5帧/秒"));
        // Each frame-rate entry stores its rate as item data, which is compared here with the
        // device's value.
        QCOMPARE(dialog.frameRateBox()->currentData().toInt(), int(before.frameRate));
        QCOMPARE(dialog.bitRateEdit()->text(), QString::number(before.bitRate));

        // Index 2 is the 15 per second entry, as the stored VideoRate of 15 and 2048 shows.
        dialog.frameRateBox()->setCurrentIndex(2);
        dialog.bitRateEdit()->setText(QStringLiteral("2048"));
        dialog.applyButton()->click();
        QVERIFY(recorder_->boxes.empty());
        QCOMPARE(device_->VideoSettings(), (VideoRate{15, 2048}));
        // The arrows stay within the range.
        dialog.bitRateSpin()->upButton()->click();
        QCOMPARE(dialog.bitRateEdit()->text(), QStringLiteral("2048"));
        dialog.bitRateEdit()->setText(QStringLiteral("10"));
        QTest::keyClick(dialog.bitRateEdit(), Qt::Key_Down);
        QCOMPARE(dialog.bitRateEdit()->text(), QStringLiteral("10"));
        QTest::keyClick(dialog.bitRateEdit(), Qt::Key_Up);
        QCOMPARE(dialog.bitRateEdit()->text(), QStringLiteral("11"));
    }

    void videoRefusalAndSilence() {
        // The simulated device accepts at most 20 frames per second, so choosing 30 is refused by
        // the device rather than by the dialog's checks.
        config_.maxFrameRate = 20;
        StartAndLogIn("admin", "admin123");
        {
            KSetVideoDlg dialog(session(), timing_);
            dialog.Read();
            dialog.frameRateBox()->setCurrentIndex(5);  // 30 per second: above the device's 20
            dialog.applyButton()->click();
            QCOMPARE(recorder_->boxes.size(), size_t(1));
            QCOMPARE(recorder_->boxes[0].text, U("视频设置失败！"));
            QCOMPARE(recorder_->boxes[0].caption, U("错误"));
        }
        // The first dialog is destroyed with its scope before the device stops. The simulator then
        // restarts with a silent video reply, because `config_` is read again by StartAndLogIn.
        device_->Stop();
        config_.faults.silent = {msg::kVideoSettings};
        StartAndLogIn("admin", "admin123");
        timing_.replyTimeoutMs = 300;
        KSetVideoDlg dialog(session(), timing_);
        dialog.Read();
        QCOMPARE(recorder_->boxes.back().text, U("通讯超时！"));
        // Without an answer the dialog shows its first frame rate and a bit rate of 10, not values
        // from the device.
        QCOMPARE(dialog.frameRateBox()->currentText(), U("5帧/秒"));
        QCOMPARE(dialog.bitRateEdit()->text(), QStringLiteral("10"));
    }

    // The number boxes of the video and sleep dialogs: a value outside the range,
    // an empty box or a number too long to convert is refused before anything is
    // sent, with its message, the box focused and its text selected.
    void numberChecks_data() {
        QTest::addColumn<bool>("video");  // else the sleep time
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString bitRate = U("码率值应在10至2048之间！");
        // 9 and 2049 sit just outside 10 to 2048. A 23-digit number also gets the range message
        // rather than the integer message. Only an empty box asks for an integer.
        QTest::newRow("bit rate 9") << true << "9" << bitRate;
        QTest::newRow("bit rate 2049") << true << "2049" << bitRate;
        QTest::newRow("bit rate too long") << true << "99999999999999999999999" << bitRate;
        QTest::newRow("bit rate empty") << true << "" << U("请输入一个整数。");
        QTest::newRow("bit rate 10") << true << "10" << QString();
        QTest::newRow("sleep 256") << false << "256" << U("休眠时间为0至255分钟！");
        QTest::newRow("sleep empty") << false << "" << U("请输入一个整数。");
        // 0 and 255 are both ends of the sleep range, and both are accepted.
        QTest::newRow("sleep 0") << false << "0" << QString();
        QTest::newRow("sleep 255") << false << "255" << QString();
    }

    void numberChecks() {
        QFETCH(bool, video);
        QFETCH(QString, text);
        QFETCH(QString, message);
        StartAndLogIn("admin", "admin123");
        // Both dialog types are created with new and owned through the QDialog base, so a single
        // body drives either one. `box` and `apply` point into whichever dialog was made.
        std::unique_ptr<QDialog> dialog;
        QLineEdit* box = nullptr;
        QPushButton* apply = nullptr;
        if (video) {
            auto* d = new KSetVideoDlg(session(), timing_);
            d->Read();
            box = d->bitRateEdit();
            apply = d->applyButton();
            dialog.reset(d);
        } else {
            auto* d = new KSetSleepDlg(session(), timing_);
            d->Read();
            box = d->minutesEdit();
            apply = d->applyButton();
            dialog.reset(d);
        }
        // Counting this message type before and after the click shows whether the dialog sent
        // anything.
        const uint8_t type = video ? msg::kVideoSettings : msg::kSleepTime;
        // This reads the device's current bit rate or sleep minutes. On success it must equal the
        // typed text as an integer, so "10" gives a bit rate of 10 and "0" gives a sleep time of
        // 0.
        const auto held = [&] {
            return video ? int(device_->VideoSettings().bitRate)
                         : int(device_->State().sleepMinutes);
        };
        QVERIFY(ShowWindow(dialog.get()));
        box->setText(text);
        const size_t before = Received(type);
        apply->click();
        if (message.isEmpty()) {
            QVERIFY(recorder_->boxes.empty());
            QCOMPARE(held(), text.toInt());
            return;
        }
        QCOMPARE(recorder_->boxes.size(), size_t(1));
        QCOMPARE(recorder_->boxes[0].text, message);
        QCOMPARE(recorder_->boxes[0].caption, U("错误"));
        // A refused value sends nothing, focuses the box and selects all of its text.
        QCOMPARE(Received(type), before);
        QCOMPARE(dialog->focusWidget(), static_cast<QWidget*>(box));
        QCOMPARE(box->selectedText(), text);
    }

    // --- sleep time -----------------------------------------------------------

    void sleepDialogReadsAndWrites() {
        StartAndLogIn("admin", "admin123");
        {
            KSetSleepDlg dialog(session(), timing_);
            dialog.Read();
            // The simulator starts with a sleep time of 0, which the dialog's note describes as no
            // sleep.
            QCOMPARE(dialog.minutesEdit()->text(), QStringLiteral("0"));
            const auto labels = dialog.findChildren<QLabel*>();
            QStringList texts;
            for (const QLabel* l : labels) texts << l->text();
            QVERIFY(texts.contains(U("休眠时间应在0至255分钟之间!")));
            QVERIFY(texts.contains(U("注：若设置为0，则不休眠！")));
            dialog.minutesEdit()->setText(QStringLiteral("30"));
            dialog.applyButton()->click();
            QVERIFY(recorder_->boxes.empty());
            QCOMPARE(device_->State().sleepMinutes, uint8_t(30));
        }
        // Opened again, it shows what the device now has.
        KSetSleepDlg dialog(session(), timing_);
        dialog.Read();
        QCOMPARE(dialog.minutesEdit()->text(), QStringLiteral("30"));
        dialog.minutesEdit()->setText(QStringLiteral("255"));
        // At 255, the top of the range, the up button leaves the value unchanged.
        dialog.minutesSpin()->upButton()->click();
        QCOMPARE(dialog.minutesEdit()->text(), QStringLiteral("255"));
    }

    void sleepRefusalAndSilence() {
        // The simulator refuses every sleep write, so the valid value 15 still ends in the
        // sleep-time error box.
        config_.sleepRefused = true;
        StartAndLogIn("admin", "admin123");
        {
            KSetSleepDlg dialog(session(), timing_);
            dialog.Read();
            dialog.minutesEdit()->setText(QStringLiteral("15"));
            dialog.applyButton()->click();
            QCOMPARE(recorder_->boxes.size(), size_t(1));
            QCOMPARE(recorder_->boxes[0].text, U("设置休眠时间错误！"));
        }
        device_->Stop();
        config_.faults.silent = {msg::kSleepTime};
        StartAndLogIn("admin", "admin123");
        timing_.replyTimeoutMs = 300;
        KSetSleepDlg dialog(session(), timing_);
        dialog.Read();
        QCOMPARE(recorder_->boxes.back().text, U("通讯超时！"));
        // With no reply the minutes box shows 0.
        QCOMPARE(dialog.minutesEdit()->text(), QStringLiteral("0"));
    }

    // --- device information ---------------------------------------------------

    void deviceInformationReadsAndRenames() {
        // An ordinary user, not only the admin, can open and rename the device information.
        StartAndLogIn("user", "user1234");  // any user may
        OpenConsoleLink();
        AdminCommands commands(nullptr, session(), info(), link_, timing_);
        QString uid, name, version;
        ModalDriver driver;
        // The handler reads the three preset texts, checks that the identifier and version boxes
        // are read-only, then sets an eight-character name within the 6 to 16 limit and accepts.
        driver.Then<KDeviceInfoDlg>([&](KDeviceInfoDlg* d) {
            uid = d->uidEdit()->text();
            name = d->nameEdit()->text();
            version = d->versionEdit()->text();
            QVERIFY(d->uidEdit()->isReadOnly());
            QVERIFY(d->versionEdit()->isReadOnly());
            d->nameEdit()->setText(QStringLiteral("rack7kvm"));
            d->accept();
        });
        commands.DeviceInformation();
        QVERIFY(driver.done());
        QVERIFY(recorder_->boxes.empty());
        QCOMPARE(uid, QStringLiteral("VTS2013A00000001"));
        QCOMPARE(name, QStringLiteral("vantelsor"));
        QCOMPARE(version, QStringLiteral("1.2"));
        QCOMPARE(device_->State().name, std::string("rack7kvm"));
    }

    void deviceNameChecks_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        // "kvm01" and "kvm001" bracket the six-character minimum. The 16 and 17 character rows
        // bracket the maximum.
        QTest::newRow("5") << "kvm01" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("17") << "abcdefghijklmnopq" << false;
        QTest::newRow("6") << "kvm001" << true;
        QTest::newRow("16") << "abcdefghijklmnop" << true;
    }

    void deviceNameChecks() {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        KDeviceInfoDlg dialog;
        dialog.SetTexts(QStringLiteral("VTS2013A00000001"), name, QStringLiteral("1.2"));
        QVERIFY(ShowWindow(&dialog));
        // With no modal loop, accept() only runs the check. A refused name leaves the result
        // Rejected.
        dialog.accept();
        QCOMPARE(dialog.result(), int(accepted ? QDialog::Accepted : QDialog::Rejected));
        if (accepted) {
            QVERIFY(recorder_->boxes.empty());
            return;
        }
        QCOMPARE(recorder_->boxes.size(), size_t(1));
        QCOMPARE(recorder_->boxes[0].text, U("设备名称长度应为6至16字符！"));
        QCOMPARE(dialog.focusWidget(), static_cast<QWidget*>(dialog.nameEdit()));
        // The caret at the end, nothing selected.
        QCOMPARE(dialog.nameEdit()->cursorPosition(), int(name.size()));
        QVERIFY(!dialog.nameEdit()->hasSelectedText());
    }

    void deviceInformationWithoutVersionOpensNothing() {
        // With the firmware version read silenced, the command shows the timeout box and stops.
        // The driver's count of unexpected dialogs staying 0 is how the test shows no information
        // dialog came up.
        config_.faults.silent = {msg::kFirmwareVersion};
        StartAndLogIn("admin", "admin123");
        timing_.replyTimeoutMs = 300;
        OpenConsoleLink();
        AdminCommands commands(nullptr, session(), info(), link_, timing_);
        ModalDriver driver;
        commands.DeviceInformation();
        QCOMPARE(recorder_->boxes.size(), size_t(1));
        QCOMPARE(recorder_->boxes[0].text, U("通讯超时！"));
        QCOMPARE(driver.unexpected, 0);
    }

    // --- the menus' commands ---------------------------------------------------

    // Tab walks the controls in the order they are laid out; an address box is
    // one stop, at its first field.
    void tabOrderFollowsTheControls() {
        StartAndLogIn("admin", "admin123");
        KSetNetworkDlg network(session(), timing_);
        // Eight Tab presses from the MAC box visit each address box once, at its first field, then
        // the ports, the refresh and apply buttons and the close button.
        QCOMPARE(TabChain(&network, network.macEdit(), 8),
                 (QList<QWidget*>{network.ipBox()->field(0), network.maskBox()->field(0),
                                  network.gatewayBox()->field(0), network.tcpPortEdit(),
                                  network.udpPortEdit(), network.refreshButton(),
                                  network.applyButton(), ButtonNamed(&network, "关闭")}));
        KSetUserDlg users(session(), info(), timing_);
        users.ReadList();
        QCOMPARE(TabChain(&users, users.table(), 4),
                 (QList<QWidget*>{users.addButton(), users.editButton(), users.deleteButton(),
                                  ButtonNamed(&users, "关闭")}));
        KEditUserDlg edit;
        edit.SetWithoutOldPassword(false);
        // With the old password enabled the order is name, old password, new password and
        // confirmation.
        QCOMPARE(TabChain(&edit, edit.nameEdit(), 3),
                 (QList<QWidget*>{edit.oldPasswordEdit(), edit.newPasswordEdit(),
                                  edit.confirmEdit()}));
        KSetVideoDlg video(session(), timing_);
        // From the frame-rate box, Tab goes to the bit-rate box and then straight to apply, so the
        // arrow buttons are not stops.
        QCOMPARE(TabChain(&video, video.frameRateBox(), 2),
                 (QList<QWidget*>{video.bitRateEdit(), video.applyButton()}));
    }

    void menuItemsInOrder() {
        StartAndLogIn("admin", "admin123");
        CMainFrame frame(session(), info(), nullptr, MakeViewTiming());
        // Index 1 of the menu bar is the Settings menu and index 2 is the View menu. Separators
        // are written as "-", so the expected list fixes their places as well.
        QMenu* settings = frame.menuBar()->actions().at(1)->menu();
        QStringList items;
        for (QAction* a : settings->actions()) {
            items << (a->isSeparator() ? QStringLiteral("-") : a->text());
        }
        QCOMPARE(items, (QStringList{U("设备信息(&D)"), U("网络(&N)"), U("用户(&U)"), U("视频(&V)"),
                                     U("休眠时间(&T)"), U("光标(&C)"), QStringLiteral("-"),
                                     U("同步鼠标(&S)"), QStringLiteral("-"), U("固件升级(&P)")}));
        QMenu* view = frame.menuBar()->actions().at(2)->menu();
        QCOMPARE(view->actions().at(0)->text(), U("日志(&L)"));
        QVERIFY(view->actions().at(1)->isSeparator());
        // Items are also looked up by their action names, which are the same names the rights test
        // triggers.
        QCOMPARE(frame.action("log")->statusTip(), U("查看日志"));
        QCOMPARE(frame.action("network")->statusTip(), U("设置网络"));
        QCOMPARE(frame.action("users")->statusTip(), U("设置用户"));
        QCOMPARE(frame.action("video")->statusTip(), U("设置视频"));
        QCOMPARE(frame.action("sleep")->statusTip(), U("设置休眠时间"));
        QCOMPARE(frame.action("deviceInfo")->statusTip(), U("设置设备信息"));
    }

    void rightsOnEveryAdministrationItem_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("dialog");  // class of the dialog that opens, "" none
        // Each item becomes one row named after the user and the item. The dialog column holds the
        // class name that the meta-object reports, with its namespace.
        const auto rows = [](const char* user, const char* password,
                             std::vector<std::pair<const char*, const char*>> items) {
            for (const auto& [item, dialog] : items) {
                QTest::newRow(QStringLiteral("%1 %2")
                                  .arg(QLatin1String(user), QLatin1String(item))
                                  .toLatin1()
                                  .constData())
                    << QString::fromLatin1(user) << QString::fromLatin1(password)
                    << QString::fromLatin1(item) << QString::fromLatin1(dialog);
            }
        };
        rows("admin", "admin123",
             {{"deviceInfo", "vantelsor::ui::KDeviceInfoDlg"},
              {"network", "vantelsor::ui::KSetNetworkDlg"},
              {"users", "vantelsor::ui::KSetUserDlg"},
              {"video", "vantelsor::ui::KSetVideoDlg"},
              {"sleep", "vantelsor::ui::KSetSleepDlg"},
              {"cursor", "vantelsor::ui::KSetMouseDlg"},
              {"firmware", "vantelsor::ui::KUpdateFirmwareDlg"},
              {"log", "vantelsor::ui::KLogDlg"}});
        // For an ordinary user, four items are refused. Users opens the edit dialog for their own
        // account instead of the account list.
        rows("user", "user1234",
             {{"deviceInfo", "vantelsor::ui::KDeviceInfoDlg"},
              {"network", ""},
              {"users", "vantelsor::ui::KEditUserDlg"},
              {"video", ""},
              {"sleep", ""},
              {"cursor", "vantelsor::ui::KSetMouseDlg"},
              {"firmware", ""},
              {"log", "vantelsor::ui::KLogDlg"}});
    }

    void rightsOnEveryAdministrationItem() {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, item);
        QFETCH(QString, dialog);
        StartAndLogIn(user.toStdString(), password.toStdString());
        CMainFrame frame(session(), info(), nullptr, MakeViewTiming());
        frame.view()->Start();
        QString opened;
        // trigger() does not return while a modal dialog runs. This 10 ms timer fires inside that
        // dialog's event loop, records which class opened, checks the edit dialog's preset and
        // then rejects it, which lets trigger() return.
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            opened = QString::fromLatin1(d->metaObject()->className());
            if (auto* edit = qobject_cast<KEditUserDlg*>(d)) {
                // The own account, preset, with its old password asked for.
                QCOMPARE(edit->nameEdit()->text(), user);
                QVERIFY(edit->oldPasswordEdit()->isEnabled());
            }
            d->reject();
        });
        poll.start(10);
        frame.action(item.toLatin1().constData())->trigger();
        poll.stop();
        // An empty `opened` means no modal dialog appeared while the item ran. That must match the
        // rows whose dialog column is empty.
        QCOMPARE(opened, dialog);
        if (dialog.isEmpty()) {
            QCOMPARE(recorder_->boxes.size(), size_t(1));
            // A refused item shows a single information-kind box instead.
            QCOMPARE(recorder_->boxes[0].text, U("普通用户无法设置，请联系管理员！"));
            QCOMPARE(recorder_->boxes[0].caption, U("信息"));
            QVERIFY(recorder_->boxes[0].kind == BoxKind::kInformation);
        } else {
            QVERIFY(recorder_->boxes.empty());
        }
        frame.view()->Stop();
    }

  private:
    void StartAndLogIn(const std::string& user, const std::string& password) {
        // The simulator starts with `config_` as it is at this call, so any fault must be set
        // beforehand. An empty error string means the start and the login both succeeded.
        const std::string error = logged_.Start(config_, user, password, timing_);
        QVERIFY2(error.empty(), error.c_str());
        // `device_` points at the simulator inside `logged_`, not at a separate copy.
        device_ = &logged_.device();
    }

    // Only the tests that build AdminCommands open this link.
    void OpenConsoleLink() { link_ = logged_.OpenConsoleLink(); }

    // The frame's view timing carries the test's current reply timeout.
    ViewTiming MakeViewTiming() const {
        ViewTiming t;
        t.session = timing_;
        return t;
    }

    NetSession& session() { return logged_.session(); }
    SessionInfo* info() { return logged_.info(); }
    std::string UserName() {
        const SessionInfo* i = info();
        // The name is built from exactly `userNameLength` bytes of the session's buffer.
        return std::string(reinterpret_cast<const char*>(i->userName.data()), i->userNameLength);
    }
    // The number of messages of this type the device has received so far. Tests compare it before
    // and after an action.
    size_t Received(uint8_t type) const { return logged_.Received(type); }

    static QStringList Rows(const QTableWidget* table) {
        QStringList rows;
        for (int r = 0; r < table->rowCount(); ++r) {
            rows << table->item(r, 0)->text() + QLatin1Char(' ') + table->item(r, 1)->text();
        }
        return rows;
    }

    // Where the focus goes on each of `count` presses of Tab from `start`.
    static QList<QWidget*> TabChain(QWidget* window, QWidget* start, int count) {
        // `start` itself is not in the result. Each press goes to whatever holds the focus at that
        // moment, and the widget focused after it is appended.
        start->setFocus(Qt::OtherFocusReason);
        QList<QWidget*> chain;
        for (int i = 0; i < count; ++i) {
            QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
            chain << window->focusWidget();
        }
        return chain;
    }

    static QWidget* ButtonNamed(QWidget* window, const char* text) {
        for (auto* b : window->findChildren<QPushButton*>()) {
            // A button is matched on its whole text. A nullptr when nothing matches makes the list
            // comparison fail.
            if (b->text() == U(text)) return b;
        }
        return nullptr;
    }

    // "a.b.c.d" into the four fields; an empty part leaves its field empty.
    static void Fill(CIPAddressCtrl* box, const QString& address) {
        // QStringList::value gives an empty string for an index past the end, so a short address
        // leaves the remaining fields empty. "..." splits into four empty parts, which blanks the
        // box.
        const QStringList parts = address.split(QLatin1Char('.'));
        for (int i = 0; i < CIPAddressCtrl::kFields; ++i) box->field(i)->setText(parts.value(i));
    }

    sim::SimConfig config_;
    Timing timing_;
    test::LoggedInDevice logged_;
    // This is set by StartAndLogIn. It stays null in tests that never start a device.
    sim::DeviceSim* device_ = nullptr;  // the logged-in device's
    ConsoleLink* link_ = nullptr;       // opened on request
    // Held in an optional so that init and cleanup can create and destroy it around each test.
    std::optional<test::BoxRecorder> recorder_;
};

// QTEST_MAIN builds the application object that the dialogs need and runs each private slot as a
// test, with its data rows.
QTEST_MAIN(AdminDialogsTest)
#include "AdminDialogsTest.moc"
