// The client's menu look on the offscreen platform, read back pixel by pixel
// from rendered menus: the background, the left column, the framed highlight
// (none on a grayed item), the text colours, the separator line, the check box
// with its check mark, the shortcut's place, the item sizes and the menu bar's
// items; and the rule the style keeps that Alt alone never opens the menu bar.
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyleFactory>
#include <QtTest>
#include <array>
#include <memory>

#include "Pixels.h"
#include "ui/support/Text.h"
#include "ui/widgets/OwnerDrawMenu.h"

namespace vantelsor::test {
namespace {

const QString kBack = QStringLiteral("252,250,249");
const QString kColumn = QStringLiteral("239,237,222");
const QString kFrame = QStringLiteral("49,106,197");
const QString kFill = QStringLiteral("193,210,238");
const QString kSeparator = QStringLiteral("197,194,184");
const QString kBlack = QStringLiteral("0,0,0");

// A menu with every kind of item, shown as a popup. Its font is drawn without
// antialiasing, so that text pixels have exactly the text's colour.
struct TestMenu {
    TestMenu() {
        QFont font = menu.font();
        font.setStyleStrategy(QFont::NoAntialias);
        menu.setFont(font);
        normal = menu.addAction(ui::Text("日志(&L)"));
        checked = menu.addAction(ui::Text("总在最前(&T)"));
        checked->setCheckable(true);
        checked->setChecked(true);
        grayed = menu.addAction(ui::Text("工具栏(&T)"));
        grayed->setEnabled(false);
        shortcut = menu.addAction(ui::Text("同步鼠标(&S)"));
        shortcut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
        separator = menu.addSeparator();
        last = menu.addAction(ui::Text("退出(&X)"));
    }
    bool Show() {
        menu.popup(QPoint(20, 20));
        return QTest::qWaitForWindowExposed(&menu);
    }
    // The menu as drawn with `active` under the pointer (none for null).
    QImage Grab(QAction* active = nullptr) {
        menu.setActiveAction(active);
        return menu.grab().toImage();
    }
    QRect Rect(QAction* a) const { return menu.actionGeometry(a); }

    QMenu menu;
    QAction *normal, *checked, *grayed, *shortcut, *separator, *last;
};

// The check mark: seven vertical strokes of three pixels, as (x, top y) from
// the check box's top-left corner.
constexpr std::array<std::pair<int, int>, 7> kStrokes{
    {{7, 9}, {8, 10}, {9, 11}, {10, 10}, {11, 9}, {12, 8}, {13, 7}}};

}  // namespace
}  // namespace vantelsor::test

using namespace vantelsor;
using namespace vantelsor::test;

class OwnerDrawMenuTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase() { QApplication::setStyle(new ui::OwnerDrawMenu); }

    void commandItemsAre22HighAndSeparators8() {
        TestMenu m;
        QVERIFY(m.Show());
        for (QAction* a : {m.normal, m.checked, m.grayed, m.shortcut, m.last})
            QCOMPARE(m.Rect(a).height(), 22);
        QCOMPARE(m.Rect(m.separator).height(), 8);
        // Stacked without gaps, the separator among them.
        QCOMPARE(m.Rect(m.last).top(), m.Rect(m.normal).top() + 4 * 22 + 8);
    }

    void commandItemIsItsTextWidthPlus70_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("latin") << QStringLiteral("abc");
        QTest::newRow("chinese with mnemonic") << ui::Text("总在最前(&T)");
        QTest::newRow("long") << ui::Text("发送CTRL + ALT + DEL(&A)");
    }
    void commandItemIsItsTextWidthPlus70() {
        QFETCH(QString, text);
        QMenu menu;
        QAction* a = menu.addAction(text);
        menu.popup(QPoint(0, 0));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        const int textWidth =
            QFontMetrics(menu.font())
                .boundingRect(QRect(), Qt::TextSingleLine | Qt::TextShowMnemonic, text)
                .width();
        QCOMPARE(menu.actionGeometry(a).size(), QSize(textWidth + 70, 22));
    }

    void backgroundAndLeftColumn() {
        TestMenu m;
        QVERIFY(m.Show());
        const QImage image = m.Grab();
        const QRect r = m.Rect(m.normal);
        const int y = r.top() + 2;
        // The column is 22 pixels wide (its width 20 and 2), the rest background.
        QCOMPARE(At(image, r.left(), y), kColumn);
        QCOMPARE(At(image, r.left() + 21, y), kColumn);
        QCOMPARE(At(image, r.left() + 22, y), kBack);
        QCOMPARE(At(image, r.right(), y), kBack);
        QCOMPARE(At(image, r.right(), r.bottom()), kBack);
    }

    void highlight_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("framed");
        QTest::newRow("active item") << QStringLiteral("normal") << true;
        QTest::newRow("active item with shortcut") << QStringLiteral("shortcut") << true;
        QTest::newRow("grayed active item") << QStringLiteral("grayed") << false;
        QTest::newRow("no active item") << QString() << false;
    }
    void highlight() {
        QFETCH(QString, item);
        QFETCH(bool, framed);
        TestMenu m;
        QVERIFY(m.Show());
        QAction* active = item == QLatin1String("normal")     ? m.normal
                          : item == QLatin1String("shortcut") ? m.shortcut
                          : item == QLatin1String("grayed")   ? m.grayed
                                                              : nullptr;
        const QImage image = m.Grab(active);
        // The pointer may rest on a grayed item, which then shows no highlight.
        QCOMPARE(m.menu.activeAction(), active);
        const QRect r = m.Rect(active ? active : m.normal);
        const int y = r.center().y();
        // Frame and fill over the whole item, the column included.
        QCOMPARE(At(image, r.left(), r.top()), framed ? kFrame : kColumn);
        QCOMPARE(At(image, r.right(), r.bottom()), framed ? kFrame : kBack);
        QCOMPARE(At(image, r.left(), y), framed ? kFrame : kColumn);
        QCOMPARE(At(image, r.left() + 1, r.top() + 1), framed ? kFill : kColumn);
        QCOMPARE(At(image, r.right() - 1, r.bottom() - 1), framed ? kFill : kBack);
        QCOMPARE(At(image, r.left() + 22, r.top() + 1), framed ? kFill : kBack);
        // The items around keep their own look.
        const QRect next = m.Rect(m.last);
        QCOMPARE(At(image, next.left(), next.top()), kColumn);
        QCOMPARE(At(image, next.right(), next.top()), kBack);
    }

    void textColours_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("active");
        QTest::newRow("normal") << QStringLiteral("normal") << false;
        QTest::newRow("normal, active") << QStringLiteral("normal") << true;
        QTest::newRow("grayed") << QStringLiteral("grayed") << false;
        QTest::newRow("grayed, active") << QStringLiteral("grayed") << true;
    }
    void textColours() {
        QFETCH(QString, item);
        QFETCH(bool, active);
        TestMenu m;
        QVERIFY(m.Show());
        QAction* a = item == QLatin1String("grayed") ? m.grayed : m.normal;
        const QImage image = m.Grab(active ? a : nullptr);
        const QRect r = m.Rect(a);
        const Ink ink = InkIn(image, r.adjusted(23, 1, -1, -1), {kBack, kFill});
        // Gray text is the platform's colour for disabled text: not black.
        const QString gray = Rgb(m.menu.palette().color(QPalette::Disabled, QPalette::Text));
        QVERIFY(gray != kBlack);
        QCOMPARE(ink.colours, QSet<QString>{a == m.grayed ? gray : kBlack});
        // The text starts 10 pixels right of the column (its first glyph may
        // start a pixel or two into its box).
        QVERIFY2(ink.left >= r.left() + 30 && ink.left <= r.left() + 33,
                 qPrintable(QString::number(ink.left - r.left())));
    }

    void shortcutIsRightAligned20PixelsFromTheEdge() {
        TestMenu m;
        QVERIFY(m.Show());
        const QImage image = m.Grab();
        const QRect r = m.Rect(m.shortcut);
        const QSet<QString> plain{kBack, kColumn};
        // The right half holds the shortcut only: its last pixel ends 20
        // pixels short of the edge (a glyph may end a pixel or two early).
        const Ink right =
            InkIn(image, QRect(r.center().x(), r.top(), r.width() / 2, r.height()), plain);
        QCOMPARE(right.colours, QSet<QString>{kBlack});
        QVERIFY2(right.right <= r.right() - 20 && right.right >= r.right() - 23,
                 qPrintable(QString::number(r.right() - right.right)));
        // An item without a shortcut has nothing there.
        const QRect plainItem = m.Rect(m.normal);
        QVERIFY(InkIn(image,
                      QRect(plainItem.center().x(), plainItem.top(), plainItem.width() / 2,
                            plainItem.height()),
                      plain)
                    .colours.isEmpty());
    }

    void separatorIsAThinLineRightOfTheColumn() {
        TestMenu m;
        QVERIFY(m.Show());
        const QImage image = m.Grab();
        const QRect r = m.Rect(m.separator);
        const int line = r.top() + 3;  // the middle of 8 pixels, less one
        for (int x = r.left() + 30; x <= r.right(); ++x) QCOMPARE(At(image, x, line), kSeparator);
        QCOMPARE(At(image, r.left() + 29, line), kBack);
        QCOMPARE(At(image, r.left() + 21, line), kColumn);
        for (int y : {r.top(), line - 1, line + 1, r.bottom()})
            QCOMPARE(At(image, r.left() + 40, y), kBack);
    }

    void checkBoxWithCheckMark_data() {
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("active");
        QTest::newRow("checked") << true << false;
        QTest::newRow("checked, active") << true << true;
        QTest::newRow("unchecked") << false << false;
    }
    void checkBoxWithCheckMark() {
        QFETCH(bool, checked);
        QFETCH(bool, active);
        TestMenu m;
        QVERIFY(m.Show());
        m.checked->setChecked(checked);
        const QImage image = m.Grab(active ? m.checked : nullptr);
        const QRect r = m.Rect(m.checked);
        const int x0 = r.left() + 1, y0 = r.top() + 1;  // the box's top-left corner
        if (!checked) {
            // Nothing in the column.
            QVERIFY(InkIn(image, QRect(r.left(), r.top(), 22, r.height()), {kColumn})
                        .colours.isEmpty());
            return;
        }
        // A 20 x 20 box: frame, then fill.
        for (const QPoint& p : {QPoint(0, 0), QPoint(19, 0), QPoint(0, 19), QPoint(19, 19),
                                QPoint(10, 0), QPoint(0, 10)})
            QCOMPARE(At(image, x0 + p.x(), y0 + p.y()), kFrame);
        QCOMPARE(At(image, x0 + 1, y0 + 1), kFill);
        QCOMPARE(At(image, x0 + 18, y0 + 18), kFill);
        QCOMPARE(At(image, x0 + 20, y0 + 10), active ? kFill : kColumn);
        // The strokes: three black pixels each, the fill above and below.
        for (const auto& [x, y] : kStrokes) {
            QCOMPARE(At(image, x0 + x, y0 + y - 1), kFill);
            for (int i = 0; i < 3; ++i) QCOMPARE(At(image, x0 + x, y0 + y + i), kBlack);
            QCOMPARE(At(image, x0 + x, y0 + y + 3), kFill);
        }
        // No other black in the box.
        int black = 0;
        for (int y = 1; y < 19; ++y)
            for (int x = 1; x < 19; ++x) black += At(image, x0 + x, y0 + y) == kBlack;
        QCOMPARE(black, 7 * 3);
    }

    void menuBarKeepsButtonFaceAndFramesTheOpenMenu() {
        QMainWindow window;
        QMenu* control = window.menuBar()->addMenu(ui::Text("控制(&C)"));
        control->addAction(ui::Text("退出(&X)"));
        window.menuBar()->addMenu(ui::Text("查看(&V)"))->addAction(ui::Text("日志(&L)"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QMenuBar* bar = window.menuBar();
        const QString face = Rgb(bar->palette().color(QPalette::Button));
        const QRect item = bar->actionGeometry(control->menuAction());
        const QImage closed = bar->grab().toImage();
        QCOMPARE(At(closed, item.left(), item.top()), face);
        QCOMPARE(At(closed, item.left() + 2, item.center().y()), face);

        bar->setActiveAction(control->menuAction());
        QTRY_VERIFY(control->isVisible());
        const QImage open = bar->grab().toImage();
        QCOMPARE(At(open, item.left(), item.top()), kFrame);
        QCOMPARE(At(open, item.right(), item.bottom()), kFrame);
        QCOMPARE(At(open, item.left() + 1, item.top() + 1), kFill);
        control->close();
    }

    // Alt pressed and released alone in a window must leave the focus where it
    // is; the base style, which lets Alt open the menu bar, shows the test
    // would see it.
    void altAloneLeavesTheMenuBarAlone_data() {
        QTest::addColumn<bool>("ownStyle");
        QTest::newRow("client style") << true;
        QTest::newRow("base style") << false;
    }
    void altAloneLeavesTheMenuBarAlone() {
        QFETCH(bool, ownStyle);
        std::unique_ptr<QStyle> base(QStyleFactory::create(QStringLiteral("Fusion")));
        std::unique_ptr<QStyle> own = std::make_unique<ui::OwnerDrawMenu>();
        QMainWindow window;
        window.setStyle(ownStyle ? own.get() : base.get());
        window.menuBar()->setStyle(ownStyle ? own.get() : base.get());
        window.menuBar()->addMenu(ui::Text("控制(&C)"))->addAction(ui::Text("退出(&X)"));
        auto* edit = new QLineEdit(&window);
        window.setCentralWidget(edit);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        QTest::keyClick(edit, Qt::Key_Alt);
        QCOMPARE(window.menuBar()->hasFocus(), !ownStyle);
        QCOMPARE(edit->hasFocus(), ownStyle);
    }
};

QTEST_MAIN(OwnerDrawMenuTest)
#include "OwnerDrawMenuTest.moc"
