// The firmware and log windows against a simulated device of the test's own, on
// the offscreen platform, and the progress bar they show: an image the device
// then holds byte for byte with the bar counting to 100 %, a refused chunk and
// a wrong file with their messages, the window refusing to close during a run;
// the log read and cleared, and its failures.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <random>
#include <vector>

#include "LoggedInDevice.h"
#include "BoxRecorder.h"
#include "UiTestSupport.h"
#include "protocol/MessageTypes.h"
#include "ui/dialogs/KLogDlg.h"
#include "ui/dialogs/KUpdateFirmwareDlg.h"
#include "ui/support/MessageBox.h"
#include "ui/widgets/CTextProgressCtrl.h"

using namespace vantelsor;
using namespace vantelsor::ui;
using vantelsor::test::ShowWindow;
using vantelsor::test::U;

namespace {

// A firmware image of `size` bytes: the 0xFC mark, its size (little-endian) at
// bytes 4..7, seeded bytes elsewhere.
std::vector<uint8_t> Image(uint32_t size, uint32_t seed = 7) {
    // A fixed seed gives the same bytes on every run. The header fields are then written over the
    // random bytes. For example, a size of 10000 (0x2710) puts 10 27 00 00 at bytes 4..7.
    std::mt19937 random(seed);
    std::vector<uint8_t> image(size);
    for (auto& b : image) b = static_cast<uint8_t>(random());
    image[0] = 0xFC;
    for (int i = 0; i < 4; ++i) image[4 + i] = static_cast<uint8_t>(size >> (8 * i));
    return image;
}

// The sum of the absolute channel differences, from 0 to 765. Alpha is ignored.
int Distance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b));
}

bool Near(QRgb a, QRgb b) {
    // The threshold of 60 tolerates the blending at antialiased glyph edges.
    return Distance(a, b) < 60;
}

// The pixel of the columns [x0, x1) that differs most from `from`.
QRgb FarthestFrom(const QImage& picture, int x0, int x1, QRgb from) {
    // If every pixel equals `from`, `from` itself is returned. The strict comparison keeps the
    // first pixel at the largest distance.
    QRgb farthest = from;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = x0; x < x1; ++x) {
            if (Distance(picture.pixel(x, y), from) > Distance(farthest, from)) {
                farthest = picture.pixel(x, y);
            }
        }
    }
    return farthest;
}

// Counts the paints a widget receives.
class PaintCounter : public QObject {
  public:
    // Filters its own events only by counting. Returning false lets every paint still reach the
    // widget.
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

}  // namespace

class FirmwareLogTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // Tests change config_ and timing_ before LogIn, which passes them to the device. The 3 s
    // timeouts are lowered where a test waits for a time-out.
    void init() {
        recorder_.emplace();
        config_ = sim::SimConfig{};
        timing_ = Timing{};
        timing_.replyTimeoutMs = 3000;
        timing_.logTimeoutMs = 3000;
        dir_ = std::make_unique<QTemporaryDir>();
    }

    // Stops the simulated device before dropping the recorder, so any box raised during shutdown
    // is still recorded.
    void cleanup() {
        logged_.Stop();
        recorder_.reset();
    }

    // --- the progress bar -----------------------------------------------------

    void progressBarShowsThePercentageInInverseColours() {
        // The bar is never shown. grab() still renders it at the resized 200×24.
        CTextProgressCtrl bar;
        bar.resize(200, 24);
        bar.SetRange(0, 100);
        bar.SetPos(42);
        QCOMPARE(bar.ShownText(), QStringLiteral("42%"));
        QImage picture = bar.grab().toImage();
        const QRgb highlight = bar.palette().color(QPalette::Highlight).rgb();
        const QRgb window = bar.palette().color(QPalette::Base).rgb();
        // The filled part ends at 42 % of the width (84 pixels): the corners show it.
        QCOMPARE(picture.pixel(0, 0), highlight);
        // 42 % of 200 pixels is 84, so column 83 is the last filled one and column 84 the first
        // empty one.
        QCOMPARE(picture.pixel(83, 0), highlight);
        QCOMPARE(picture.pixel(84, 0), window);
        QCOMPARE(picture.pixel(199, 23), window);
        // At 50 % the centred text crosses the edge at x = 100: the text pixels
        // over each part are drawn in the other part's colour (the glyphs' darkest
        // point there is that colour, give or take the smoothing of their edges).
        bar.SetPos(50);
        picture = bar.grab().toImage();
        // Columns 80..99 lie in the filled part, where the glyphs are drawn in the window colour.
        // Columns 100..119 lie in the empty part, where they are drawn in the highlight colour.
        QVERIFY(Near(FarthestFrom(picture, 80, 100, highlight), window));
        QVERIFY(Near(FarthestFrom(picture, 100, 120, window), highlight));

        bar.SetText(QStringLiteral("abc"));
        QCOMPARE(bar.ShownText(), QStringLiteral("abc"));
    }

    void progressBarRepaintsOnlyWhenTheFilledWidthChanges() {
        CTextProgressCtrl bar;
        // Positions map to pixels by truncation: 10 % gives 5, 11 % gives 5.5, so still 5, and 12
        // % gives 6.
        bar.resize(50, 20);  // one pixel for every 2 %
        bar.SetRange(0, 100);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        // Flushes the first paints before the counter is installed, so they are not counted.
        QCoreApplication::processEvents();
        PaintCounter counter(&bar);
        bar.SetPos(10);  // 5 pixels
        // The count is checked right after SetPos without processing events, so the repaint has
        // happened by the time SetPos returns.
        QCOMPARE(counter.paints, 1);
        bar.SetPos(10);
        bar.SetPos(11);  // still 5 pixels
        QCOMPARE(counter.paints, 1);
        bar.SetPos(12);  // 6 pixels
        QCOMPARE(counter.paints, 2);
        // After a resize the next position repaints, even the same one.
        bar.resize(60, 20);
        QCoreApplication::processEvents();
        const int afterResize = counter.paints;
        bar.SetPos(12);
        QCOMPARE(counter.paints, afterResize + 1);
    }

    // --- firmware -------------------------------------------------------------

    void firmwareReachesTheDeviceByteForByte() {
        // The dialog talks to the simulated device through this logged-in session.
        LogIn("admin", "admin123");
        const std::vector<uint8_t> image = Image(10000);
        KUpdateFirmwareDlg dialog(logged_.session(), timing_);
        dialog.show();
        dialog.SetPath(WriteFile("update.bin", image));
        QVERIFY(!dialog.progressBar()->isVisible());

        // A snapshot of the dialog's state taken at each position the bar reports during the run.
        struct Seen {
            int pos;
            bool running, startEnabled, closeEnabled, barVisible, stillOpen;
        };
        std::vector<Seen> seen;
        connect(dialog.progressBar(), &CTextProgressCtrl::posChanged, [&](int pos) {
            // A close request during the run is refused.
            dialog.reject();
            dialog.close();
            seen.push_back({pos, dialog.running(), dialog.startButton()->isEnabled(),
                            dialog.closeButton()->isEnabled(), dialog.progressBar()->isVisible(),
                            dialog.isVisible()});
        });
        // The click returns only after the whole run and its closing box, which the following
        // checks rely on.
        dialog.startButton()->click();

        QCOMPARE(logged_.device().State().firmware, image);
        QCOMPARE(recorder_->boxes.size(), size_t(1));
        QCOMPARE(recorder_->boxes[0].text, U("固件升级成功！"));
        QCOMPARE(recorder_->boxes[0].caption, U("信息"));
        std::vector<int> positions;
        for (const Seen& s : seen) {
            positions.push_back(s.pos);
            QVERIFY(s.running && !s.startEnabled && !s.closeEnabled && s.barVisible && s.stillOpen);
        }
        // 4096 and 8192 of 10000 bytes acknowledged, then the last chunk sent.
        QCOMPARE(positions, (std::vector<int>{40, 81, 100}));
        // Idle again: buttons back, the bar hidden, the window closes.
        QVERIFY(!dialog.running());
        QVERIFY(dialog.startButton()->isEnabled());
        QVERIFY(dialog.closeButton()->isEnabled());
        QVERIFY(!dialog.progressBar()->isVisible());
        // The keep-alive pause taken for the run has been released.
        QCOMPARE(logged_.session().keepAlivePaused.load(), 0);
        dialog.reject();
        QVERIFY(!dialog.isVisible());
    }

    void firmwareFailures_data() {
        QTest::addColumn<int>("file");  // 0 none chosen, 1 wrong mark, 2 wrong size, 3 good
        QTest::addColumn<int>("refuseChunk");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("sent");
        QTest::newRow("no file") << 0 << -1 << U("请选择固件文件。") << false;
        QTest::newRow("wrong mark") << 1 << -1 << U("固件文件错误！") << false;
        QTest::newRow("size field not the file's") << 2 << -1 << U("固件文件错误！") << false;
        QTest::newRow("chunk 1 refused") << 3 << 1 << U("固件升级失败！") << true;
    }

    void firmwareFailures() {
        QFETCH(int, file);
        QFETCH(int, refuseChunk);
        QFETCH(QString, message);
        QFETCH(bool, sent);
        // The refused chunk is set before LogIn, which hands config_ to the device.
        if (refuseChunk >= 0) config_.firmwareRefuseChunk = refuseChunk;
        LogIn("admin", "admin123");
        KUpdateFirmwareDlg dialog(logged_.session(), timing_);
        std::vector<uint8_t> image = Image(9000);
        // Changes only the mark, leaving the size field correct.
        if (file == 1) image[0] = 0xFD;
        // The file grows to 9001 bytes while its size field still says 9000.
        if (file == 2) image.push_back(0);
        if (file != 0) dialog.SetPath(WriteFile("update.bin", image));
        dialog.startButton()->click();
        QCOMPARE(recorder_->boxes.size(), size_t(1));
        QCOMPARE(recorder_->boxes[0].text, message);
        QCOMPARE(recorder_->boxes[0].caption, U("错误"));
        // A file refused by the dialog never reaches the device. A refused chunk comes after
        // exactly one start message.
        QCOMPARE(logged_.Received(msg::kFirmwareStart), size_t(sent ? 1 : 0));
        QVERIFY(logged_.device().State().firmware.empty());
        QVERIFY(dialog.startButton()->isEnabled());
    }

    // A device that stops answering mid-run ends it with the time-out message.
    void firmwareRunTimesOut() {
        // The device stays silent on firmware blocks only, so the run starts and then waits for a
        // reply that never comes.
        config_.faults.silent = {msg::kFirmwareBlock};
        LogIn("admin", "admin123");
        // Set after LogIn but before the dialog is built, so the dialog's wait is 300 ms.
        timing_.replyTimeoutMs = 300;
        KUpdateFirmwareDlg dialog(logged_.session(), timing_);
        dialog.SetPath(WriteFile("update.bin", Image(5000)));
        dialog.startButton()->click();
        QCOMPARE(recorder_->boxes.size(), size_t(1));
        QCOMPARE(recorder_->boxes[0].text, U("通讯超时！"));
        QCOMPARE(logged_.session().keepAlivePaused.load(), 0);
    }

    // --- the log --------------------------------------------------------------

    void logListsTheLoginJustMade() {
        LogIn("admin", "admin123");
        KLogDlg dialog(logged_.session(), timing_);
        // The table stays empty and nothing is requested until the query button is clicked.
        QCOMPARE(dialog.table()->rowCount(), 0);  // read on request only
        QCOMPARE(logged_.Received(msg::kLogRead), size_t(0));
        dialog.queryButton()->click();
        QVERIFY(recorder_->boxes.empty());
        QCOMPARE(dialog.table()->columnCount(), 4);
        QCOMPARE(dialog.table()->horizontalHeaderItem(0)->text(), U("时间"));
        QCOMPARE(dialog.table()->horizontalHeaderItem(3)->text(), U("事件"));
        const int rows = dialog.table()->rowCount();
        // One row per entry in the device's user log. The last row is the login this test made.
        QCOMPARE(rows, int(logged_.device().UserLog().size()));
        QVERIFY(rows >= 1);
        const int last = rows - 1;
        // The time column has the form year-month-day hours:minutes.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d$"))
                    .match(dialog.table()->item(last, 0)->text())
                    .hasMatch());
        QCOMPARE(dialog.table()->item(last, 1)->text(), QStringLiteral("127.0.0.1"));
        QCOMPARE(dialog.table()->item(last, 2)->text(), QStringLiteral("admin"));
        QCOMPARE(dialog.table()->item(last, 3)->text(), U("登录"));

        // Ctrl+A, Ctrl+C: every row on the clipboard, a line each.
        QTest::keyClick(dialog.table(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(dialog.table(), Qt::Key_C, Qt::ControlModifier);
        // Splitting on newlines gives exactly one piece per row. A trailing newline would add an
        // empty last piece.
        const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), rows);
        QCOMPARE(lines.last(), dialog.table()->item(last, 0)->text() +
                                   QStringLiteral("\t127.0.0.1\tadmin\t") + U("登录"));
    }

    void logClear_data() {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("yes") << true << false << QStringList{U("确定要清空日志吗？")} << true;
        QTest::newRow("no") << false << false << QStringList{U("确定要清空日志吗？")} << false;
        QTest::newRow("refused") << true << true
                                 << QStringList{U("确定要清空日志吗？"), U("清除日志出错！")}
                                 << false;
    }

    void logClear() {
        QFETCH(bool, answer);
        QFETCH(bool, fails);
        QFETCH(QStringList, messages);
        QFETCH(bool, cleared);
        // Set before LogIn, so the device refuses the clear from the start.
        config_.logClearFails = fails;
        LogIn("admin", "admin123");
        KLogDlg dialog(logged_.session(), timing_);
        // Fills the table first, so an unchanged row count can be told apart from an empty log.
        dialog.Query();
        const int rows = dialog.table()->rowCount();
        QVERIFY(rows >= 1);
        // The recorder's answer to the confirmation question decides whether the clear is sent.
        recorder_->answer = answer;
        dialog.clearButton()->click();
        QStringList shown;
        for (const BoxRecord& b : recorder_->boxes) shown << b.text;
        QCOMPARE(shown, messages);
        QVERIFY(recorder_->boxes[0].kind == BoxKind::kQuestion);
        QCOMPARE(dialog.table()->rowCount(), cleared ? 0 : rows);
        QCOMPARE(logged_.device().UserLog().empty(), cleared);
        // The clear request goes out only after a yes, whether or not the device then refuses it.
        QCOMPARE(logged_.Received(msg::kLogClear), size_t(answer ? 1 : 0));
    }

    void logTimesOut() {
        // The device stays silent on log reads, so Query waits for the shortened time-out.
        config_.faults.silent = {msg::kLogRead};
        LogIn("admin", "admin123");
        // Set before the dialog is built, so the dialog uses the 300 ms time-out.
        timing_.logTimeoutMs = 300;
        KLogDlg dialog(logged_.session(), timing_);
        dialog.Query();
        QCOMPARE(recorder_->boxes.size(), size_t(1));
        QCOMPARE(recorder_->boxes[0].text, U("通讯超时！"));
        QCOMPARE(dialog.table()->rowCount(), 0);
    }

  private:
    void LogIn(const std::string& user, const std::string& password) {
        // Start returns an empty string on success. Otherwise its text becomes the failure
        // message.
        const std::string error = logged_.Start(config_, user, password, timing_);
        QVERIFY2(error.empty(), error.c_str());
    }

    QString WriteFile(const char* name, const std::vector<uint8_t>& bytes) {
        const QString path = dir_->filePath(QString::fromLatin1(name));
        QFile f(path);
        // Returns an empty path when the file cannot be opened.
        if (!f.open(QIODevice::WriteOnly)) return {};
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        return path;
    }

    sim::SimConfig config_;
    Timing timing_;
    test::LoggedInDevice logged_;
    std::unique_ptr<QTemporaryDir> dir_;
    // Optional, so init can build a fresh recorder for each test and cleanup can end its
    // recording.
    std::optional<test::BoxRecorder> recorder_;
};

QTEST_MAIN(FirmwareLogTest)
#include "FirmwareLogTest.moc"
