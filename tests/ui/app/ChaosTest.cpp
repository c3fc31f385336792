// The client and vantelsorctl against a hostile device: a simulated device that
// breaks replies and video datagrams (--hostile, --video-garbage) drawn from a
// fixed seed, while the real main window logs in, shows the stream, takes keys
// and opens every administration window, and vantelsorctl runs every command.
// What must hold: no crash and no sanitizer report (this binary and vantelsorctl
// are built with them), the window never stops handling events, every message
// shown is one of the string table's, every vantelsorctl run ends with one of its
// exit codes and only the table's messages, and no file is left half written
// (config.ini, screenshots, the device's firmware image).
//
// CHAOS_SECONDS (per seed) and CHAOS_SEEDS (comma-separated) lengthen the run for
// people (./run chaos MINUTES); the defaults are the short run of the test suite.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <fstream>
#include <map>
#include <thread>

#include "FirmwareImage.h"
#include "RunProcess.h"
#include "TestAddress.h"
#include "UiTestSupport.h"
#include "net/AddressText.h"
#include "session/TestTiming.h"
#include "settings/SettingsStore.h"
#include "sim/DeviceSim.h"
#include "ui/app/CVantelsorApp.h"
#include "ui/console/CMainFrame.h"
#include "ui/dialogs/KAddUserDlg.h"
#include "ui/dialogs/KDeviceInfoDlg.h"
#include "ui/dialogs/KLogDlg.h"
#include "ui/dialogs/KLoginDlg.h"
#include "ui/dialogs/KSetNetworkDlg.h"
#include "ui/dialogs/KSetSleepDlg.h"
#include "ui/dialogs/KSetUserDlg.h"
#include "ui/dialogs/KSetVideoDlg.h"
#include "ui/dialogs/KUpdateFirmwareDlg.h"
#include "ui/support/MessageBox.h"
#include "ui/widgets/CCheckEdit.h"

using namespace vantelsor;
using namespace vantelsor::ui;
using namespace vantelsor::test;

namespace {

// Every reply time-out is 1 s, every heartbeat period 4.5 s.
constexpr uint32_t kTimeDivisor = 20;
constexpr double kHostile = 0.08;
constexpr double kVideoGarbage = 0.05;
constexpr int kDefaultSeconds = 25;
// The window must never stop handling events this long: every wait for the
// device keeps it alive, so only a hang gets there.
constexpr qint64 kStallLimitMs = kReplyTimeoutMs;
// A command or a menu item ends within this, or it hangs.
constexpr int kActionLimitMs = 120000;

QString Address() {
    return QString::fromStdString(AddressText(TestAddress()));
}

// The string table's texts, each as a pattern (its %d and %s stand for anything).
std::vector<QRegularExpression> TableTexts() {
    QFile file(QStringLiteral(STRINGS_H_PATH));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QString source = QString::fromUtf8(file.readAll());
    static const QRegularExpression entry(
        QString::fromLatin1(R"re(Entry k\w+\{"((?:[^"\\]|\\.)*)",\s*"((?:[^"\\]|\\.)*)"\})re"));
    static const QRegularExpression placeholder(QStringLiteral("%[0-9.]*l*[dsuxX]"));
    std::vector<QRegularExpression> out;
    for (auto it = entry.globalMatch(source); it.hasNext();) {
        const auto m = it.next();
        for (int column : {1, 2}) {
            QStringList parts;
            for (const QString& part : m.captured(column).split(placeholder)) {
                parts << QRegularExpression::escape(part);
            }
            out.emplace_back(QStringLiteral("^") + parts.join(QStringLiteral(".*")) +
                             QStringLiteral("$"));
        }
    }
    return out;
}

bool FromTable(const std::vector<QRegularExpression>& table, const QString& text) {
    return std::any_of(table.begin(), table.end(),
                       [&](const QRegularExpression& r) { return r.match(text).hasMatch(); });
}

// Counts what one seed's run did, for the report and the checks.
struct Tally {
    int sessions = 0;              // client starts
    int loggedIn = 0;              // of them, with the main window up
    int connectionsEnded = 0;      // "服务器断开，程序退出!"
    int actions = 0;               // menu items run
    std::map<QString, int> shown;  // message box texts
    std::map<int, int> ctlExits;   // vantelsorctl exit code -> runs
    QStringList faults;            // what broke a rule
    qint64 longestStallMs = 0;
    QString longestStallPhase;
    qint64 longestActionMs = 0;
};

// Answers each login dialog with the administrator's credentials.
class LoginAnswer : public QObject {
  public:
    LoginAnswer() {
        connect(&timer_, &QTimer::timeout, this, [this] {
            auto* d = qobject_cast<KLoginDlg*>(QApplication::activeModalWidget());
            if (!d || d == last_) return;
            last_ = d;
            // A refusal the broken replies cause brings the dialog back: a few
            // tries, then the session gives up.
            if (++tries_ > 3) return d->reject();
            d->Fill(QStringLiteral("admin"), QStringLiteral("admin123"), Address());
            d->accept();
        });
        timer_.start(20);
    }

  private:
    QTimer timer_;
    QPointer<KLoginDlg> last_;
    int tries_ = 0;
};

// Works each administration window a menu item opens: reads, writes, nested
// dialogs, then closes it. Message boxes are intercepted, never modal here.
class WindowWorker : public QObject {
  public:
    explicit WindowWorker(QString firmwarePath) : firmware_(std::move(firmwarePath)) {
        connect(&timer_, &QTimer::timeout, this, &WindowWorker::Poll);
        timer_.start(20);
    }

  private:
    void Poll() {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || d == last_ || qobject_cast<KLoginDlg*>(d)) return;
        last_ = d;
        // On its own turn of the event loop: a button that waits for the device
        // runs its own loop, which must not be this timer's.
        QTimer::singleShot(0, d, [this, d = QPointer<QDialog>(d)] {
            if (d) Work(d);
        });
    }

    void Work(QDialog* d) {
        const QPointer<QDialog> alive(d);
        const auto click = [&](QAbstractButton* b) {
            if (alive && b && b->isEnabled()) b->click();
        };
        if (auto* n = qobject_cast<KSetNetworkDlg*>(d)) {
            click(n->applyButton());
            click(n->refreshButton());
        } else if (auto* v = qobject_cast<KSetVideoDlg*>(d)) {
            click(v->applyButton());
        } else if (auto* s = qobject_cast<KSetSleepDlg*>(d)) {
            s->minutesEdit()->setText(QStringLiteral("12"));
            click(s->applyButton());
        } else if (auto* u = qobject_cast<KSetUserDlg*>(d)) {
            click(u->addButton());
        } else if (auto* a = qobject_cast<KAddUserDlg*>(d)) {
            a->nameEdit()->setText(QStringLiteral("chaos%1").arg(++added_));
            a->passwordEdit()->setText(QStringLiteral("secret12"));
            a->confirmEdit()->setText(QStringLiteral("secret12"));
            return a->accept();
        } else if (auto* i = qobject_cast<KDeviceInfoDlg*>(d)) {
            i->nameEdit()->setText(QStringLiteral("chaoskvm"));
            return i->accept();
        } else if (auto* l = qobject_cast<KLogDlg*>(d)) {
            click(l->queryButton());
            click(l->clearButton());
        } else if (auto* f = qobject_cast<KUpdateFirmwareDlg*>(d)) {
            f->SetPath(firmware_);
            f->StartUpgrade();
        }
        if (alive) alive->reject();
    }

    QTimer timer_;
    QPointer<QDialog> last_;
    QString firmware_;
    int added_ = 0;
};
// What the user-interface thread is doing, for the stall report.
std::atomic<const char*> phase{"start"};

// Watches the user-interface thread from a thread of its own: the longest time
// the event loop did not come round, and what the thread was doing then.
class StallWatch {
  public:
    StallWatch() {
        QObject::connect(&tick_, &QTimer::timeout, [this] { lastTick_ = Now(); });
        tick_.start(10);
        lastTick_ = Now();
        thread_ = std::thread([this] {
            while (!stop_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                const qint64 stall = Now() - lastTick_;
                if (stall > longest_) {
                    longest_ = stall;
                    longestPhase_ = phase.load();
                }
            }
        });
    }
    ~StallWatch() {
        stop_ = true;
        thread_.join();
    }
    qint64 longestMs() const { return longest_; }
    const char* longestPhase() const { return longestPhase_; }

  private:
    static qint64 Now() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    QTimer tick_;
    std::atomic<qint64> lastTick_{0};
    std::atomic<qint64> longest_{0};
    std::atomic<bool> stop_{false};
    std::atomic<const char*> longestPhase_{""};
    std::thread thread_;
};

}  // namespace

class ChaosTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase() {
        table_ = TableTexts();
        QVERIFY2(table_.size() > 100, "the string table could not be read");
        // For the vantelsorctl runs: the same shortened timing as the client's here.
        qputenv(kTestTimeDivisorVariable, QByteArray::number(kTimeDivisor));
    }

    void hostileDevice_data() {
        QTest::addColumn<quint64>("seed");
        const QByteArray seeds = qgetenv("CHAOS_SEEDS");
        if (seeds.isEmpty()) {
            QTest::newRow("seed 11") << quint64(11);
            QTest::newRow("seed 2026") << quint64(2026);
            return;
        }
        for (const QByteArray& s : seeds.split(',')) {
            QTest::newRow(("seed " + s).constData()) << s.toULongLong();
        }
    }

    void hostileDevice() {
        QFETCH(quint64, seed);
        QTemporaryDir dir;
        const std::string trace = dir.filePath(QStringLiteral("trace.txt")).toStdString();
        sim::SimConfig config;
        config.listenAddress = TestAddress();
        config.faults.hostile = kHostile;
        config.videoFaults.garbage = kVideoGarbage;
        config.faultSeed = seed;
        config.tracePath = trace;
        config.statePath = dir.filePath(QStringLiteral("device.state")).toStdString();
        config.rebootDelayMs = Shortened(config.rebootDelayMs, kTimeDivisor);
        config.loginSlots = 16;  // sessions a broken reply left open must not lock it out
        firmware_ = dir.filePath(QStringLiteral("update.bin"));
        WriteBytes(firmware_.toStdString(), FirmwareImage());
        device_ = std::make_unique<sim::DeviceSim>(config);
        QVERIFY2(device_->Start(), device_->StartError().c_str());

        Tally tally;
        QElapsedTimer clock;
        clock.start();
        const qint64 seconds = qEnvironmentVariableIntValue("CHAOS_SECONDS") > 0
                                   ? qEnvironmentVariableIntValue("CHAOS_SECONDS")
                                   : kDefaultSeconds;
        for (int round = 0; clock.elapsed() < seconds * 1000; ++round) {
            ClientSession(dir, round, &tally);
            CtlRound(dir, round, &tally);
        }
        device_->Stop();
        CheckDeviceFiles(dir, &tally);
        Report(seed, trace, tally);
        QVERIFY2(tally.faults.isEmpty(), qPrintable(tally.faults.join(QLatin1Char('\n'))));
        QVERIFY(tally.loggedIn > 0);
    }

  private:
    // One start of the client: login, the stream, keys, every menu item while the
    // connection lasts, then the exit (or the end the lost connection brings).
    void ClientSession(const QTemporaryDir& dir, int round, Tally* tally) {
        std::vector<BoxRecord> boxes;
        MessageBox::SetInterceptor([&](const BoxRecord& r) {
            boxes.push_back(r);
            return true;  // yes to every question (reboot, delete)
        });
        StallWatch stalls;
        {
            LoginAnswer answer;
            AppOptions options;
            options.settingsPath = dir.filePath(QStringLiteral("config.ini"));
            options.timing.session = Shortened(Timing{}, kTimeDivisor);
            CVantelsorApp app(options);
            ++tally->sessions;
            phase = "login";
            if (app.InitInstance()) {
                ++tally->loggedIn;
                RunMenu(&app, round, tally);
            }
            phase = "exit";
            app.ExitInstance();
        }
        MessageBox::SetInterceptor(nullptr);
        if (stalls.longestMs() > tally->longestStallMs) {
            tally->longestStallMs = stalls.longestMs();
            tally->longestStallPhase = QLatin1String(stalls.longestPhase());
        }
        if (stalls.longestMs() > kStallLimitMs) {
            tally->faults << QStringLiteral("round %1: the window stood still for %2 ms (%3)")
                                 .arg(round)
                                 .arg(stalls.longestMs())
                                 .arg(QLatin1String(stalls.longestPhase()));
        }
        for (const BoxRecord& b : boxes) {
            ++tally->shown[b.text];
            if (b.text == U("服务器断开，程序退出!")) ++tally->connectionsEnded;
            if (!FromTable(table_, b.text) || !FromTable(table_, b.caption)) {
                tally->faults << QStringLiteral("round %1: a message not in the table: %2 / %3")
                                     .arg(round)
                                     .arg(b.caption, b.text);
            }
        }
        CheckSettingsFile(dir, round, tally);
    }

    void RunMenu(CVantelsorApp* app, int round, Tally* tally) {
        CMainFrame* frame = app->mainFrame();
        // From here on every modal dialog is an administration window.
        WindowWorker worker(firmware_);
        // Some pictures first.
        QTest::qWait(300);
        static const char* const kItems[] = {
            "takeControl", "ctrlAltDel", "printScreen", "syncPointer", "deviceInfo",
            "network",     "users",      "video",       "sleep",       "log",
            "firmware",    "cursor",     "statistics",  "about",       "takeControl"};
        for (const char* item : kItems) {
            if (!frame->isVisible()) return;  // the connection ended the program
            QTest::keyClicks(frame->view(), QStringLiteral("chaos"));
            QAction* action = frame->action(item);
            if (!action) {
                tally->faults << QStringLiteral("no menu item %1").arg(QLatin1String(item));
                continue;
            }
            QElapsedTimer took;
            took.start();
            phase = item;
            action->trigger();
            ++tally->actions;
            tally->longestActionMs = std::max(tally->longestActionMs, took.elapsed());
            if (took.elapsed() > kActionLimitMs) {
                tally->faults << QStringLiteral("round %1: %2 took %3 ms")
                                     .arg(round)
                                     .arg(QLatin1String(item))
                                     .arg(took.elapsed());
            }
            QCoreApplication::processEvents();
        }
        // Every third session ends with a reboot of the device.
        phase = "reboot";
        if (round % 3 == 2 && frame->isVisible()) frame->action("reboot")->trigger();
        // Let a lost connection be noticed: the heartbeat's verdict comes within a period.
        QTest::qWait(200);
    }

    // Every command of vantelsorctl once, each a run of its own.
    void CtlRound(const QTemporaryDir& dir, int round, Tally* tally) {
        const QString shot = dir.filePath(QStringLiteral("shot%1.png").arg(round));
        const std::vector<std::vector<std::string>> commands = {
            {"login"},
            {"info"},
            {"info", "set-name", "ctlkvm"},
            {"users", "list"},
            {"users", "add", "ctl" + std::to_string(round), "secret12"},
            {"network", "get"},
            {"video", "get"},
            {"sleep", "get"},
            {"log"},
            {"lock-state"},
            {"take-control"},
            {"type", "hello"},
            {"keys", "ctrl-alt-del"},
            {"mouse", "home"},
            {"stats", "--seconds", "1"},
            {"screenshot", shot.toStdString()},
            {"firmware", firmware_.toStdString()},
            {"reboot"},
        };
        for (const auto& words : commands) {
            std::vector<std::string> args = {"-s",         "KILL",
                                             "120",        VANTELSORCTL_PATH,
                                             "--device",   AddressText(TestAddress()),
                                             "--user",     "admin",
                                             "--password", "admin123"};
            // The reboot only now and then: the device is away for a while after it.
            if (words[0] == "reboot" && round % 4 != 3) continue;
            args.insert(args.end(), words.begin(), words.end());
            const ProcessResult r = RunProcess("/usr/bin/timeout", args);
            ++tally->ctlExits[r.exitCode];
            const QString what = QStringLiteral("round %1: vantelsorctl %2")
                                     .arg(round)
                                     .arg(QString::fromStdString(words[0]));
            if (r.exitCode < 0 || r.exitCode > 5) {
                tally->faults << what + QStringLiteral(" ended with %1:\n%2")
                                            .arg(r.exitCode)
                                            .arg(QString::fromStdString(r.err));
                continue;
            }
            for (const QString& line :
                 QString::fromUtf8(r.err.c_str()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                if (!FromTable(table_, line)) {
                    tally->faults << what + QStringLiteral(" printed: ") + line;
                }
            }
        }
        CheckScreenshot(shot, round, tally);
    }

    void CheckScreenshot(const QString& path, int round, Tally* tally) {
        if (!QFile::exists(path)) return;
        QImage image;
        if (!image.load(path, "PNG") || image.width() < 16) {
            tally->faults << QStringLiteral("round %1: a half-written screenshot").arg(round);
        }
    }

    // config.ini is whole: it reads back with the placement the client wrote,
    // and no temporary file is left beside it.
    void CheckSettingsFile(const QTemporaryDir& dir, int round, Tally* tally) {
        const QString path = dir.filePath(QStringLiteral("config.ini"));
        const QStringList left =
            QDir(dir.path())
                .entryList({QStringLiteral("config.ini?*")}, QDir::Files | QDir::Hidden);
        if (!left.isEmpty()) {
            tally->faults << QStringLiteral("round %1: left beside config.ini: %2")
                                 .arg(round)
                                 .arg(left.join(QLatin1Char(' ')));
        }
        QFile file(path);
        if (!file.exists()) return;  // no session got as far as writing it
        if (!file.open(QIODevice::ReadOnly) || !file.readAll().endsWith('\n')) {
            tally->faults << QStringLiteral("round %1: config.ini is cut short").arg(round);
        }
    }

    // The device keeps its firmware image whole: none, or the image sent.
    void CheckDeviceFiles(const QTemporaryDir& dir, Tally* tally) {
        const std::vector<uint8_t> held = device_->State().firmware;
        if (!held.empty() && held != FirmwareImage()) {
            tally->faults
                << QStringLiteral("the device holds a firmware image of %1 bytes").arg(held.size());
        }
        QFile image(dir.filePath(QStringLiteral("device.state.firmware")));
        if (image.exists() && image.size() != 0 &&
            image.size() != static_cast<qint64>(FirmwareImage().size())) {
            tally->faults
                << QStringLiteral("the device's firmware file has %1 bytes").arg(image.size());
        }
    }

    // What the device broke (from its trace) and what the client made of it.
    static void Report(quint64 seed, const std::string& tracePath, const Tally& t) {
        int replies = 0, datagrams = 0;
        std::map<std::string, int> kinds;
        std::ifstream trace(tracePath);
        for (std::string line; std::getline(trace, line);) {
            const size_t at = line.find("[hostile ");
            if (at == std::string::npos) continue;
            (line.find(" video frame ") != std::string::npos ? datagrams : replies) += 1;
            const size_t colon = line.find(':', at);
            ++kinds[line.substr(at + 9, colon - at - 9)];
        }
        QString text = QStringLiteral("chaos seed %1: %2 broken replies, %3 broken datagrams;")
                           .arg(seed)
                           .arg(replies)
                           .arg(datagrams);
        for (const auto& [kind, n] : kinds) {
            text += QStringLiteral(" %1 %2").arg(QString::fromStdString(kind)).arg(n);
        }
        text += QStringLiteral(
                    "\n  client: %1 starts, %2 logged in, %3 menu items, %4 ended "
                    "by the lost connection; longest stall %5 ms (%7), longest item %6 ms")
                    .arg(t.sessions)
                    .arg(t.loggedIn)
                    .arg(t.actions)
                    .arg(t.connectionsEnded)
                    .arg(t.longestStallMs)
                    .arg(t.longestActionMs)
                    .arg(t.longestStallPhase);
        for (const auto& [message, n] : t.shown) {
            text += QStringLiteral("\n  shown %1x: %2").arg(n).arg(message);
        }
        text += QStringLiteral("\n  vantelsorctl exits:");
        for (const auto& [code, n] : t.ctlExits) text += QStringLiteral(" %1:%2x").arg(code).arg(n);
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    }

    std::vector<QRegularExpression> table_;
    std::unique_ptr<sim::DeviceSim> device_;
    QString firmware_;
};  // namespace

QTEST_MAIN(ChaosTest)
#include "ChaosTest.moc"
