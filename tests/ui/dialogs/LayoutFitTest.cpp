// Every window fits its texts in both languages: each label, button, check box,
// group box, combo box and table heading of every dialog is at least as large as
// its text needs once the dialog is shown at its own size, in Chinese and in
// English. The dialogs that talk to the device are opened over a simulated
// device of the test's own and read it first, as they do when the menu opens them.
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QtTest>
#include <functional>
#include <memory>
#include <vector>

#include "LoggedInDevice.h"
#include "ScratchFolder.h"
#include "UiTestSupport.h"
#include "res/Strings.h"
#include "settings/SettingsStore.h"
#include "ui/dialogs/KAboutDlg.h"
#include "ui/dialogs/KAddUserDlg.h"
#include "ui/dialogs/KConnectingDlg.h"
#include "ui/dialogs/KDeviceInfoDlg.h"
#include "ui/dialogs/KDeviceItemDlg.h"
#include "ui/dialogs/KDeviceListDlg.h"
#include "ui/dialogs/KEditUserDlg.h"
#include "ui/dialogs/KLogDlg.h"
#include "ui/dialogs/KLoginDlg.h"
#include "ui/dialogs/KSetMouseDlg.h"
#include "ui/dialogs/KSetNetworkDlg.h"
#include "ui/dialogs/KSetSleepDlg.h"
#include "ui/dialogs/KSetUserDlg.h"
#include "ui/dialogs/KSetVideoDlg.h"
#include "ui/dialogs/KUpdateFirmwareDlg.h"

using namespace vantelsor;
using namespace vantelsor::ui;

namespace {

// Builds one report entry such as `QLabel "OK": 40x30, needs 120x17` from the class name, the
// text, the actual size and the needed size.
QString Describe(const QWidget* w, const QString& text, QSize need) {
    return QStringLiteral("%1 \"%2\": %3x%4, needs %5x%6")
        .arg(QString::fromLatin1(w->metaObject()->className()), text)
        .arg(w->width())
        .arg(w->height())
        .arg(need.width())
        .arg(need.height());
}

// The widgets of `window` whose text does not fit them; `checked` counts the texts looked at.
QStringList Clipped(QWidget* window, int* checked) {
    QStringList out;
    // findChildren searches recursively by default, so widgets inside group boxes and nested
    // layouts are checked too.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Hidden widgets, such as those on pages not shown, are skipped because their geometry is
        // not that of a laid-out window.
        if (!w->isVisible()) continue;
        QString text;
        QSize need = w->minimumSizeHint();
        if (auto* label = qobject_cast<QLabel*>(w)) {
            text = label->text();
            // A wrapping label may be narrower than its text on one line, so only the height its
            // text needs at its present width is required.
            if (label->wordWrap()) need = {0, label->heightForWidth(label->width())};
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            text = button->text();
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            text = group->title();
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // Only the shown item is checked; longer items in the list are not.
            text = combo->currentText();
        } else if (auto* header = qobject_cast<QHeaderView*>(w)) {
            const QFontMetrics metrics = header->fontMetrics();
            for (int i = 0; i < header->count(); ++i) {
                const QString heading =
                    header->model()->headerData(i, header->orientation()).toString();
                // Each heading is held to its text's width alone, with no margin for the section's
                // padding.
                const int width = metrics.horizontalAdvance(heading);
                ++*checked;
                if (header->sectionSize(i) < width) {
                    out << Describe(w, heading, {width, header->height()});
                }
            }
            // The headings were already counted and checked, so the general size check below is
            // skipped.
            continue;
        } else {
            continue;
        }
        // Empty texts are neither counted nor checked.
        if (text.isEmpty()) continue;
        ++*checked;
        if (w->width() < need.width() || w->height() < need.height()) {
            out << Describe(w, text, need);
        }
    }
    return out;
}

}  // namespace

class LayoutFitTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase() {
        // The same timing is passed to every dialog that talks to the simulated device.
        timing_.replyTimeoutMs = 3000;
        // Start returns an empty string on success and the reason otherwise.
        const std::string error = device_.Start(sim::SimConfig{}, "admin", "admin123", timing_);
        QVERIFY2(error.empty(), error.c_str());
        device_.OpenConsoleLink();
        settings_.SetFilePath(folder_.File("config.ini"));
        // One Chinese and one long English entry, so the device list has texts of both kinds
        // whichever language is set.
        QVERIFY(settings_.WriteDeviceBook({{"192.168.0.20", "一号机房 A01", "admin"},
                                           {"10.10.3.7", "Test laboratory, second floor", "tester"}}));
    }

    void cleanupTestCase() {
        // The language is reset here because the data rows leave it at whatever the last row set.
        res::SetLanguage(res::Language::kChinese);
        device_.Stop();
    }

    void everyWindowFitsItsTexts_data() {
        QTest::addColumn<int>("language");
        QTest::newRow("Chinese") << static_cast<int>(res::Language::kChinese);
        QTest::newRow("English") << static_cast<int>(res::Language::kEnglish);
    }

    void everyWindowFitsItsTexts() {
        QFETCH(int, language);
        // Set before the windows are built, so texts chosen in their constructors follow the row's
        // language.
        res::SetLanguage(static_cast<res::Language>(language));
        NetSession& s = device_.session();
        using Make = std::function<std::unique_ptr<QWidget>()>;
        // Makers rather than windows, so each window is built anew for each language and destroyed
        // at the end of its loop turn.
        const std::vector<std::pair<const char*, Make>> windows = {
            {"login", [&] { return std::make_unique<KLoginDlg>(&settings_); }},
            {"connecting",
             [&] { return std::make_unique<KConnectingDlg>([] { return false; }, [] {}); }},
            {"about", [] { return std::make_unique<KAboutDlg>(); }},
            {"cursor", [] { return std::make_unique<KSetMouseDlg>(); }},
            {"device list", [&] { return std::make_unique<KDeviceListDlg>(settings_); }},
            {"device item", [] { return std::make_unique<KDeviceItemDlg>(); }},
            {"users",
             [&] {
                 auto d = std::make_unique<KSetUserDlg>(s, device_.info(), timing_);
                 // Read before the window is shown, so the sizes are checked with the device's
                 // values in place.
                 d->ReadList();
                 return d;
             }},
            {"add user", [] { return std::make_unique<KAddUserDlg>(); }},
            {"edit user", [] { return std::make_unique<KEditUserDlg>(); }},
            {"network",
             [&] {
                 auto d = std::make_unique<KSetNetworkDlg>(s, timing_);
                 d->Read();
                 return d;
             }},
            {"video",
             [&] {
                 auto d = std::make_unique<KSetVideoDlg>(s, timing_);
                 d->Read();
                 return d;
             }},
            {"sleep",
             [&] {
                 auto d = std::make_unique<KSetSleepDlg>(s, timing_);
                 d->Read();
                 return d;
             }},
            {"device information", [] { return std::make_unique<KDeviceInfoDlg>(); }},
            {"firmware", [&] { return std::make_unique<KUpdateFirmwareDlg>(s, timing_); }},
            {"log", [&] { return std::make_unique<KLogDlg>(s, timing_); }},
        };
        for (const auto& [name, make] : windows) {
            std::unique_ptr<QWidget> window = make();
            QVERIFY2(test::ShowWindow(window.get()), name);
            int checked = 0;
            const QStringList clipped = Clipped(window.get(), &checked);
            // Guards against a vacuous pass where no text was found to check.
            QVERIFY2(checked > 0, name);
            QVERIFY2(clipped.isEmpty(),
                     qPrintable(QString::fromLatin1(name) + QStringLiteral(": ") +
                                clipped.join(QStringLiteral("; "))));
        }
    }

    // The check itself: a label narrower than its text is reported, a wide one is not.
    void aSqueezedLabelIsReported() {
        QWidget window;
        auto* label = new QLabel(QStringLiteral("A label with a long text"), &window);
        // 40 pixels is far narrower than this text, so this call must report exactly one clipped
        // widget.
        label->setGeometry(0, 0, 40, 30);
        QVERIFY(test::ShowWindow(&window));
        int checked = 0;
        QCOMPARE(Clipped(&window, &checked).size(), 1);
        // Widened to exactly its minimum size hint, which the check takes as enough.
        label->setGeometry(0, 0, label->minimumSizeHint().width(), 30);
        QVERIFY(Clipped(&window, &checked).isEmpty());
        // One counted text per call of Clipped.
        QCOMPARE(checked, 2);
    }

  private:
    test::LoggedInDevice device_;
    Timing timing_;
    test::ScratchFolder folder_;
    // Declared after folder_, so it is destroyed before the folder that holds its file.
    SettingsStore settings_;
};

QTEST_MAIN(LayoutFitTest)
#include "LayoutFitTest.moc"
