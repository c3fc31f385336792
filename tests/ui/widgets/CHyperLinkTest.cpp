// The hyperlink label on the offscreen platform, driven through the window
// system's mouse events: its colour and underline in each state read back from
// the rendered label, the hover ending when the pointer leaves, the hand
// cursor and the tooltip, the text and the target standing in for each other,
// a click handing the target to the desktop's URL handler (a handler of the
// test's own), and the warning when no handler takes it. The about box's link.
#define QTEST_QPA_MOUSE_HANDLING
#include <QDesktopServices>
#include <QVBoxLayout>
#include <QtTest>

#include "BoxRecorder.h"
#include "Pixels.h"
#include "ui/dialogs/KAboutDlg.h"
#include "ui/support/Text.h"
#include "ui/widgets/CHyperLink.h"

using namespace vantelsor;
using namespace vantelsor::ui;

namespace vantelsor::test {
namespace {

const QString kLink = QStringLiteral("0,0,238");
const QString kHover = QStringLiteral("255,0,0");
const QString kVisited = QStringLiteral("85,26,139");
const QString kWeb = QStringLiteral("https://vantelsor.example.org/");

// What the label shows: the colours of its text and whether a line runs
// under the whole text.
struct Look {
    QSet<QString> colours;
    bool underlined = false;
};

Look LookOf(QWidget* label) {
    const QImage image = label->grab().toImage();
    const QRgb background = image.pixel(0, 0);
    const Ink ink = InkIn(image, image.rect(), {At(image, 0, 0)});
    Look look{ink.colours};
    // Text alone leaves gaps in every row (between the letters); the
    // underline is one unbroken row.
    for (int y = 0; y < image.height() && ink.left < ink.right; ++y) {
        bool unbroken = true;
        for (int x = ink.left; x <= ink.right && unbroken; ++x)
            unbroken = image.pixel(x, y) != background;
        look.underlined = look.underlined || unbroken;
    }
    return look;
}

// A window with one link in it and room around it, drawn without
// antialiasing so that text pixels have exactly the text's colour.
struct LinkWindow {
    LinkWindow(const QString& text, const QString& url) {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(40, 40, 40, 40);
        link = new CHyperLink(text, url, &window);
        QFont font = link->font();
        font.setStyleStrategy(QFont::NoAntialias);
        link->setFont(font);
        layout->addWidget(link);
    }
    // Shown with the pointer in the window's margin. (A move to where the
    // pointer already is moves nothing, even into a new window.)
    bool Show() {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) return false;
        Leave();
        return !link->hovering();
    }
    void Hover() { QTest::mouseMove(link, link->rect().center()); }
    void Leave() { QTest::mouseMove(&window, QPoint(5, 5)); }
    void Click() { QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center()); }

    QWidget window;
    CHyperLink* link;
};

// The desktop's URL handler for the schemes it is installed for: records the
// URLs it is handed and opens nothing.
class UrlRecorder : public QObject {
    Q_OBJECT

  public:
    explicit UrlRecorder(const QStringList& schemes) : schemes_(schemes) {
        for (const QString& s : schemes_) QDesktopServices::setUrlHandler(s, this, "Open");
    }
    ~UrlRecorder() override {
        for (const QString& s : schemes_) QDesktopServices::unsetUrlHandler(s);
    }
    QStringList urls;

  public Q_SLOTS:
    void Open(const QUrl& url) { urls.append(url.toString()); }

  private:
    QStringList schemes_;
};

// Counts the mouse presses that reach a widget itself (a child's press that
// the child ignores reaches its parent).
class PressCounter : public QObject {
  public:
    explicit PressCounter(QWidget* widget) { widget->installEventFilter(this); }
    int presses = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        presses += event->type() == QEvent::MouseButtonPress;
        return false;
    }
};

}  // namespace
}  // namespace vantelsor::test

using namespace vantelsor::test;

class CHyperLinkTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void colourOfEachState_data() {
        QTest::addColumn<bool>("hover");
        QTest::addColumn<bool>("visited");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<bool>("underlined");
        QTest::newRow("link") << false << false << kLink << false;
        QTest::newRow("pointer over it") << true << false << kHover << true;
        QTest::newRow("visited") << false << true << kVisited << false;
        QTest::newRow("visited, pointer over it") << true << true << kHover << true;
    }
    void colourOfEachState() {
        QFETCH(bool, hover);
        QFETCH(bool, visited);
        QFETCH(QString, colour);
        QFETCH(bool, underlined);
        LinkWindow w(kWeb, {});
        QVERIFY(w.Show());
        w.link->SetVisited(visited);
        if (hover) w.Hover();
        QCOMPARE(w.link->hovering(), hover);
        const Look look = LookOf(w.link);
        QCOMPARE(look.colours, QSet<QString>{colour});
        QCOMPARE(look.underlined, underlined);
    }

    void leavingEndsTheHover() {
        LinkWindow w(kWeb, {});
        QVERIFY(w.Show());
        w.Hover();
        QCOMPARE(LookOf(w.link).colours, QSet<QString>{kHover});
        w.Leave();
        QVERIFY(!w.link->hovering());
        const Look look = LookOf(w.link);
        QCOMPARE(look.colours, QSet<QString>{kLink});
        QVERIFY(!look.underlined);
    }

    void underlineModes_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("hover");
        QTest::addColumn<bool>("underlined");
        QTest::newRow("while hovering, away") << -1 << false << false;
        QTest::newRow("while hovering, over it") << -1 << true << true;
        QTest::newRow("always, away") << 1 << false << true;
        QTest::newRow("always, over it") << 1 << true << true;
        QTest::newRow("never, away") << 0 << false << false;
        QTest::newRow("never, over it") << 0 << true << false;
    }
    void underlineModes() {
        QFETCH(int, mode);
        QFETCH(bool, hover);
        QFETCH(bool, underlined);
        LinkWindow w(kWeb, {});
        QVERIFY(w.Show());
        w.link->SetUnderline(mode);
        if (hover) w.Hover();
        QCOMPARE(LookOf(w.link).underlined, underlined);
        // Leaving takes the hover's underline away again.
        w.Leave();
        QCOMPARE(LookOf(w.link).underlined, mode == 1);
    }

    void handCursorAndTargetAsTooltip() {
        LinkWindow w(ui::Text("项目主页"), kWeb);
        QVERIFY(w.Show());
        QCOMPARE(w.link->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(w.link->toolTip(), kWeb);
    }

    void textAndTargetStandInForEachOther_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("shownText");
        QTest::addColumn<QString>("target");
        QTest::newRow("text only") << kWeb << QString() << kWeb << kWeb;
        QTest::newRow("target only") << QString() << kWeb << kWeb << kWeb;
        QTest::newRow("both") << ui::Text("项目主页") << kWeb << ui::Text("项目主页") << kWeb;
    }
    void textAndTargetStandInForEachOther() {
        QFETCH(QString, text);
        QFETCH(QString, url);
        QFETCH(QString, shownText);
        QFETCH(QString, target);
        LinkWindow w(text, url);
        QCOMPARE(w.link->text(), shownText);
        QCOMPARE(w.link->url(), target);
        QCOMPARE(w.link->toolTip(), target);
    }

    void markupInTheTextIsShownAsText() {
        const QString text = QStringLiteral("<b>x</b>");
        LinkWindow w(text, {});
        QVERIFY(w.Show());
        // As markup it would show a bold "x" alone.
        QVERIFY(w.link->width() >= QFontMetrics(w.link->font()).horizontalAdvance(text));
    }

    void clickOpensTheTarget_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("opened");
        QTest::newRow("web address") << kWeb << kWeb;
        // As typed into a browser.
        QTest::newRow("without a scheme")
            << QStringLiteral("www.example.org") << QStringLiteral("http://www.example.org");
        QTest::newRow("mail") << QStringLiteral("mailto:kvm@example.org")
                              << QStringLiteral("mailto:kvm@example.org");
    }
    void clickOpensTheTarget() {
        QFETCH(QString, target);
        QFETCH(QString, opened);
        UrlRecorder handler(
            {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto")});
        BoxRecorder boxes;
        LinkWindow w(ui::Text("项目主页"), target);
        QVERIFY(w.Show());
        w.Hover();
        w.Click();
        QCOMPARE(handler.urls, QStringList{opened});
        QVERIFY(boxes.boxes.empty());
        QVERIFY(w.link->visited());
        // The pointer is still over it, but the click ended the hover.
        QCOMPARE(LookOf(w.link).colours, QSet<QString>{kVisited});
    }

    void pressOnTheLinkReleasedElsewhereOpensNothing() {
        UrlRecorder handler({QStringLiteral("https")});
        LinkWindow w(kWeb, {});
        QVERIFY(w.Show());
        QTest::mousePress(w.link, Qt::LeftButton, {}, w.link->rect().center());
        QTest::mouseRelease(&w.window, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(handler.urls.isEmpty());
        QVERIFY(!w.link->visited());
    }

    void aTargetNobodyOpensShowsTheWarning() {
        // The offscreen platform opens nothing itself: a scheme without a
        // handler of the test's fails, as on a desktop without an application
        // for it.
        UrlRecorder handler({QStringLiteral("https")});
        BoxRecorder boxes;
        LinkWindow w(QStringLiteral("vantelsor-unhandled:target"), {});
        QVERIFY(w.Show());
        w.link->SetVisited(true);
        w.Click();
        QVERIFY(handler.urls.isEmpty());
        QCOMPARE(boxes.boxes.size(), size_t(1));
        QCOMPARE(boxes.boxes[0].kind, BoxKind::kWarning);
        QCOMPARE(boxes.boxes[0].caption, ui::Text("警告"));
        QCOMPARE(boxes.boxes[0].text, QStringLiteral("Unable to open hyperlink:\n\n"
                                                     "There is no application associated\n"
                                                     "with the given filename extension."));
        QVERIFY(!w.link->visited());
        QCOMPARE(LookOf(w.link).colours, QSet<QString>{kLink});
    }

    void aboutBoxLinkOpensItsTarget() {
        UrlRecorder handler({QStringLiteral("https")});
        BoxRecorder boxes;
        KAboutDlg about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        auto* link = about.findChild<CHyperLink*>(QStringLiteral("link"));
        QVERIFY(link);
        QCOMPARE(link->text(), kWeb);
        QCOMPARE(link->toolTip(), kWeb);
        // The press is the link's: the box, which drags itself on a press
        // anywhere, never sees it.
        PressCounter dialogPresses(&about);
        QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
        QCOMPARE(dialogPresses.presses, 0);
        QCOMPARE(handler.urls, QStringList{kWeb});
        QVERIFY(link->visited());
        QVERIFY(boxes.boxes.empty());
        // Only the text is the link: the label is as wide as its text.
        QCOMPARE(link->width(), link->sizeHint().width());
    }
};

QTEST_MAIN(CHyperLinkTest)
#include "CHyperLinkTest.moc"
