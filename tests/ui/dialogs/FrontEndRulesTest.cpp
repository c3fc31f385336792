// The rules the login dialog and vantelsorctl share must give the same verdict
// in both: each input goes through the core rule, the real login dialog on the
// offscreen platform and vantelsorctl's own option parser, and all three must
// agree on the verdict, the message and the address. The same for the
// administration rights rule over user types.
#include <QComboBox>
#include <QtTest>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BoxRecorder.h"
#include "cli/AdminCommandSupport.h"
#include "cli/CtlOptions.h"
#include "res/Strings.h"
#include "session/LoginCheck.h"
#include "session/Rights.h"
#include "session/SessionInfo.h"
#include "ui/console/RightsCheck.h"
#include "ui/dialogs/KLoginDlg.h"
#include "ui/support/MessageBox.h"

using namespace vantelsor;
using namespace vantelsor::ui;

namespace vantelsor::test {
namespace {

// What a front end made of one input: accepted with an address, or refused with a message.
struct Verdict {
    bool accepted = false;
    // The dialog and vantelsorctl paths leave this at zero when the input is refused, while the
    // core path copies deviceAddress whatever its verdict, so the address comparisons also cover
    // refused rows.
    uint32_t address = 0;
    // Compared as exact text across the three front ends, so any difference in wording fails the
    // row; it stays empty when nothing was shown or written.
    QString message;
};

// toStdString gives UTF-8, so the wide user names in the table reach the core as multi-byte
// strings, as they do from the other two paths.
Verdict ThroughCore(const QString& address, const QString& user, const QString& password) {
    const LoginCheck c =
        CheckLoginInput(address.toStdString(), user.toStdString(), password.toStdString());
    return {c.ok(), c.deviceAddress, QString::fromStdString(c.message)};
}

Verdict ThroughDialog(const QString& address, const QString& user, const QString& password) {
    // Declared before the dialog so that any box raised while accept() runs is already in its list
    // when it is read below.
    BoxRecorder boxes;
    KLoginDlg dialog(nullptr);
    // Fill takes user, password and address in that order, unlike the address-first order of these
    // helpers.
    dialog.Fill(user, password, address);
    // The verdict is read back from result() afterwards, so the dialog is never shown or run
    // modally.
    dialog.accept();
    Verdict v;
    v.accepted = dialog.result() == QDialog::Accepted;
    if (v.accepted) v.address = dialog.deviceAddress();
    // One box gives the message; two or more become a text that no core message equals, so the row
    // fails instead of picking one of them.
    if (boxes.boxes.size() == 1) v.message = boxes.boxes[0].text;
    if (boxes.boxes.size() > 1) v.message = QStringLiteral("more than one box");
    return v;
}

Verdict ThroughCtl(const QString& address, const QString& user, const QString& password) {
    // Named locals keep the strings alive, because argv holds their c_str() pointers until
    // ParseOptions returns.
    const std::string a = address.toStdString(), u = user.toStdString(), p = password.toStdString();
    // A full command line ending in the login command; its eight elements are the count passed to
    // ParseOptions.
    const char* argv[] = {"vantelsorctl", "--device",   a.c_str(), "--user",
                          u.c_str(),      "--password", p.c_str(), "login"};
    ctl::CtlOptions options;
    std::string error;
    Verdict v;
    v.accepted = ctl::ParseOptions(8, argv, &options, &error);
    if (v.accepted) v.address = options.deviceAddress;
    // Copied whatever the verdict, so an accepted input must leave the error empty to match the
    // core's empty message.
    v.message = QString::fromStdString(error);
    return v;
}

// What vantelsorctl's rights check wrote on its error stream.
QString CtlRightsOutput(uint16_t userType, bool* allowed) {
    // Only userType is set, because it is all the rights check is given here.
    SessionInfo info(0, 0);
    info.userType = userType;
    char* text = nullptr;
    size_t size = 0;
    // open_memstream collects what IsAdministrator writes into a growing buffer instead of the
    // real error stream.
    std::FILE* err = open_memstream(&text, &size);
    *allowed = ctl::IsAdministrator(info, err);
    // text and size are only up to date once the stream is closed, and the buffer belongs to the
    // caller, so it is freed after copying.
    std::fclose(err);
    const QString out = QString::fromUtf8(text, static_cast<qsizetype>(size));
    std::free(text);
    return out;
}

}  // namespace
}  // namespace vantelsor::test

using namespace vantelsor::test;

class FrontEndRulesTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void loginCheckIsTheSameInBothFrontEnds_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");  // keeps the table honest about what it covers

        const QString good = QStringLiteral("192.168.0.3");
        const QString user = QStringLiteral("admin"), password = QStringLiteral("admin123");
        auto row = [](const char* name, const QString& a, const QString& u, const QString& p,
                      bool accepted) { QTest::newRow(name) << a << u << p << accepted; };
        row("good", good, user, password, true);
        // These accepted rows expect the rule to take shortened, hexadecimal and octal forms and
        // to ignore words after a space; in the three-part form the last part may pass 255 (258
        // here).
        row("two parts", QStringLiteral("10.1"), user, password, true);
        row("three parts", QStringLiteral("127.1.258"), user, password, true);
        row("hexadecimal", QStringLiteral("0x7f.0.0.1"), user, password, true);
        row("octal", QStringLiteral("010.0.0.1"), user, password, true);
        row("trailing words", QStringLiteral("10.0.0.1 x"), user, password, true);
        row("bad octet", QStringLiteral("192.168.0.300"), user, password, false);
        row("broadcast", QStringLiteral("255.255.255.255"), user, password, false);
        // Unlike trailing words, leading white space is refused.
        row("leading space", QStringLiteral(" 10.0.0.1"), user, password, false);
        row("empty address", QString(), user, password, false);
        row("empty user", good, QString(), password, false);
        row("user 3", good, QStringLiteral("abc"), password, false);
        // User name bounds: 3 characters refused, 16 accepted, 17 refused.
        row("user 16", good, QString(16, QLatin1Char('u')), password, true);
        row("user 17", good, QString(17, QLatin1Char('u')), password, false);
        // Four Chinese characters are 12 UTF-8 bytes and three are 9; the split between these rows
        // shows that the length is counted in characters, not bytes.
        row("wide user 4", good, QString::fromUtf8("用户名字"), password, true);
        row("wide user 3", good, QString::fromUtf8("用户名"), password, false);
        row("empty password", good, user, QString(), false);
        // Password bounds: 5 refused, 6 accepted, 17 refused.
        row("password 5", good, user, QStringLiteral("12345"), false);
        row("password 6", good, user, QStringLiteral("123456"), true);
        row("password 17", good, user, QString(17, QLatin1Char('p')), false);
        // Only one message is compared, so every front end must report the same first failure when
        // all three fields are wrong.
        row("all wrong", QStringLiteral("x"), QString(), QString(), false);
    }

    void loginCheckIsTheSameInBothFrontEnds() {
        QFETCH(QString, address);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, accepted);

        const Verdict core = ThroughCore(address, user, password);
        const Verdict dialog = ThroughDialog(address, user, password);
        const Verdict ctl = ThroughCtl(address, user, password);
        // The table's flag checks the core alone; the dialog and vantelsorctl are then held to the
        // core, so the table need not spell out messages or addresses.
        QCOMPARE(core.accepted, accepted);
        QCOMPARE(dialog.accepted, core.accepted);
        QCOMPARE(ctl.accepted, core.accepted);
        QCOMPARE(dialog.message, core.message);
        QCOMPARE(ctl.message, core.message);
        QCOMPARE(dialog.address, core.address);
        QCOMPARE(ctl.address, core.address);
    }

    void rightsRuleIsTheSameInBothFrontEnds_data() {
        QTest::addColumn<uint16_t>("type");
        QTest::newRow("0") << uint16_t{0};
        QTest::newRow("administrator") << SessionInfo::kAdministrator;
        QTest::newRow("ordinary user") << SessionInfo::kOrdinaryUser;
        QTest::newRow("3") << uint16_t{3};
        // These values set bits in the high byte, so a front end that read only part of the 16
        // bits would part from the shared rule.
        QTest::newRow("0x0101") << uint16_t{0x0101};
        QTest::newRow("0xFFFF") << uint16_t{0xFFFF};
    }

    void rightsRuleIsTheSameInBothFrontEnds() {
        QFETCH(uint16_t, type);
        const RightsVerdict rule = RightsFor(type);
        // A null result means the verdict carries no refusal text, which selects the else branch
        // below.
        const char* refusal = RightsMessage(rule);
        // Declared before CheckAdministrator so the box it may raise is recorded.
        BoxRecorder boxes;
        const bool uiOpens = CheckAdministrator(nullptr, type);
        bool ctlRuns = false;
        const QString ctlOutput = CtlRightsOutput(type, &ctlRuns);

        QCOMPARE(uiOpens, rule == RightsVerdict::kOpen);
        QCOMPARE(ctlRuns, rule == RightsVerdict::kOpen);
        if (refusal) {
            // The ordinary user's refusal: the same text from both.
            QCOMPARE(boxes.boxes.size(), size_t(1));
            QCOMPARE(boxes.boxes[0].text, QString::fromUtf8(refusal));
            // vantelsorctl writes the same text followed by one newline.
            QCOMPARE(ctlOutput, QString::fromUtf8(refusal) + QLatin1Char('\n'));
        } else {
            // Allowed, or nothing: no box, and never the refusal's text.
            QVERIFY(boxes.boxes.empty());
            QVERIFY(!ctlOutput.contains(QString::fromUtf8(res::kOrdinaryUserNoSettings.text())));
            // A closed verdict without refusal text still leaves some other output on
            // vantelsorctl's stream; only an open one leaves it empty.
            QCOMPARE(ctlOutput.isEmpty(), rule == RightsVerdict::kOpen);
        }
    }
};

QTEST_MAIN(FrontEndRulesTest)
#include "FrontEndRulesTest.moc"
