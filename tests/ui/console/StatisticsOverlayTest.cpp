// The statistics overlay of the console against a simulated device of the test's
// own: off at first, shown and hidden from the 查看 menu and with Ctrl+Alt+Shift+S
// (which never reaches the target), its counters filled from the live stream, and
// its panel drawn over the picture's corner.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

#include "LoggedInDevice.h"
#include "Pixels.h"
#include "UiTestSupport.h"
#include "input/VirtualKeys.h"
#include "protocol/MessageTypes.h"
#include "ui/console/CMainFrame.h"
#include "ui/console/CVantelsorView.h"
#include "ui/console/StatisticsOverlay.h"

using namespace vantelsor;
using namespace vantelsor::ui;
using vantelsor::test::U;

class StatisticsOverlayTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void cleanup() {
        frame_.reset();
        device_.Stop();
    }

    void theItemIsInTheViewMenuCheckableAndOff() {
        Open();
        QMenu* view = frame_->menuBar()->actions().at(2)->menu();
        QCOMPARE(view->title(), U("查看(&V)"));
        QAction* item = frame_->findChild<QAction*>(QStringLiteral("statistics"));
        QVERIFY(item);
        QVERIFY(view->actions().contains(item));
        QCOMPARE(item->text(), U("统计信息(&I)"));
        QVERIFY(item->isCheckable());
        QVERIFY(!item->isChecked());
        QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_S));
        QVERIFY(!frame_->view()->statistics().visible());
        QVERIFY(frame_->view()->statistics().lines().isEmpty());
    }

    void theMenuShowsTheCountersOverThePicture() {
        Open();
        StatisticsOverlay& overlay = frame_->view()->statistics();
        QAction* item = frame_->findChild<QAction*>(QStringLiteral("statistics"));
        item->trigger();
        QVERIFY(overlay.visible());
        QCOMPARE(overlay.lines().size(), 5);
        // Within a few refreshes the stream's pictures show in the first line.
        const QString still = overlay.lines().at(0);
        QVERIFY2(QTest::qWaitFor([&] { return overlay.lines().at(0) != still; }, 10000),
                 qPrintable(still));
        QVERIFY2(overlay.lines().at(0).startsWith(U("画面：接收 ")),
                 qPrintable(overlay.lines()[0]));
        QVERIFY(!overlay.lines().at(0).startsWith(U("画面：接收 0.0 帧/秒")));
        QVERIFY(overlay.lines().at(1).startsWith(U("码率：")));
        QCOMPARE(overlay.lines().at(2), U("丢弃数据包：0，放弃帧：0"));
        QVERIFY(overlay.lines().at(4).startsWith(U("延迟（最后数据包至显示）：p50 ")));

        // The panel darkens the picture's corner; outside it the picture is unchanged.
        const QRect panel = overlay.panelRect();
        QVERIFY(panel.width() > 100 && panel.height() > 50);
        const QImage shown = frame_->view()->viewport()->grab().toImage();
        const QColor inside = shown.pixelColor(panel.topLeft() + QPoint(2, 2));
        const QColor outside = shown.pixelColor(panel.bottomRight() + QPoint(40, 40));
        QVERIFY2(inside.value() < outside.value(), qPrintable(test::Rgb(inside)));

        item->trigger();
        QVERIFY(!overlay.visible());
        QVERIFY(overlay.lines().isEmpty());
        QVERIFY(overlay.panelRect().isNull());
    }

    void theShortcutTogglesItAndNeverReachesTheTarget() {
        Open();
        frame_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
        frame_->view()->setFocus();
        QAction* item = frame_->findChild<QAction*>(QStringLiteral("statistics"));
        const auto chord = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
        QTest::keyClick(frame_->view(), Qt::Key_S, chord);
        QVERIFY(frame_->view()->statistics().visible());
        QVERIFY(item->isChecked());
        QTest::keyClick(frame_->view(), Qt::Key_S, chord);
        QVERIFY(!frame_->view()->statistics().visible());
        QVERIFY(!item->isChecked());
        // A key after the chord arrives; the chord's S never did (its modifiers go
        // out as they are pressed, as every key's do).
        QTest::keyClick(frame_->view(), Qt::Key_A);
        QVERIFY(QTest::qWaitFor([&] { return device_.device().TypedText() == "a"; }, 5000));
        QString keys;
        for (const auto& e : device_.device().Trace()) {
            if (e.type == msg::kKeyboard)
                keys += QString::fromStdString(e.text) + QLatin1Char('\n');
        }
        QVERIFY2(keys.contains(QStringLiteral("key 0x41 down")), qPrintable(keys));
        QVERIFY2(!keys.contains(QStringLiteral("key 0x53")), qPrintable(keys));
    }

  private:
    void Open() {
        Timing timing;
        timing.replyTimeoutMs = 3000;
        sim::SimConfig config;  // 1280 x 1024: the picture fills the window
        const std::string error = device_.Start(config, "admin", "admin123", timing);
        QVERIFY2(error.empty(), error.c_str());
        ViewTiming view;
        view.session = timing;
        frame_ = std::make_unique<CMainFrame>(device_.session(), device_.info(), nullptr, view);
        frame_->resize(1000, 800);
        frame_->show();
        QVERIFY(frame_->view()->Start());
        QVERIFY(QTest::qWaitFor([&] { return frame_->view()->blitter().blitted() > 0; }, 10000));
    }

    test::LoggedInDevice device_;
    std::unique_ptr<CMainFrame> frame_;
};

QTEST_MAIN(StatisticsOverlayTest)
#include "StatisticsOverlayTest.moc"
