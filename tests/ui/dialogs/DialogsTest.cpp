// The dialogs' logic on the offscreen platform: the login dialog's validation
// with its messages and focus, the character filters, the encryption modes,
// the recent lists, the connecting dialog, the cursor dialog, the rights check and
// the message boxes.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <vector>

#include "BoxRecorder.h"
#include "TestAddress.h"
#include "UiTestSupport.h"
#include "protocol/MessageTypes.h"
#include "session/LoginSequence.h"
#include "settings/SettingsStore.h"
#include "ui/console/RightsCheck.h"
#include "ui/dialogs/KConnectingDlg.h"
#include "ui/dialogs/KLoginDlg.h"
#include "ui/dialogs/KSetMouseDlg.h"
#include "ui/support/MessageBox.h"
#include "ui/support/Translations.h"
#include "ui/widgets/CCheckComboBox.h"
#include "ui/widgets/CCheckEdit.h"

using namespace vantelsor;
using namespace vantelsor::ui;

namespace vantelsor::test {
namespace {

// Shows an edit that admits the letters a..z; false when it never shows.
bool ShowLetterEdit(CCheckEdit* edit) {
    // Admits the characters from 'a' to 'z', then waits for the window, so key and input-method
    // events reach a mapped widget. qWaitForWindowExposed gives false once its timeout passes.
    edit->AddRange(u'a', u'z');
    edit->show();
    return QTest::qWaitForWindowExposed(edit);
}

// A listener on the control port of `address`. With `hung`, its queue is full, so
// a further connect neither completes nor fails: it waits.
class Listener {
  public:
    // Binds a TCP socket to `address` on the control port. ok_ is true only when both bind and
    // listen succeed. A failed socket() leaves fd_ at -1, and bind then fails too, so ok() also
    // reports that.
    Listener(uint32_t address, bool hung) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // Successive data rows bind the same port again while earlier connections may still
        // linger, and SO_REUSEADDR lets that bind succeed.
        const int on = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        // The same endpoint serves the bind and every filler connect, so the fillers land in this
        // listener's own queue.
        const sockaddr_in at = Endpoint(address);
        // A backlog of 8 leaves room for the dialog's connect in the accepting case. With `hung`,
        // a backlog of 0 lets the fillers below take up the queue.
        ok_ = ::bind(fd_, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0 &&
              ::listen(fd_, hung ? 0 : 8) == 0;
        // A backlog of 0 still queues one connection; a few more leave no doubt.
        for (int i = 0; hung && i < 4; ++i) {
            // Each filler is non-blocking, so connect returns at once instead of stalling the
            // constructor when the queue is full. Its result is ignored because later fillers are
            // expected to stay pending.
            const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(c, reinterpret_cast<const sockaddr*>(&at), sizeof at);
            // The fillers stay open until the destructor. Closing one would free a queue slot and
            // let the dialog's connect go through.
            fillers_.push_back(c);
        }
        if (hung) QThread::msleep(200);  // the queued handshakes complete
    }
    // Closes the fillers first, then the listening socket. This ends both the queued and the
    // pending handshakes.
    ~Listener() {
        for (int c : fillers_) ::close(c);
        ::close(fd_);
    }
    bool ok() const { return ok_; }

    static sockaddr_in Endpoint(uint32_t address) {
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(msg::kControlPort);
        at.sin_addr.s_addr = htonl(address);
        return at;
    }

  private:
    // Stays -1 until socket() runs in the constructor.
    int fd_ = -1;
    bool ok_ = false;
    // The client ends of the connections that fill the queue, owned until destruction.
    std::vector<int> fillers_;
};

}  // namespace
}  // namespace vantelsor::test

using namespace vantelsor::test;

// Each slot is a Qt Test function, run in declaration order. Names ending in _data feed the rows
// of the slot with the same name.
class DialogsTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // Qt Test calls this before every test function and every data row. Replacing dir_ deletes the
    // previous temporary directory, so recent users and addresses saved by one row never show up
    // in the next.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        // settings_ lives as long as the test object, so only the file path makes each row start
        // from an empty store.
        settings_.SetFilePath(dir_->filePath(QStringLiteral("config.ini")).toStdString());
    }

    // The rows pin the length bounds at both edges: user names of 4 and 16 pass while 3 and 17
    // fail, and passwords of 6 and 16 pass while 5 and 17 fail.
    void validation_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");  // empty: accepted
        QTest::addColumn<QString>("focus");    // which box gets the focus

        const QString good = QStringLiteral("192.168.0.3");
        QTest::newRow("ok") << good << "admin"
                            << "admin123"
                            << ""
                            << "";
        QTest::newRow("bad octet") << "192.168.0.300"
                                   << "admin"
                                   << "admin123" << U("IP地址非法！") << "address";
        QTest::newRow("broadcast") << "255.255.255.255"
                                   << "admin"
                                   << "admin123" << U("IP地址非法！") << "address";
        QTest::newRow("empty address") << ""
                                       << "admin"
                                       << "admin123" << U("IP地址非法！") << "address";
        // Address, user and password are all invalid, yet only the address message is expected.
        // The checks run address first, then user, then password, and stop at the first failure.
        QTest::newRow("address before user") << "x"
                                             << ""
                                             << "" << U("IP地址非法！") << "address";
        QTest::newRow("empty user") << good << ""
                                    << "admin123" << U("用户名不能为空！") << "user";
        QTest::newRow("user 3") << good << "abc"
                                << "admin123" << U("用户名长度应为4至16字符！") << "user";
        QTest::newRow("user 4") << good << "abcd"
                                << "admin123"
                                << ""
                                << "";
        QTest::newRow("user 16") << good << QString(16, QLatin1Char('u')) << "admin123"
                                 << ""
                                 << "";
        QTest::newRow("user 17") << good << QString(17, QLatin1Char('u')) << "admin123"
                                 << U("用户名长度应为4至16字符！") << "user";
        // With the address valid, an empty user is reported before the equally empty password.
        QTest::newRow("user before password") << good << ""
                                              << "" << U("用户名不能为空！") << "user";
        QTest::newRow("empty password") << good << "admin"
                                        << "" << U("密码不能为空！") << "password";
        QTest::newRow("password 5") << good << "admin"
                                    << "12345" << U("密码长度应为6至16字符！") << "password";
        QTest::newRow("password 6") << good << "admin"
                                    << "123456"
                                    << ""
                                    << "";
        QTest::newRow("password 16") << good << "admin" << QString(16, QLatin1Char('p')) << ""
                                     << "";
        QTest::newRow("password 17") << good << "admin" << QString(17, QLatin1Char('p'))
                                     << U("密码长度应为6至16字符！") << "password";
    }

    // Each row fills the dialog, accepts it, and checks either the accepted values or the single
    // error box together with where the focus went.
    void validation() {
        QFETCH(QString, address);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(QString, focus);

        // While this recorder lives, each box the dialog raises is recorded instead of opened. The
        // later checks read those records, and nothing modal blocks the test.
        BoxRecorder boxes;
        KLoginDlg dialog(&settings_);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Fill takes user, password, address, which is not the order of the data columns.
        dialog.Fill(user, password, address);
        // Index 2 holds the item whose data is 1, as encryptionModes shows, so an accepted dialog
        // reports encryptionFlags() == 1.
        dialog.encryptionBox()->setCurrentIndex(2);
        // accept() runs the validation. On failure the dialog stays visible, its result is not
        // Accepted, and exactly one error box is raised.
        dialog.accept();

        if (message.isEmpty()) {
            QVERIFY(boxes.boxes.empty());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(dialog.userName(), user);
            QCOMPARE(dialog.password(), password);
            QCOMPARE(dialog.deviceAddress(), 0xC0A80003u);
            QCOMPARE(dialog.encryptionFlags(), 1);
            return;
        }
        QCOMPARE(boxes.boxes.size(), size_t(1));
        QCOMPARE(boxes.boxes[0].text, message);
        QCOMPARE(boxes.boxes[0].caption, U("错误"));
        QVERIFY(boxes.boxes[0].kind == BoxKind::kError);
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.result() != QDialog::Accepted);
        // The address and user boxes are editable combo boxes, which hand focus to their line
        // edit. Either widget counts as focused.
        QWidget* focused = QApplication::focusWidget();
        if (focus == QLatin1String("address")) {
            QVERIFY(focused == dialog.addressBox() || focused == dialog.addressBox()->lineEdit());
        } else if (focus == QLatin1String("user")) {
            QVERIFY(focused == dialog.userBox() || focused == dialog.userBox()->lineEdit());
        } else {
            QCOMPARE(focused, static_cast<QWidget*>(dialog.passwordEdit()));
            // The rejected password is also selected whole.
            QCOMPARE(dialog.passwordEdit()->selectedText(), password);
        }
    }

    // Built with no settings store, the dialog still fills the encryption box. The item order (0,
    // 3, 1, 2 in data) differs from the value order, so callers must read itemData rather than the
    // index.
    void encryptionModes() {
        KLoginDlg dialog(nullptr);
        QComboBox* box = dialog.encryptionBox();
        const QStringList texts{U("都不加密"), U("都加密"), U("键盘加密"), U("鼠标加密")};
        const QList<int> values{0, 3, 1, 2};
        QCOMPARE(box->count(), 4);
        QCOMPARE(box->currentIndex(), 0);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(box->itemText(i), texts[i]);
            QCOMPARE(box->itemData(i).toInt(), values[i]);
        }
        QCOMPARE(dialog.windowTitle(), U("登录"));
    }

    // The first dialog checks a store with nothing saved. Its scope ends before anything is added.
    void recentListsAndClearing() {
        {
            KLoginDlg empty(&settings_);
            QCOMPARE(empty.userBox()->count(), 0);
            QCOMPARE(empty.userBox()->currentIndex(), -1);
            QCOMPARE(empty.addressBox()->count(), 0);
        }
        settings_.AddRecentUser("first");
        settings_.AddRecentUser("second");
        settings_.AddRecentAddress("10.0.0.1");
        KLoginDlg dialog(&settings_);
        std::vector<std::string> users;
        // The expected order comes from the store itself, and the dialog must select the first
        // entry it returns.
        settings_.LoadRecentUsers(&users);
        QCOMPARE(dialog.userBox()->count(), int(users.size()));
        QCOMPARE(dialog.userBox()->currentIndex(), 0);
        QCOMPARE(dialog.userBox()->currentText(), QString::fromStdString(users[0]));
        QCOMPARE(dialog.addressBox()->currentText(), QStringLiteral("10.0.0.1"));

        // Clearing acts on both the combo box and the saved list.
        dialog.clearUsersButton()->click();
        QCOMPARE(dialog.userBox()->count(), 0);
        users.clear();
        settings_.LoadRecentUsers(&users);
        QVERIFY(users.empty());
        std::vector<std::string> addresses;
        settings_.LoadRecentAddresses(&addresses);
        // Clearing users leaves the saved address alone.
        QCOMPARE(addresses.size(), size_t(1));  // only the users went

        dialog.clearAddressesButton()->click();
        QCOMPARE(dialog.addressBox()->count(), 0);
        addresses.clear();
        settings_.LoadRecentAddresses(&addresses);
        QVERIFY(addresses.empty());
    }

    // Letters and digits pass. Each refused character is dropped and emits refused once, so "a_b"
    // shows as "ab" with one refusal.
    void characterFilter_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("refusals");
        QTest::newRow("letters and digits") << "Ab9z"
                                            << "Ab9z" << 0;
        QTest::newRow("underscore") << "a_b"
                                    << "ab" << 1;
        QTest::newRow("space") << "a b"
                               << "ab" << 1;
        QTest::newRow("chinese") << U("a中") << "a" << 1;
    }

    // The same typed text goes through both the password edit and the user box's edit. Both are
    // CCheckEdit, so both must filter alike.
    void characterFilter() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, refusals);
        KLoginDlg dialog(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        for (QLineEdit* edit : {static_cast<QLineEdit*>(dialog.passwordEdit()),
                                static_cast<QLineEdit*>(dialog.userBox()->edit())}) {
            // Each edit starts empty, so the shown text is exactly what got through.
            edit->clear();
            // A spy per edit, so the refusals of one edit are not counted for the other.
            QSignalSpy refused(static_cast<CCheckEdit*>(edit), &CCheckEdit::refused);
            edit->setFocus();
            // Key events carrying the text, as an input method would deliver a
            // character that has no key of its own.
            for (const QChar c : typed) {
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
            }
            QCOMPARE(edit->text(), shown);
            QCOMPARE(refused.count(), refusals);
        }
    }

    // Plain keys, control characters and setText are checked on an edit with no ranges and then
    // one with a range.
    void backspaceAndControlCharacters() {
        CCheckEdit edit;
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QSignalSpy refused(&edit, &CCheckEdit::refused);
        // No ranges: only backspace works.
        edit.setText(QStringLiteral("abc"));
        edit.setCursorPosition(3);
        // With no ranges every typed character is refused. This is the first refusal counted by
        // the spy.
        QTest::keyClick(&edit, Qt::Key_A);
        QCOMPARE(edit.text(), QStringLiteral("abc"));
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.text(), QStringLiteral("ab"));
        // A Ctrl+letter shortcut types a control character: refused.
        edit.AddRange(u'z', u'a');  // bounds in either order
        QVERIFY(edit.IsAllowed(u'm'));
        // On X11 the event of Ctrl+A carries the control character 0x01.
        QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_A, QString(QChar(1)), Qt::ControlModifier);
        // An empty selection shows the event was refused, not passed on to the line edit's
        // select-all.
        QCOMPARE(edit.selectedText(), QString());
        // Two refusals: the earlier 'a' and this Ctrl+A.
        QCOMPARE(refused.count(), 2);
        // Text set by the program is not filtered.
        edit.setText(QStringLiteral("a_b c"));
        QCOMPARE(edit.text(), QStringLiteral("a_b c"));
    }

    // Editing keys are not typed characters: they work whatever the ranges. On
    // X11 the Delete key's event carries the character U+007F.
    void editingKeysAlwaysWork() {
        // Deleting and cursor moves are checked on an edit that admits only a..z.
        CCheckEdit edit;
        QVERIFY(ShowLetterEdit(&edit));
        QSignalSpy refused(&edit, &CCheckEdit::refused);
        edit.setText(QStringLiteral("abcd"));
        // With the cursor after 'a', each Delete removes the character to its right: "abcd"
        // becomes "acd", then "ad". End, Left and Backspace then remove 'a', leaving "d".
        edit.setCursorPosition(1);
        QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_Delete, QString(QChar(0x7F)),
                            Qt::NoModifier);
        QCOMPARE(edit.text(), QStringLiteral("acd"));
        QTest::keyClick(&edit, Qt::Key_Delete);
        QCOMPARE(edit.text(), QStringLiteral("ad"));
        QTest::keyClick(&edit, Qt::Key_End);
        QTest::keyClick(&edit, Qt::Key_Left);
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.text(), QStringLiteral("d"));
        QCOMPARE(refused.count(), 0);
    }

    // Text an input method commits is typed text too: a commit with a character
    // outside the ranges is refused whole.
    void inputMethodCommitsAreFiltered() {
        // Commits arrive as QInputMethodEvent, not key events, so the filter must cover that path
        // separately.
        CCheckEdit edit;
        QVERIFY(ShowLetterEdit(&edit));
        QSignalSpy refused(&edit, &CCheckEdit::refused);
        QInputMethodEvent allowed;
        allowed.setCommitString(QStringLiteral("ab"));
        QApplication::sendEvent(&edit, &allowed);
        QCOMPARE(edit.text(), QStringLiteral("ab"));
        QInputMethodEvent foreign;
        // 'c' alone is allowed, yet the whole commit is dropped because of the second character.
        foreign.setCommitString(U("c中"));
        QApplication::sendEvent(&edit, &foreign);
        QCOMPARE(edit.text(), QStringLiteral("ab"));
        QCOMPARE(refused.count(), 1);
        // The signal carries the refused character, U+4E2D here.
        QCOMPARE(refused.at(0).at(0).value<QChar>(), QChar(0x4E2D));
    }

    // Choice 0 is the first radio button and 1 the second. Setting a choice checks exactly one of
    // them, and cursorChoice reads it back.
    void cursorDialog() {
        KSetMouseDlg dialog;
        QCOMPARE(dialog.windowTitle(), U("光标设置"));
        QCOMPARE(dialog.shownButton()->text(), U("显示本地光标"));
        QCOMPARE(dialog.hiddenButton()->text(), U("不显示本地光标(按CTRL+ALT+向下键退出)"));
        QCOMPARE(dialog.cursorChoice(), 0);
        dialog.setCursorChoice(1);
        QVERIFY(dialog.hiddenButton()->isChecked());
        QVERIFY(!dialog.shownButton()->isChecked());
        QCOMPARE(dialog.cursorChoice(), 1);
        dialog.setCursorChoice(0);
        QCOMPARE(dialog.cursorChoice(), 0);
    }

    // Type 1 passes silently. Type 2 is refused with one information box. Type 3 is refused with
    // no box, which the unchanged count of 1 shows.
    void rightsCheck() {
        BoxRecorder boxes;
        QVERIFY(CheckAdministrator(nullptr, 1));
        QVERIFY(boxes.boxes.empty());
        QVERIFY(!CheckAdministrator(nullptr, 2));
        QCOMPARE(boxes.boxes.size(), size_t(1));
        QCOMPARE(boxes.boxes[0].text, U("普通用户无法设置，请联系管理员！"));
        QCOMPARE(boxes.boxes[0].caption, U("信息"));
        QVERIFY(boxes.boxes[0].kind == BoxKind::kInformation);
        QVERIFY(!CheckAdministrator(nullptr, 3));
        QCOMPARE(boxes.boxes.size(), size_t(1));  // other types: nothing shown
    }

    // The question kind shares the information caption. Only the warning question has its own.
    void messageBoxKinds() {
        QCOMPARE(MessageBox::CaptionOf(BoxKind::kError), U("错误"));
        QCOMPARE(MessageBox::CaptionOf(BoxKind::kInformation), U("信息"));
        QCOMPARE(MessageBox::CaptionOf(BoxKind::kQuestion), U("信息"));
        QCOMPARE(MessageBox::CaptionOf(BoxKind::kWarningQuestion), U("警告"));
        // This recorder answers each question with no, so Question returns false. It still records
        // the text it was asked.
        BoxRecorder no(false);
        QVERIFY(!MessageBox::Question(nullptr, "确定要退出吗？"));
        QCOMPARE(no.boxes[0].text, U("确定要退出吗？"));
    }

    // Without an interceptor a real box opens: its caption, icon and buttons by kind,
    // Qt's button texts in Chinese like every other text, and the answer the
    // button gives.
    void realBoxesShowTheirIconAndButtons_data() {
        // Kind and icon travel as int because the data columns hold the enum values.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<bool>("clickFirst");
        QTest::addColumn<bool>("answer");
        const QStringList ok{U("确定")};
        // The (&Y) and (&N) parts are the accelerator markers kept in the button texts.
        const QStringList yesNo{U("是(&Y)"), U("否(&N)")};
        QTest::newRow("error") << int(BoxKind::kError) << U("错误") << int(QMessageBox::Critical)
                               << ok << true << true;
        QTest::newRow("information") << int(BoxKind::kInformation) << U("信息")
                                     << int(QMessageBox::Information) << ok << true << true;
        QTest::newRow("question, yes") << int(BoxKind::kQuestion) << U("信息")
                                       << int(QMessageBox::Information) << yesNo << true << true;
        QTest::newRow("question, no") << int(BoxKind::kQuestion) << U("信息")
                                      << int(QMessageBox::Information) << yesNo << false << false;
        QTest::newRow("warning, no") << int(BoxKind::kWarningQuestion) << U("警告")
                                     << int(QMessageBox::Warning) << yesNo << false << false;
        QTest::newRow("warning") << int(BoxKind::kWarning) << U("警告")
                                 << int(QMessageBox::Warning) << ok << true << true;
        const QStringList okCancel{U("确定"), U("取消")};
        QTest::newRow("confirm, ok") << int(BoxKind::kConfirm) << U("信息")
                                     << int(QMessageBox::Information) << okCancel << true << true;
        QTest::newRow("confirm, cancel") << int(BoxKind::kConfirm) << U("信息")
                                         << int(QMessageBox::Information) << okCancel << false
                                         << false;
    }

    // A zero-delay timer inspects the real box and clicks one of its buttons. Show's return value
    // must then match that button.
    void realBoxesShowTheirIconAndButtons() {
        QFETCH(int, kind);
        QFETCH(QString, caption);
        QFETCH(int, icon);
        QFETCH(QStringList, buttons);
        QFETCH(bool, clickFirst);
        QFETCH(bool, answer);
        // The static initializer runs only on the first data row. Later rows reuse its result
        // instead of installing the translations again.
        static const bool translated = InstallQtTranslations(QCoreApplication::instance());
        QVERIFY2(translated, "Qt's Chinese translations (qt6-translations-l10n) are missing");
        QString seenCaption;
        int seenIcon = -1;
        QStringList seenButtons;
        // Show does not return until a button is clicked, so this timer fires inside the box's own
        // event loop while the box is visible.
        QTimer::singleShot(0, [&] {
            QMessageBox* box = nullptr;
            // The last visible QMessageBox among the top-level windows is taken as the box under
            // test.
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* b = qobject_cast<QMessageBox*>(w); b != nullptr && b->isVisible())
                    box = b;
            }
            QVERIFY(box != nullptr);
            seenCaption = box->windowTitle();
            seenIcon = box->icon();
            QList<QAbstractButton*> order = box->buttons();
            // Yes before No, whatever the platform's button order.
            std::sort(order.begin(), order.end(), [box](QAbstractButton* a, QAbstractButton* b) {
                return box->standardButton(a) < box->standardButton(b);
            });
            for (QAbstractButton* b : order) seenButtons << b->text();
            (clickFirst ? order.front() : order.back())->click();
        });
        // Returns only after the timer's click. The values the lambda captured are ready by then.
        const bool result = MessageBox::Show(nullptr, static_cast<BoxKind>(kind), "测试");
        QCOMPARE(seenCaption, caption);
        QCOMPARE(seenIcon, icon);
        QCOMPARE(seenButtons, buttons);
        QCOMPARE(result, answer);
    }

    // The connecting dialog over the real connect: connected, refused at once, and
    // cancelled while the connect waits (the worker is aborted, Run returns).
    void connectingDialog_data() {
        // The value 2 makes a Listener whose queue is full, so the connect neither completes nor
        // fails.
        QTest::addColumn<int>("listener");  // 0 none, 1 accepting, 2 hung
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<int>("result");
        QTest::newRow("accepting") << 1 << false << int(KConnectingDlg::kConnected);
        QTest::newRow("nobody listens") << 0 << false << int(KConnectingDlg::kFailed);
        QTest::newRow("hung, cancelled") << 2 << true << int(KConnectingDlg::kCancelled);
    }

    // Run must return the row's result and leave the dialog hidden in every case.
    void connectingDialog() {
        QFETCH(int, listener);
        QFETCH(bool, cancel);
        QFETCH(int, result);
        const uint32_t address = TestAddress();
        std::unique_ptr<Listener> device;
        if (listener != 0) {
            // Only in the hung case is `hung` true.
            device = std::make_unique<Listener>(address, listener == 2);
            QVERIFY(device->ok());
        }
        LoginSequence login(&settings_);
        // The dialog gets the connect to run and the way to cancel it as two callables. Both act
        // on the same LoginSequence.
        KConnectingDlg dialog([&] { return login.Connect(address); },
                              [&] { login.CancelConnect(); });
        bool shownWhileConnecting = false;
        if (cancel) {
            // The connect to a listener that never accepts is under way by then.
            QObject::connect(&dialog, &KConnectingDlg::started, [&] {
                shownWhileConnecting = dialog.isVisible();
                auto* box = dialog.findChild<QDialogButtonBox*>();
                QVERIFY(box != nullptr && !box->buttons().isEmpty());
                box->buttons().front()->click();  // "取消"
            });
        }
        // Run returns only after the connect finishes or the cancel takes effect.
        QCOMPARE(int(dialog.Run()), result);
        QVERIFY(!dialog.isVisible());
        if (cancel) QVERIFY2(shownWhileConnecting, "the dialog was not up while connecting");
    }

  private:
    // Recreated by init before each test, and the settings file lives inside it.
    std::unique_ptr<QTemporaryDir> dir_;
    SettingsStore settings_;
};

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(DialogsTest)
#include "DialogsTest.moc"
