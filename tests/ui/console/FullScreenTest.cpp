// Full screen and the keyboard grab of the main window, against a simulated device
// of the test's own: Ctrl+Alt+Shift+F enters and leaves full screen (no menu, no
// toolbar, the normal window back as it was), full screen takes the keyboard grab
// and Ctrl+Alt+Shift+G gives it back or takes it again, a normal window can grab
// too, focus loss releases the grab and every held key, and none of the window's
// keys reach the target. On the offscreen platform the grab is engaged and released
// as in a real session; that the X server really holds it is shown end to end.
#include <QAction>
#include <QMenuBar>
#include <QToolBar>
#include <QtTest>

#include "LoggedInDevice.h"
#include "UiTestSupport.h"
#include "protocol/MessageTypes.h"
#include "ui/console/CMainFrame.h"
#include "ui/console/CVantelsorView.h"

using namespace vantelsor;
using namespace vantelsor::ui;

namespace {

constexpr auto kChord = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;

}  // namespace

class FullScreenTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void cleanup() {
        frame_.reset();
        other_.reset();
        device_.Stop();
    }

    void theItemsAreInTheViewMenuWithTheirKeys() {
        Open();
        QMenu* view = frame_->menuBar()->actions().at(2)->menu();
        for (const auto& [name, text, key] :
             {std::tuple{"fullScreen", "全屏(&U)", Qt::Key_F},
              std::tuple{"keyboardGrab", "独占键盘(&K)", Qt::Key_G}}) {
            QAction* item = Item(name);
            QVERIFY2(view->actions().contains(item), name);
            QCOMPARE(item->text(), test::U(text));
            QVERIFY(item->isCheckable() && !item->isChecked());
            QCOMPARE(item->shortcut(), QKeySequence(kChord | key));
        }
        QVERIFY(!frame_->keyboardGrabEngaged());
    }

    void fullScreenHidesTheMenusTakesTheGrabAndComesBackAsItWas() {
        Open();
        const QRect normal = frame_->geometry();
        Chord(Qt::Key_F);
        QVERIFY(frame_->isFullScreen());
        QVERIFY(Item("fullScreen")->isChecked());
        QVERIFY(!frame_->menuBar()->isVisible());
        QVERIFY(!frame_->findChild<QToolBar*>()->isVisible());
        // The console alone covers the screen.
        QVERIFY2(QTest::qWaitFor(
                     [&] { return frame_->view()->viewport()->size() == frame_->screen()->size(); },
                     2000),
                 qPrintable(QStringLiteral("%1x%2")
                                .arg(frame_->view()->viewport()->width())
                                .arg(frame_->view()->viewport()->height())));
        QVERIFY(Item("keyboardGrab")->isChecked());
        QVERIFY(frame_->keyboardGrabEngaged());

        // The grab is given back and taken again in full screen.
        Chord(Qt::Key_G);
        QVERIFY(frame_->isFullScreen());
        QVERIFY(!frame_->keyboardGrabEngaged());
        Chord(Qt::Key_G);
        QVERIFY(frame_->keyboardGrabEngaged());

        Chord(Qt::Key_F);
        QVERIFY(!frame_->isFullScreen());
        QVERIFY(!Item("fullScreen")->isChecked());
        QVERIFY(frame_->menuBar()->isVisible());
        QVERIFY(frame_->findChild<QToolBar*>()->isVisible());
        QVERIFY(QTest::qWaitFor([&] { return frame_->geometry() == normal; }, 2000));
        // The normal window did not grab before, so it does not now.
        QVERIFY(!Item("keyboardGrab")->isChecked());
        QVERIFY(!frame_->keyboardGrabEngaged());
        ExpectNoWindowKeyReachedTheTarget();
    }

    void aNormalWindowGrabsTooAndKeepsItAcrossFullScreen() {
        Open();
        Chord(Qt::Key_G);
        QVERIFY(!frame_->isFullScreen());
        QVERIFY(frame_->menuBar()->isVisible());
        QVERIFY(frame_->keyboardGrabEngaged());
        Chord(Qt::Key_F);
        Chord(Qt::Key_F);
        QVERIFY(frame_->keyboardGrabEngaged());
        Item("keyboardGrab")->trigger();
        QVERIFY(!frame_->keyboardGrabEngaged());
        ExpectNoWindowKeyReachedTheTarget();
    }

    void focusLossReleasesTheGrabAndTheHeldKeys() {
        Open();
        Chord(Qt::Key_F);
        QVERIFY(frame_->keyboardGrabEngaged());
        QTest::keyPress(frame_->view(), Qt::Key_Shift);
        QVERIFY2(QTest::qWaitFor(
                     [&] { return KeyLines().contains(QStringLiteral("key 0x10 down")); }, 5000),
                 qPrintable(KeyLines()));
        const int before = static_cast<int>(device_.device().Trace().size());

        other_ = std::make_unique<QWidget>();
        other_->show();
        other_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(other_.get()));
        QVERIFY(!frame_->keyboardGrabEngaged());
        // The held Shift is released on the target.
        QVERIFY2(QTest::qWaitFor(
                     [&] { return KeyLinesAfter(before).contains(QStringLiteral("key 0x10 up")); },
                     5000),
                 qPrintable(KeyLinesAfter(before)));
        // Still full screen, still wanted: the grab comes back with the focus.
        QVERIFY(frame_->isFullScreen());
        QVERIFY(Item("keyboardGrab")->isChecked());
        frame_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
        frame_->view()->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return frame_->keyboardGrabEngaged(); }, 2000));
    }

    void theNormalPlacementIsSavedFromFullScreen() {
        Open();
        const QSize normal = frame_->size();
        Chord(Qt::Key_F);
        QVERIFY(frame_->isFullScreen());
        frame_.reset();  // saves the placement
        QCOMPARE(QSize(device_.info()->width, device_.info()->height), normal);
        QCOMPARE(device_.info()->maximized, 0);
    }

  private:
    void Open() {
        Timing timing;
        timing.replyTimeoutMs = 3000;
        sim::SimConfig config;
        config.screenWidth = 640;
        config.screenHeight = 480;
        const std::string error = device_.Start(config, "admin", "admin123", timing);
        QVERIFY2(error.empty(), error.c_str());
        ViewTiming view;
        view.session = timing;
        frame_ = std::make_unique<CMainFrame>(device_.session(), device_.info(), nullptr, view);
        frame_->resize(600, 400);
        frame_->show();
        QVERIFY(frame_->view()->Start());
        frame_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
        frame_->view()->setFocus();
        QVERIFY(frame_->view()->hasFocus());
    }

    QAction* Item(const char* name) const {
        return frame_->findChild<QAction*>(QString::fromLatin1(name));
    }

    void Chord(Qt::Key key) { QTest::keyClick(frame_->view(), key, kChord); }

    QString KeyLinesAfter(int from) {
        QString keys;
        const auto trace = device_.device().Trace();
        for (size_t i = static_cast<size_t>(from); i < trace.size(); ++i) {
            if (trace[i].type == msg::kKeyboard)
                keys += QString::fromStdString(trace[i].text) + QLatin1Char('\n');
        }
        return keys;
    }
    QString KeyLines() { return KeyLinesAfter(0); }

    // A key after the chords arrives; the chords' F and G never did.
    void ExpectNoWindowKeyReachedTheTarget() {
        QTest::keyClick(frame_->view(), Qt::Key_A);
        QVERIFY(QTest::qWaitFor(
            [&] { return KeyLines().contains(QStringLiteral("key 0x41 down")); }, 5000));
        QVERIFY2(!KeyLines().contains(QStringLiteral("key 0x46")), qPrintable(KeyLines()));
        QVERIFY2(!KeyLines().contains(QStringLiteral("key 0x47")), qPrintable(KeyLines()));
    }

    test::LoggedInDevice device_;
    std::unique_ptr<CMainFrame> frame_;
    std::unique_ptr<QWidget> other_;
};

QTEST_MAIN(FullScreenTest)
#include "FullScreenTest.moc"
