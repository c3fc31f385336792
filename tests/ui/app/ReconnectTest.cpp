// The client's reconnecting option against simulated devices of the test's
// own: the console back as it was after the device restarts, the waits between
// attempts, the device's answers that continue or end them, giving up while an
// attempt waits, and the start datagram sent again for a stream that stopped.
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <fstream>

#include "LoginDriver.h"
#include "SimClient.h"
#include "TestAddress.h"
#include "UiTestSupport.h"
#include "protocol/MessageTypes.h"
#include "settings/SettingsStore.h"
#include "sim/DeviceSim.h"
#include "ui/app/CVantelsorApp.h"
#include "ui/app/Reconnector.h"
#include "ui/console/CMainFrame.h"
#include "ui/support/MessageBox.h"

using namespace vantelsor;
using namespace vantelsor::ui;
using namespace vantelsor::test;

namespace {

bool IsStreamStart(const sim::TraceEntry& e) {
    return e.text.rfind("A5 start", 0) == 0;
}

int OpenDescriptors() {
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot).size());
}

int Threads() {
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::NoDotAndDotDot).size());
}

}  // namespace

class ReconnectTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        boxes_.clear();
        timing_ = ViewTiming{};
        timing_.reconnect.firstDelayMs = 20;
        timing_.reconnect.maxDelayMs = 160;
        replyTimeoutMs_ = 3000;
        reconnect_ = true;
        MessageBox::SetInterceptor([this](const BoxRecord& r) {
            boxes_.push_back(r);
            return true;
        });
        config_ = sim::SimConfig{};
        config_.listenAddress = TestAddress();
        // A still picture: what is under the notice can be compared.
        config_.fixedClock = "12:00:00";
    }

    void cleanup() {
        app_.reset();
        device_.reset();
        MessageBox::SetInterceptor(nullptr);
    }

    void onlyWithTheOptionOrTheSetting_data() {
        QTest::addColumn<bool>("option");
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<bool>("on");
        QTest::newRow("neither") << false << QByteArray() << false;
        QTest::newRow("option") << true << QByteArray() << true;
        QTest::newRow("setting") << false << QByteArray("[CONNECTION]\nRECONNECT=1\n") << true;
        QTest::newRow("setting off") << false << QByteArray("[CONNECTION]\nRECONNECT=0\n") << false;
    }

    void onlyWithTheOptionOrTheSetting() {
        QFETCH(bool, option);
        QFETCH(QByteArray, settings);
        QFETCH(bool, on);
        std::ofstream(SettingsFile().toStdString()) << settings.toStdString();
        reconnect_ = option;
        StartDevice();
        LoginDriver driver({QStringLiteral("admin123")});
        QVERIFY(StartApp());
        QCOMPARE(app_->reconnector() != nullptr, on);
    }

    // The device restarts on the same address: the console shows its picture
    // again, in the same view and cursor mode, and typing reaches the target.
    void deviceRestartBringsTheConsoleBack() {
        StartDevice();
        LoginDriver driver({QStringLiteral("admin123")});
        QVERIFY(StartApp());
        CMainFrame* frame = app_->mainFrame();
        CVantelsorView* view = frame->view();
        QTRY_VERIFY_WITH_TIMEOUT(view->showingPicture(), 15000);
        frame->action("viewFit")->trigger();
        app_->login()->info()->localCursorOn = 0;
        QTRY_VERIFY_WITH_TIMEOUT(view->painted() > 2, 15000);
        const QImage before = view->viewport()->grab().toImage();

        device_->Stop();
        QTRY_COMPARE_WITH_TIMEOUT(view->notice().text(), U("与设备的连接已断开，正在重新连接……"),
                                  10000);
        QVERIFY(view->notice().quitButton()->isVisible());
        QCOMPARE(view->notice().quitButton()->text(), U("退出"));
        // The last picture stays around the notice.
        const QImage lost = view->viewport()->grab().toImage();
        QCOMPARE(lost.pixel(2, 2), before.pixel(2, 2));
        QCOMPARE(lost.pixel(lost.width() - 3, lost.height() - 3),
                 before.pixel(before.width() - 3, before.height() - 3));
        QVERIFY(!frame->action("network")->isEnabled());
        QVERIFY(!frame->action("takeControl")->isEnabled());
        QVERIFY(frame->action("exit")->isEnabled());

        QVERIFY2(device_->Start(), device_->StartError().c_str());
        QTRY_VERIFY_WITH_TIMEOUT(view->notice().text().isEmpty(), 15000);
        QVERIFY(!app_->reconnector()->active());
        QVERIFY(frame->action("network")->isEnabled());
        const uint32_t painted = view->painted();
        QTRY_VERIFY_WITH_TIMEOUT(view->painted() > painted, 15000);
        QCOMPARE(view->viewMode(), ViewMode::kFit);
        QVERIFY(frame->action("viewFit")->isChecked());
        QVERIFY(view->hiddenCursor());
        QCOMPARE(app_->login()->info()->hasControlRight.load(), 1);
        QCOMPARE(device_->Status().loggedIn, 1);

        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        view->setFocus();
        QTest::keyClick(view, Qt::Key_A);
        QVERIFY(QTest::qWaitFor([&] { return device_->TypedText() == "a"; }, 5000));
        QVERIFY(boxes_.empty());

        // The settings written at exit keep what the operator chose.
        frame->close();
        app_->ExitInstance();
        SettingsStore saved;
        saved.SetFilePath(SettingsFile().toStdString());
        QCOMPARE(saved.GetViewMode(), 1);
        QCOMPARE(saved.GetLocalCursorOn(), 0);
        std::vector<std::string> users;
        saved.LoadRecentUsers(&users);
        QCOMPARE(users, std::vector<std::string>{"admin"});
    }

    // A device that stays away: 20, 40, 80, 160 ms, then 160 ms again and again,
    // and no descriptor or thread is left behind by an attempt.
    void waitsDoubleUpToTheLongest() {
        StartDevice();
        LoginDriver driver({QStringLiteral("admin123")});
        QVERIFY(StartApp());
        std::vector<uint32_t> waits;
        std::vector<int> descriptors, threads;
        app_->reconnector()->SetWaitObserver([&](uint32_t wait) {
            waits.push_back(wait);
            descriptors.push_back(OpenDescriptors());
            threads.push_back(Threads());
        });
        device_->Stop();
        QTRY_VERIFY_WITH_TIMEOUT(waits.size() >= 10, 15000);
        waits.resize(7);
        QCOMPARE(waits, (std::vector<uint32_t>{20, 40, 80, 160, 160, 160, 160}));
        // From the second wait on, each one follows a failed attempt.
        QCOMPARE(descriptors[9], descriptors[1]);
        QCOMPARE(threads[9], threads[1]);
        QVERIFY(boxes_.empty());
        QVERIFY(app_->mainFrame()->isVisible());
    }

    // The right was held before the loss, but another operator logged in first
    // on the restarted device: it is asked for again, and where the device
    // cannot give it the operator is told.
    void operationRightIsAskedForAgain_data() {
        QTest::addColumn<bool>("movable");
        QTest::newRow("taken back") << true;
        QTest::newRow("held elsewhere") << false;
    }

    void operationRightIsAskedForAgain() {
        QFETCH(bool, movable);
        StartDevice();
        LoginDriver driver({QStringLiteral("admin123")});
        QVERIFY(StartApp());
        QCOMPARE(app_->login()->info()->hasControlRight.load(), 1);
        std::unique_ptr<SimClient> other;
        // Between two attempts, so no attempt can log in before the other operator.
        app_->reconnector()->SetWaitObserver([&](uint32_t) {
            if (other || app_->reconnector() == nullptr) return;
            ReplaceDevice([&](sim::SimConfig& c) { c.controlBusy = !movable; });
            other = std::make_unique<SimClient>();
            if (other->Connect(config_.listenAddress, device_->ControlPort())) {
                other->Login("user", "user1234");
            }
        });
        device_->Stop();
        QTRY_VERIFY_WITH_TIMEOUT(other && !app_->reconnector()->active(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(device_->Status().loggedIn == 2, 10000);
        QCOMPARE(app_->login()->info()->hasControlRight.load(), movable ? 1 : 0);
        QVERIFY(Traced([](const sim::TraceEntry& e) { return e.type == 0xA9; }, 10000));
        app_->reconnector()->SetWaitObserver(nullptr);
        if (movable) {
            QVERIFY(boxes_.empty());
        } else {
            QCOMPARE(boxes_.size(), size_t(1));
            QCOMPARE(boxes_[0].text, U("操作权被占用！"));
        }
    }

    void busyDeviceIsTriedAgain_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("already logged in") << 0xFD;
        QTest::newRow("no free login slot") << 0xFC;
    }

    void busyDeviceIsTriedAgain() {
        QFETCH(int, status);
        StartDevice();
        LoginDriver driver({QStringLiteral("admin123")});
        QVERIFY(StartApp());
        ReplaceDevice([&](sim::SimConfig& c) { c.loginStatus = static_cast<uint8_t>(status); });
        QVERIFY(Traced([](const sim::TraceEntry& e) { return e.type == 0xA3; }, 15000, 3));
        QVERIFY(app_->reconnector()->active());
        QVERIFY(boxes_.empty());

        ReplaceDevice([](sim::SimConfig& c) { c.loginStatus.reset(); });
        QTRY_VERIFY_WITH_TIMEOUT(!app_->reconnector()->active(), 15000);
        QVERIFY(app_->mainFrame()->view()->notice().text().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(device_->Video().StreamCount() == 1, 15000);
        QVERIFY(boxes_.empty());
    }

    void refusalEndsWithTheDevicesMessage_data() {
        QTest::addColumn<int>("loginStatus");  // -1: not forced
        QTest::addColumn<int>("versionStatus");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong password") << 0xFF << 0 << U("用户名或密码错误！");
        QTest::newRow("wrong user") << 0xFE << 0 << U("用户名或密码错误！");
        QTest::newRow("client newer") << -1 << 0xFF << U("协议版本不一致，客户端协议版本高！");
        QTest::newRow("device newer") << -1 << 0xFE << U("协议版本不一致，服务器端协议版本高！");
    }

    void refusalEndsWithTheDevicesMessage() {
        QFETCH(int, loginStatus);
        QFETCH(int, versionStatus);
        QFETCH(QString, message);
        StartDevice();
        LoginDriver driver({QStringLiteral("admin123")});
        QVERIFY(StartApp());
        ReplaceDevice([&](sim::SimConfig& c) {
            if (loginStatus >= 0) c.loginStatus = static_cast<uint8_t>(loginStatus);
            c.versionStatus = static_cast<uint8_t>(versionStatus);
        });
        QTRY_VERIFY_WITH_TIMEOUT(!boxes_.empty(), 15000);
        QCOMPARE(boxes_.size(), size_t(1));
        QCOMPARE(boxes_[0].text, message);
        QCOMPARE(boxes_[0].caption, U("错误"));
        QVERIFY(boxes_[0].kind == BoxKind::kError);
        QVERIFY(!app_->mainFrame()->isVisible());
        QVERIFY(!app_->reconnector()->active());
    }

    // 退出 over the picture ends the program at once, whether the attempts are
    // between two tries or one is waiting for a device that does not answer.
    void quitWhileWaiting_data() {
        QTest::addColumn<bool>("deviceAnswers");
        QTest::newRow("between attempts") << false;
        QTest::newRow("attempt waiting for a reply") << true;
    }

    void quitWhileWaiting() {
        QFETCH(bool, deviceAnswers);
        // A wait that were not ended would hold the test far beyond its time limit.
        replyTimeoutMs_ = 600000;
        if (!deviceAnswers) timing_.reconnect.firstDelayMs = 600000;
        StartDevice();
        LoginDriver driver({QStringLiteral("admin123")});
        QVERIFY(StartApp());
        CMainFrame* frame = app_->mainFrame();
        if (deviceAnswers) {
            ReplaceDevice([](sim::SimConfig& c) { c.faults.silent = {0xA1}; });
            QVERIFY(Traced([](const sim::TraceEntry& e) { return e.type == 0xA1; }, 15000));
        } else {
            device_->Stop();
        }
        QTRY_VERIFY_WITH_TIMEOUT(frame->view()->notice().quitButton()->isVisible(), 10000);
        QVERIFY(app_->reconnector()->active());
        frame->view()->notice().quitButton()->click();
        QCOMPARE(boxes_.back().text, U("确定要退出吗？"));
        QVERIFY(!frame->isVisible());
        app_->ExitInstance();
        QVERIFY(!app_->reconnector());
    }

    // The device's video side restarts: the client asks for the stream again
    // every silence time, says so over the last picture, and the picture comes back.
    void silentStreamIsAskedForAgain() {
        CVantelsorView* view = StartStreaming();
        QVERIFY(view);
        device_->Video().Stop();
        QTRY_COMPARE_WITH_TIMEOUT(view->notice().text(), U("画面已中断，正在重新请求视频……"),
                                  10000);
        QVERIFY(!view->notice().quitButton()->isVisible());
        std::string error;
        QVERIFY2(device_->Video().Start(&error), error.c_str());
        // The start at login, then one sent again once the video side listens.
        QVERIFY(Traced(IsStreamStart, 15000, 2));
        const uint32_t painted = view->painted();
        QTRY_VERIFY_WITH_TIMEOUT(view->painted() > painted, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(view->notice().text().isEmpty(), 10000);
    }

    void silentStreamRepeatsTheStartUntilPicturesFlow() {
        CVantelsorView* view = StartStreaming();
        QVERIFY(view);
        SilenceTheStream();
        // The first start, then three more; the last picture stays meanwhile, even
        // past the time that would blank it.
        QVERIFY(Traced(IsStreamStart, 15000, 4));
        QVERIFY(view->showingPicture());
        QCOMPARE(view->notice().text(), U("画面已中断，正在重新请求视频……"));
        device_->Video().SetFaults({});
        QTRY_VERIFY_WITH_TIMEOUT(view->notice().text().isEmpty(), 10000);
    }

    // Without the option the stream is asked for once, and a silent one blanks.
    void silentStreamWithoutTheOption() {
        reconnect_ = false;
        CVantelsorView* view = StartStreaming();
        QVERIFY(view);
        SilenceTheStream();
        QTRY_VERIFY_WITH_TIMEOUT(!view->showingPicture(), 10000);
        int starts = 0;
        for (const auto& e : device_->Trace()) starts += IsStreamStart(e) ? 1 : 0;
        QCOMPARE(starts, 1);
        QVERIFY(view->notice().text().isEmpty());
    }

  private:
    // A console showing the device's picture, with a silence time of 300 ms and a
    // stale time of 800 ms; null when it does not come up.
    CVantelsorView* StartStreaming() {
        timing_.reconnect.streamRestartMs = 300;
        timing_.staleCheckMs = 50;
        timing_.session.stalePictureMs = 800;
        device_ = std::make_unique<sim::DeviceSim>(config_);
        if (!device_->Start()) return nullptr;
        LoginDriver driver({QStringLiteral("admin123")});
        if (!StartApp()) return nullptr;
        CVantelsorView* view = app_->mainFrame()->view();
        return QTest::qWaitFor([view] { return view->showingPicture(); }, 15000) ? view : nullptr;
    }

    // Every datagram lost from now on.
    void SilenceTheStream() {
        sim::VideoFaults silence;
        silence.loss = 1.0;
        device_->Video().SetFaults(silence);
    }

    // Waits until the device's trace holds `count` entries that satisfy `pred`,
    // with the event loop turning: the client's timers and hand-offs run on it.
    template <class Pred>
    bool Traced(Pred pred, int timeoutMs, size_t count = 1) {
        return QTest::qWaitFor(
            [&] {
                const auto trace = device_->Trace();
                return static_cast<size_t>(std::count_if(trace.begin(), trace.end(), pred)) >=
                       count;
            },
            timeoutMs);
    }

    QString SettingsFile() const { return dir_->filePath(QStringLiteral("config.ini")); }

    void StartDevice() {
        device_ = std::make_unique<sim::DeviceSim>(config_);
        QVERIFY2(device_->Start(), device_->StartError().c_str());
    }

    // The device goes away and another, shaped by `change`, takes its address.
    template <class Change>
    void ReplaceDevice(Change change) {
        device_->Stop();
        device_.reset();
        change(config_);
        StartDevice();
    }

    bool StartApp() {
        AppOptions options;
        options.settingsPath = SettingsFile();
        options.reconnect = reconnect_;
        options.timing = timing_;
        options.timing.session.replyTimeoutMs = replyTimeoutMs_;
        app_ = std::make_unique<CVantelsorApp>(options);
        return app_->InitInstance();
    }

    std::unique_ptr<QTemporaryDir> dir_;
    sim::SimConfig config_;
    ViewTiming timing_;
    uint32_t replyTimeoutMs_ = 3000;
    bool reconnect_ = true;
    std::unique_ptr<sim::DeviceSim> device_;
    std::unique_ptr<CVantelsorApp> app_;
    std::vector<BoxRecord> boxes_;
};

QTEST_MAIN(ReconnectTest)
#include "ReconnectTest.moc"
