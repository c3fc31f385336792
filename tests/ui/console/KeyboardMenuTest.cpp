// The 键盘 menu of the main window against a simulated device of the test's
// own whose target reads its keys with a German layout: the menu's items, a
// combination sent from it, paste as keystrokes arriving exactly, a text the
// layout cannot type or an empty clipboard refused before anything is sent, a
// cancelled paste leaving no key held, and the layout choice kept in config.ini.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QtTest>
#include <algorithm>
#include <fstream>
#include <optional>

#include "BoxRecorder.h"
#include "LoggedInDevice.h"
#include "ScratchFolder.h"
#include "UiTestSupport.h"
#include "protocol/MessageTypes.h"
#include "settings/SettingsStore.h"
#include "ui/console/CMainFrame.h"
#include "ui/console/CVantelsorView.h"
#include "ui/console/KeyboardMenu.h"
#include "ui/console/PasteRun.h"

using namespace vantelsor;
using namespace vantelsor::ui;
using vantelsor::test::U;

class KeyboardMenuTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void init() {
        recorder_.emplace();
        config_ = sim::SimConfig{};
        config_.keyboardLayout = "de";
        folder_.emplace();
        settings_.SetFilePath(folder_->File("config.ini"));
        std::ofstream(folder_->File("config.ini")) << "[KEYBOARD]\nTARGET_LAYOUT=de\nKEY_DELAY=1\n";
    }

    void cleanup() {
        frame_.reset();
        device_.Stop();
        recorder_.reset();
    }

    void theMenuHoldsTheCombinationsThePasteAndTheLayouts() {
        Open();
        QMenu* keyboard = frame_->menuBar()->actions().at(3)->menu();
        QCOMPARE(keyboard->title(), U("键盘(&K)"));
        QStringList items;
        for (QAction* a : keyboard->actions()) items << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(items.first(), QStringLiteral("Ctrl+Alt+F1"));
        QVERIFY(items.contains(QStringLiteral("Win+L")));
        QCOMPARE(items.mid(items.size() - 5),
                 (QStringList{QStringLiteral("-"), U("释放所有按键(&R)"), QStringLiteral("-"),
                              U("粘贴为按键(&P)"), U("目标键盘布局(&L)")}));
        QMenu* layouts = keyboard->findChild<QMenu*>(QStringLiteral("targetLayout"));
        QStringList names, checked;
        for (QAction* a : layouts->actions()) {
            names << a->text();
            if (a->isChecked()) checked << a->text();
        }
        QCOMPARE(names, (QStringList{QStringLiteral("us"), QStringLiteral("uk"), QStringLiteral("de"),
                                     QStringLiteral("fr"), QStringLiteral("es"), QStringLiteral("it"),
                                     QStringLiteral("ch-de")}));
        QCOMPARE(checked, QStringList{QStringLiteral("de")});  // as config.ini says
        QCOMPARE(frame_->menuBar()->actions().at(4)->menu()->title(), U("帮助(&H)"));

        // Another choice is kept for the next start.
        frame_->findChild<QAction*>(QStringLiteral("layout:uk"))->trigger();
        QCOMPARE(settings_.GetTargetLayout(), std::string("uk"));
        QCOMPARE(frame_->keyboardMenu()->layout(), std::string("uk"));
    }

    void aCombinationGoesOutFromItsItem() {
        Open();
        frame_->findChild<QAction*>(QStringLiteral("keys:win+l"))->trigger();
        QVERIFY(QTest::qWaitFor([&] { return device_.Received(msg::kKeyboard) == 4; }, 5000));
        QCOMPARE(device_.device().KeyboardReport(), input::HidReport{});
        QCOMPARE(device_.device().TypedText(), std::string());
    }

    void pasteTypesTheClipboardOnTheTargetsLayout() {
        Open();
        // Umlauts, AltGr, dead keys, the ISO and # keys, and three line-end conventions.
        const QString text = U("Grüße an Zoé & André: <a@b.ch> | ^2 {x} [y] ~z #1 'q' `é`\r\n"
                               "ÄÖÜ ß € µ ²³ §\nende\r");
        QGuiApplication::clipboard()->setText(text);
        frame_->findChild<QAction*>(QStringLiteral("pasteAsKeys"))->trigger();
        PasteRun* run = frame_->keyboardMenu()->pasteRun();
        QVERIFY2(run, recorder_->boxes.empty() ? "" : qPrintable(recorder_->boxes[0].text));
        QVERIFY(QTest::qWaitFor([&] { return !run->running(); }, 20000));
        std::string expected = text.toStdString();
        for (size_t at; (at = expected.find("\r\n")) != std::string::npos;) expected.erase(at, 1);
        std::replace(expected.begin(), expected.end(), '\r', '\n');
        QVERIFY(QTest::qWaitFor([&] { return device_.device().TypedText() == expected; }, 5000));
        // The text is complete with the last press; its release arrives just after.
        // Nothing stays held.
        QVERIFY2(QTest::qWaitFor(
                     [&] { return device_.device().KeyboardReport() == input::HidReport{}; }, 5000),
                 "a key is still held on the target");
        QVERIFY(recorder_->boxes.empty());
    }

    void whatCannotBeTypedIsRefusedBeforeAnythingIsSent_data() {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("message");
        QTest::newRow("untypable") << U("abc 日本 é 日")
                                   << U("目标键盘布局 de 无法输入以下字符：\"日\", \"本\"。未发送任何按键。");
        QTest::newRow("empty") << QString() << U("剪贴板中没有文本！");
    }

    void whatCannotBeTypedIsRefusedBeforeAnythingIsSent() {
        QFETCH(QString, clipboard);
        QFETCH(QString, message);
        Open();
        QGuiApplication::clipboard()->setText(clipboard);
        frame_->findChild<QAction*>(QStringLiteral("pasteAsKeys"))->trigger();
        QCOMPARE(recorder_->boxes.size(), size_t(1));
        QCOMPARE(recorder_->boxes[0].text, message);
        QCOMPARE(recorder_->boxes[0].caption, U("错误"));
        QVERIFY(!frame_->keyboardMenu()->pasteRun());
        QTest::qWait(100);
        QCOMPARE(device_.Received(msg::kKeyboard), size_t(0));
    }

    void withoutTheOperationRightNothingIsPasted() {
        config_.loginStatus = 0x01;  // accepted without the operation right
        Open();
        QGuiApplication::clipboard()->setText(QStringLiteral("abc"));
        frame_->findChild<QAction*>(QStringLiteral("pasteAsKeys"))->trigger();
        QCOMPARE(recorder_->boxes.size(), size_t(1));
        QCOMPARE(recorder_->boxes[0].text, U("没有操作权，无法粘贴！请先获得操作权。"));
        QCOMPARE(device_.Received(msg::kKeyboard), size_t(0));
    }

    // Cancelled between a Shift's press and its release, the run releases it.
    void aCancelledPasteStopsAndLeavesNoKeyHeld() {
        std::ofstream(folder_->File("config.ini")) << "[KEYBOARD]\nTARGET_LAYOUT=de\nKEY_DELAY=20\n";
        Open();
        QGuiApplication::clipboard()->setText(QString(200, QLatin1Char('A')));
        frame_->findChild<QAction*>(QStringLiteral("pasteAsKeys"))->trigger();
        PasteRun* run = frame_->keyboardMenu()->pasteRun();
        // Each capital is Shift, key, key, Shift: stop after a Shift went down.
        QVERIFY(QTest::qWaitFor([&] { return device_.Received(msg::kKeyboard) % 4 == 1; }, 5000));
        // The progress window's Cancel, as the operator presses it.
        run->progress()->findChild<QPushButton*>()->click();
        QVERIFY(!run->running());
        QVERIFY(QTest::qWaitFor(
            [&] { return device_.device().KeyboardReport() == input::HidReport{}; }, 5000));
        const size_t sent = device_.Received(msg::kKeyboard);
        QTest::qWait(200);
        QCOMPARE(device_.Received(msg::kKeyboard), sent);  // nothing after the cancel
        const std::string typed = device_.device().TypedText();
        QVERIFY(typed.size() < 200);
        QCOMPARE(typed, std::string(typed.size(), 'A'));
    }

  private:
    void Open() {
        Timing timing;
        timing.replyTimeoutMs = 3000;
        const std::string error = device_.Start(config_, "admin", "admin123", timing);
        QVERIFY2(error.empty(), error.c_str());
        ViewTiming view;
        view.session = timing;
        view.input.keySequencePaceMs = 1;
        frame_ = std::make_unique<CMainFrame>(device_.session(), device_.info(), nullptr, view);
        frame_->SetSettings(&settings_);
        QVERIFY(frame_->view()->Start());
    }

    std::optional<test::BoxRecorder> recorder_;
    sim::SimConfig config_;
    test::LoggedInDevice device_;
    std::optional<test::ScratchFolder> folder_;
    SettingsStore settings_;
    std::unique_ptr<CMainFrame> frame_;
};

QTEST_MAIN(KeyboardMenuTest)
#include "KeyboardMenuTest.moc"
