// The client's command line: the options read before and after the application
// object, and the built program answering --help and --version with no display
// at all (the manual page is made that way) and refusing what it does not know.
#include <QtTest>
#include <string>
#include <vector>

#include "RunProcess.h"
#include "ui/app/CommandLine.h"

using namespace vantelsor::ui;

namespace vantelsor::test {
namespace {

// Sets or removes an environment variable for one scope.
class ScopedEnv {
  public:
    // Records the old value and whether the variable was set at all before changing it, because
    // qgetenv gives an empty array both for an unset variable and for one set to empty; a null
    // value removes the variable.
    ScopedEnv(const char* name, const char* value) : name_(name), old_(qgetenv(name)) {
        had_ = qEnvironmentVariableIsSet(name);
        value ? qputenv(name, value) : qunsetenv(name);
    }
    // Restores the state it found: a variable that was set, even to an empty value, gets its old
    // value back, and one that was unset is removed again.
    ~ScopedEnv() { had_ ? qputenv(name_, old_) : qunsetenv(name_); }

  private:
    // The pointer is kept as given, so the name must outlive the object; every use here passes a
    // string literal.
    const char* name_;
    QByteArray old_;
    bool had_ = false;
};

}  // namespace

// Tests the option parser in this process, then runs the built client as a child process and
// checks its exit code and output.
class CommandLineTest : public QObject {
    Q_OBJECT

  private slots:
    // `early` is what main() gets, `late` what QApplication leaves of it.
    void readsTheOptions_data() {
        // An empty settings column means no --settings was given.
        QTest::addColumn<QStringList>("early");
        QTest::addColumn<QStringList>("late");
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<bool>("reconnect");
        const QString p = QStringLiteral("vantelsor");
        const QString demo = QStringLiteral("--demo");
        QTest::newRow("nothing") << QStringList{p} << QStringList{p} << false << QString() << false;
        QTest::newRow("demo") << QStringList{p, demo} << QStringList{p, demo} << true << QString()
                              << false;
        const QStringList settings{p, QStringLiteral("--settings"), QStringLiteral("/tmp/a.ini")};
        QTest::newRow("settings FILE")
            << settings << settings << false << QStringLiteral("/tmp/a.ini") << false;
        // The path with a space is still a single argv word, so the value after '=' must come
        // through whole.
        const QStringList joined{p, QStringLiteral("--settings=/tmp/b b.ini"), demo};
        QTest::newRow("settings=FILE and demo")
            << joined << joined << true << QStringLiteral("/tmp/b b.ini") << false;
        // Models QApplication consuming its own -platform option: ReadEarly sees it, Check gets
        // the list without it, and --demo is still found.
        QTest::newRow("Qt's own option")
            << QStringList{p, QStringLiteral("-platform"), QStringLiteral("offscreen"), demo}
            << QStringList{p, demo} << true << QString() << false;
        const QStringList reconnect{p, QStringLiteral("--reconnect"), demo};
        QTest::newRow("reconnect") << reconnect << reconnect << true << QString() << true;
    }
    void readsTheOptions() {
        QFETCH(QStringList, early);
        QFETCH(QStringList, late);
        // The byte arrays are all built before argv takes pointers into them, so no reallocation
        // can leave argv pointing at freed storage; `bytes` must stay alive until ReadEarly
        // returns.
        std::vector<QByteArray> bytes;
        for (const QString& a : early) bytes.push_back(a.toLocal8Bit());
        std::vector<char*> argv;
        for (QByteArray& b : bytes) argv.push_back(b.data());
        CommandLine line;
        // The same words go to both steps here, as if QApplication had removed nothing.
        line.ReadEarly(static_cast<int>(argv.size()), argv.data());
        line.Check(late);
        QTEST(line.demo(), "demo");
        QTEST(line.settingsPath(), "settings");
        QTEST(line.reconnect(), "reconnect");
    }

    void languageOption() {
        const auto read = [](QStringList args) {
            args.prepend(QStringLiteral("vantelsor"));
            std::vector<QByteArray> bytes;
            for (const QString& a : args) bytes.push_back(a.toLocal8Bit());
            std::vector<char*> argv;
            for (QByteArray& b : bytes) argv.push_back(b.data());
            CommandLine line;
            line.ReadEarly(static_cast<int>(argv.size()), argv.data());
            line.Check(args);
            return line.language();
        };
        QCOMPARE(read({QStringLiteral("--lang"), QStringLiteral("en")}), res::Language::kEnglish);
        QCOMPARE(read({QStringLiteral("--lang=zh")}), res::Language::kChinese);
        // Without --lang the result is std::nullopt rather than a default language.
        QCOMPARE(read({}), std::nullopt);
    }

    // The built program. `display` false: no X server, no Qt platform named.
    void theProgramAnswers_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("display");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        // The expected texts are matched with contains, so this row checks only the usage lines
        // and the next row only one option line.
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << false << 0
                                << QStringLiteral(
                                       "Usage: vantelsor [options]\nIP KVM console "
                                       "client\n")
                                << QString();
        QTest::newRow("--help lists the options")
            << QStringList{QStringLiteral("-h")} << false << 0
            << QStringLiteral(
                   "  --settings <FILE>  Keep the settings in FILE instead of "
                   "config.ini.\n")
            << QString();
        QTest::newRow("--version")
            << QStringList{QStringLiteral("--version")} << false << 0
            << QStringLiteral("vantelsor " VANTELSOR_VERSION "\n") << QString();
        // Rows with `display` true are run with the offscreen platform; only --help and --version
        // must answer with no platform at all.
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--bogus")} << true << 1
                                        << QString() << QStringLiteral("Unknown option 'bogus'.");
        QTest::newRow("settings without FILE")
            << QStringList{QStringLiteral("--settings")} << true << 1 << QString()
            << QStringLiteral("Missing value after '--settings'.");
        QTest::newRow("a language that is none of the two")
            << QStringList{QStringLiteral("--lang"), QStringLiteral("fr")} << true << 1 << QString()
            << QStringLiteral("--lang takes zh or en, not fr");
    }
    void theProgramAnswers() {
        QFETCH(QStringList, args);
        QFETCH(bool, display);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        // The three guards change this process's environment until the test function returns and
        // are undone in reverse order afterwards.
        ScopedEnv noDisplay("DISPLAY", nullptr);
        ScopedEnv noWayland("WAYLAND_DISPLAY", nullptr);
        ScopedEnv platform("QT_QPA_PLATFORM", display ? "offscreen" : nullptr);
        std::vector<std::string> argv;
        for (const QString& a : args) argv.push_back(a.toStdString());
        const ProcessResult result = RunProcess(VANTELSOR_PATH, argv);
        const QString got = QString::fromStdString(result.out);
        const QString gotErr = QString::fromStdString(result.err);
        // On a wrong exit code the message shows both output streams, which tell a crash apart
        // from a refusal.
        QVERIFY2(
            result.exitCode == exitCode,
            qPrintable(
                QStringLiteral("exit %1\nout: %2\nerr: %3").arg(result.exitCode).arg(got, gotErr)));
        // An empty expected string is contained in any output, so rows with nothing to check there
        // always pass this comparison.
        QVERIFY2(got.contains(out), qPrintable(got));
        QVERIFY2(gotErr.contains(err), qPrintable(gotErr));
    }
};

}  // namespace vantelsor::test

// No application object is created: the parser is given argument lists directly, and the
// display-related rows run in the child process.
QTEST_APPLESS_MAIN(vantelsor::test::CommandLineTest)
#include "CommandLineTest.moc"
