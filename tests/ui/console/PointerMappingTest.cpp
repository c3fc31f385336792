// The console's pointer mapping as the real view computes it from mouse events:
// a console logged in to a simulated device of the test's own shows its screen,
// mouse moves and presses go through the view's input path, and where the view
// points the target equals the core geometry's answer for the view's layout
// (and the pixel that layout puts under the point), centred, scrolled and fitted.
// The same tests run at several device-pixel ratios (QT_SCALE_FACTOR, set per
// run by ctest): the probes are physical pixels of the screen, sent as the
// logical points the toolkit reports for them, and the painted picture is
// compared pixel by pixel with the picture the view was given.
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "TestAddress.h"
#include "session/LoginSequence.h"
#include "sim/DeviceSim.h"
#include "ui/console/CVantelsorView.h"
#include "video/ConsoleGeometry.h"

using namespace vantelsor;
using namespace vantelsor::ui;

namespace vantelsor::test {
namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kSentinel = -12345;  // no target position set

class IgnoringSink : public EventSink {
  public:
    void Post(DeviceEvent, uint32_t) override {}
};

// One window point, where the geometry puts it on the target's screen (null
// when it is off the picture), independently of the code under test.
struct Probe {
    QPoint point;
    std::optional<QPoint> target;
};

}  // namespace
}  // namespace vantelsor::test

using namespace vantelsor::test;

class PointerMappingTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void init() {
        sim::SimConfig config;
        config.listenAddress = TestAddress();
        config.screenWidth = kScreenWidth;
        config.screenHeight = kScreenHeight;
        device_ = std::make_unique<sim::DeviceSim>(config);
        QVERIFY2(device_->Start(), device_->StartError().c_str());
        login_ = std::make_unique<LoginSequence>(nullptr);
        QVERIFY(login_->Connect(config.listenAddress));
        Credentials c;
        c.deviceAddress = config.listenAddress;
        c.user = "admin";
        c.password = "admin123";
        QVERIFY(login_->Login(c) == LoginResult::kAccepted);
        login_->info()->localCursorOn = 1;  // the shown cursor: nothing is confined
        ViewTiming timing;
        timing.input.pointerStepMs = 1;  // the start's homing, quickly
        view_ = std::make_unique<CVantelsorView>(login_->session(), login_->info(), &sink_, nullptr,
                                                 timing);
        view_->show();
        QVERIFY(view_->Start());
        QTRY_VERIFY_WITH_TIMEOUT(view_->painted() > 0, 15000);
    }

    void cleanup() {
        view_.reset();
        if (login_) login_->Exit();
        login_.reset();
        device_.reset();
    }

    void centredPicture() {
        view_->resize(1000, 800);
        // The window system resizes a top-level window in its own time.
        QTRY_VERIFY_WITH_TIMEOUT(Client().width() > kScreenWidth &&
                                     Client().height() > kScreenHeight && Settled(Centred()),
                                 10000);
        const QSize client = Client();
        const int left = (client.width() - kScreenWidth) / 2;
        const int top = (client.height() - kScreenHeight) / 2;
        Check({
            {{left, top}, QPoint(0, 0)},
            {{left + 639, top + 479}, QPoint(639, 479)},
            {{left + 100, top + 37}, QPoint(100, 37)},
            {{left - 1, top + 10}, std::nullopt},
            {{left + 10, top - 1}, std::nullopt},
            {{left + 640, top + 10}, std::nullopt},
            {{left + 10, top + 480}, std::nullopt},
        });
    }

    void scrolledPicture() {
        // 400 x 300 physical pixels, whatever the ratio: smaller than the picture.
        view_->resize(qRound(400 / Ratio()), qRound(300 / Ratio()));
        QTRY_VERIFY_WITH_TIMEOUT(
            view_->horizontalScrollBar()->isVisible() && view_->verticalScrollBar()->isVisible(),
            10000);
        QTRY_VERIFY_WITH_TIMEOUT(Settled(QRect(QPoint(0, 0), Client())), 10000);
        const QSize client = Client();
        view_->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
        view_->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        view_->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        const int scrollX = kScreenWidth - client.width();
        const int scrollY = 2 * kScrollLinePixels;
        QCOMPARE(view_->layout().scrollX, scrollX);
        QCOMPARE(view_->layout().scrollY, scrollY);
        const int right = client.width() - 1, bottom = client.height() - 1;
        Check({
            {{0, 0}, QPoint(scrollX, scrollY)},
            {{right, bottom}, QPoint(kScreenWidth - 1, bottom + scrollY)},
            {{17, 23}, QPoint(17 + scrollX, 23 + scrollY)},
        });
    }

    // Fitted into a window wider than the picture's ratio: bars left and right,
    // the whole screen scaled, the scroll bars gone, points through the scale;
    // the picture the view paints is the scaled one, not the full size.
    void fittedPicture() {
        QSize painted;
        view_->SetPaintObserver([&](const ConsolePicture& p) { painted = p.image.size(); });
        view_->SetViewMode(ViewMode::kFit);
        QCOMPARE(login_->info()->viewMode, 1);
        view_->resize(500, 300);
        QTRY_VERIFY_WITH_TIMEOUT(view_->viewport()->size() == QSize(500, 300), 10000);
        // 640 x 480 in 500 x 300 logical pixels: bars left and right, 400 x 300 at 50, 0
        // at a ratio of 1 (one window pixel is 1.6 target pixels), as many physical
        // pixels more as the ratio makes.
        const double r = Ratio();
        const QSize client = Client();
        const int fittedWidth = client.height() * 4 / 3;
        const QRect fitted((client.width() - fittedWidth) / 2, 0, fittedWidth, client.height());
        if (r == 1) QCOMPARE(fitted, QRect(50, 0, 400, 300));
        QTRY_VERIFY_WITH_TIMEOUT(Settled(fitted), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(painted, fitted.size(), 10000);
        QVERIFY(!view_->horizontalScrollBar()->isVisible());
        QVERIFY(!view_->verticalScrollBar()->isVisible());
        // Through the scale: a physical pixel's place in the fitted picture.
        auto through = [&](int x, int y) {
            return QPoint((x - fitted.left()) * kScreenWidth / fitted.width(),
                          (y - fitted.top()) * kScreenHeight / fitted.height());
        };
        const int l = fitted.left(), t = fitted.top(), rr = fitted.right(), b = fitted.bottom();
        const int mx = (l + rr + 1) / 2, my = (t + b + 1) / 2;
        Check({
            {{l, t}, QPoint(0, 0)},
            {{rr, b}, through(rr, b)},
            {{mx, my}, through(mx, my)},
            {{l + 1, t + 1}, through(l + 1, t + 1)},
            {{l - 1, 100}, std::nullopt},
            {{rr + 1, 100}, std::nullopt},
        });
        if (r == 1) {
            QCOMPARE(through(rr, b), QPoint(638, 478));
            QCOMPARE(through(mx, my), QPoint(320, 240));
        }
        // Back to 1:1: the picture centred again, unscaled.
        view_->SetViewMode(ViewMode::kOneToOne);
        view_->resize(1000, 800);
        QTRY_VERIFY2_WITH_TIMEOUT(Client().width() > kScreenWidth && Settled(Centred()),
                                  Describe().constData(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(painted, QSize(kScreenWidth, kScreenHeight), 10000);
    }

    // What reaches the screen: the viewport grabbed at its physical resolution
    // holds the painted picture pixel for pixel at its physical place, black
    // around it; 1:1 and fitted.
    void paintedPixelsArePhysicalPixels_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("bars");
        QTest::newRow("1:1 centred") << 0 << QSize(900, 700) << false;
        QTest::newRow("1:1 scrolled") << 0 << QSize(300, 200) << true;
        QTest::newRow("fit") << 1 << QSize(450, 400) << false;
    }

    void paintedPixelsArePhysicalPixels() {
        QFETCH(int, mode);
        QFETCH(QSize, window);
        QFETCH(bool, bars);
        QImage last;
        QPoint lastAt;
        view_->SetPaintObserver([&](const ConsolePicture& p) {
            last = p.image.copy();
            lastAt = p.destination.topLeft();
        });
        view_->SetViewMode(static_cast<ViewMode>(mode));
        view_->resize(window);
        // Settled: the window at its size, the scroll bars shown or hidden, the
        // layout over the viewport as it is, and a picture painted for that layout.
        auto settled = [&] {
            const QSize c = Client();
            const QSize shown = mode == 0 ? QSize(std::min(c.width(), kScreenWidth),
                                                  std::min(c.height(), kScreenHeight))
                                          : QSize(view_->layout().pictureRect.width(),
                                                  view_->layout().pictureRect.height());
            return view_->size() == window && view_->horizontalScrollBar()->isVisible() == bars &&
                   view_->verticalScrollBar()->isVisible() == bars &&
                   view_->layout().clientRect == Rect{0, 0, c.width(), c.height()} &&
                   Placed(shown) && last.size() == shown &&
                   lastAt ==
                       QPoint(view_->layout().pictureRect.left, view_->layout().pictureRect.top);
        };
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 10000);
        const QSize client = Client();
        // grab() paints again, taking any newer picture: `last` is what it painted.
        const QImage screen =
            view_->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(screen.size(), client);
        // Where the painted picture sits, in physical pixels.
        const QRect picture(lastAt, last.size());
        int wrong = 0;
        QString first;
        for (int y = 0; y < client.height(); ++y) {
            for (int x = 0; x < client.width(); ++x) {
                const QRgb want = picture.contains(x, y)
                                      ? last.pixel(x - lastAt.x(), y - lastAt.y())
                                      : qRgb(0, 0, 0);
                if ((screen.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF)) continue;
                if (wrong++ == 0) {
                    first = QStringLiteral("%1,%2: %3 instead of %4")
                                .arg(x)
                                .arg(y)
                                .arg(screen.pixel(x, y), 0, 16)
                                .arg(want, 0, 16);
                }
            }
        }
        QVERIFY2(wrong == 0,
                 qPrintable(QStringLiteral("%1 pixels differ, first %2").arg(wrong).arg(first)));
    }

  private:
    double Ratio() const { return view_->viewport()->devicePixelRatioF(); }

    // The viewport in physical pixels, as the toolkit sizes its surface.
    QSize Client() const {
        const QSize logical = view_->viewport()->size();
        return {qRound(logical.width() * Ratio()), qRound(logical.height() * Ratio())};
    }

    // The layout's picture rectangle has the size of the picture painted.
    bool Placed(const QSize& painted) const {
        const Rect r = view_->layout().pictureRect;
        return QSize(r.width(), r.height()) == painted;
    }

    // Where the picture sits centred in the viewport as it is now.
    QRect Centred() const {
        const QSize client = Client();
        return {(client.width() - kScreenWidth) / 2, (client.height() - kScreenHeight) / 2,
                kScreenWidth, kScreenHeight};
    }

    // The layout and the viewport, for a failure's message.
    QByteArray Describe() const {
        const PictureLayout l = view_->layout();
        const Rect& c = l.clientRect;
        const Rect& p = l.pictureRect;
        const QSize client = Client();
        return QStringLiteral(
                   "viewport %1x%2 physical, layout client %3,%4-%5,%6 picture %7,%8-%9,%10")
            .arg(client.width())
            .arg(client.height())
            .arg(c.left)
            .arg(c.top)
            .arg(c.right)
            .arg(c.bottom)
            .arg(p.left)
            .arg(p.top)
            .arg(p.right)
            .arg(p.bottom)
            .toUtf8();
    }

    // The layout holds the picture at `picture` in the viewport's client area.
    bool Settled(const QRect& picture) const {
        const PictureLayout l = view_->layout();
        const QSize client = Client();
        return l.clientRect == Rect{0, 0, client.width(), client.height()} &&
               l.pictureRect ==
                   Rect{picture.left(), picture.top(), picture.right() + 1, picture.bottom() + 1} &&
               l.pictureWidth == kScreenWidth && l.pictureHeight == kScreenHeight;
    }

    QPoint Target() const {
        PointerMover& p = view_->input().pointer();
        return {p.targetX.load(), p.targetY.load()};
    }

    QByteArray Mismatch(const char* what, const QByteArray& where, const QPoint& expected) const {
        const QPoint t = Target();
        return QByteArray(what) + " at " + where + ": target " + QByteArray::number(t.x()) + "," +
               QByteArray::number(t.y()) + ", expected " + QByteArray::number(expected.x()) + "," +
               QByteArray::number(expected.y());
    }

    void ResetTarget() {
        PointerMover& p = view_->input().pointer();
        p.targetX = kSentinel;
        p.targetY = kSentinel;
    }

    // A physical pixel, sent as the logical point of its centre.
    void Send(QEvent::Type type, const QPoint& physical, Qt::MouseButton button) {
        QWidget* viewport = view_->viewport();
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? button : Qt::NoButton;
        const QPointF at = (QPointF(physical) + QPointF(0.5, 0.5)) / Ratio();
        QMouseEvent event(type, at, viewport->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }

    // Moves to and presses at each physical point: the view sets the target position
    // exactly where the core geometry maps the point, and only over the picture.
    void Check(const std::vector<Probe>& probes) {
        PointerMover& pointer = view_->input().pointer();
        for (const Probe& probe : probes) {
            const QPoint p = probe.point;
            const QByteArray where = QByteArray::number(p.x()) + "," + QByteArray::number(p.y());
            const PictureLayout layout = view_->layout();
            const bool over = OverPicture(layout, p.x(), p.y());
            QVERIFY2(over == probe.target.has_value(), where.constData());
            const TargetPoint core = TargetPosition(layout, p.x(), p.y());
            const QPoint expected = over ? QPoint(core.x, core.y) : QPoint(kSentinel, kSentinel);
            if (over) QCOMPARE(expected, *probe.target);

            pointer.pointerFollow = 1;
            ResetTarget();
            Send(QEvent::MouseMove, p, Qt::NoButton);
            QVERIFY2(Target() == expected, Mismatch("move", where, expected).constData());
            QCOMPARE(pointer.pointerInside.load(), over ? 1 : 0);

            ResetTarget();
            pointer.pointerInside = 0;
            Send(QEvent::MouseButtonPress, p, Qt::LeftButton);
            Send(QEvent::MouseButtonRelease, p, Qt::LeftButton);
            QVERIFY2(Target() == expected, Mismatch("press", where, expected).constData());
            QCOMPARE(pointer.pointerInside.load(), over ? 1 : 0);
        }
    }

    IgnoringSink sink_;
    std::unique_ptr<sim::DeviceSim> device_;
    std::unique_ptr<LoginSequence> login_;
    std::unique_ptr<CVantelsorView> view_;
};

QTEST_MAIN(PointerMappingTest)
#include "PointerMappingTest.moc"
