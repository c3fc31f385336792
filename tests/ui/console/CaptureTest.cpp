// The View menu's 截图 and 开始录像/停止录像 on a console logged in to a simulated
// device of the test's own: the screenshot is the target's whole picture at its full
// resolution (the window is smaller), in a PNG file or on the clipboard; a file that
// cannot be written is said so; the recording toggles and its file plays.
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <memory>

#include "BoxRecorder.h"
#include "LoggedInDevice.h"
#include "MediaProbe.h"
#include "ModalDriver.h"
#include "UiTestSupport.h"
#include "VideoSupport.h"
#include "ui/console/CMainFrame.h"

using namespace vantelsor;
using namespace vantelsor::ui;

namespace vantelsor::test {
namespace {

// The target screen is 640×480 and the window is later sized 400×300, so a screenshot of the right
// size can only come from the target's whole picture, not from what the window shows.
constexpr int kScreenWidth = 640, kScreenHeight = 480;

// Drops every device event; the frame is given this sink so events have somewhere to go without
// being checked.
class IgnoringSink : public EventSink {
  public:
    void Post(DeviceEvent, uint32_t) override {}
};

// The image as a bottom-up bitmap of 4 bytes a pixel, as Psnr takes its first picture.
std::vector<uint8_t> BottomUp(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // Conversion to RGB32 makes every pixel 4 bytes, so the buffer is width × height × 4 bytes.
    std::vector<uint8_t> out(size_t(rgb.width()) * rgb.height() * 4);
    for (int y = 0; y < rgb.height(); ++y) {
        // Row y goes to row height−1−y, turning the image upside down: at 640×480, row 0 lands at
        // offset 479 × 640 × 4.
        std::memcpy(out.data() + size_t(rgb.height() - 1 - y) * rgb.width() * 4,
                    rgb.constScanLine(y), size_t(rgb.width()) * 4);
    }
    return out;
}

// Answers the file dialog with `file`, typed into its name box as a user would.
std::function<void(QFileDialog*)> Choose(const QString& file) {
    return [file](QFileDialog* d) {
        // The name box is looked up by its object name; if it is absent, QVERIFY fails the test
        // and returns from this lambda before anything is typed.
        auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(file);
        static_cast<QDialog*>(d)->accept();  // as the Save button does
    };
}

}  // namespace
}  // namespace vantelsor::test

using namespace vantelsor::test;

class CaptureTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void init() {
        sim::SimConfig config;
        config.screenWidth = kScreenWidth;
        config.screenHeight = kScreenHeight;
        // A fixed clock keeps the simulated picture still, so the captured image and the later
        // RenderNow call show the same content.
        config.fixedClock = "10:20:30";  // a still picture, to compare with
        config.keyInterval = 10;
        const std::string error = device_.Start(config, "admin", "admin123", Timing{});
        QVERIFY2(error.empty(), error.c_str());
        device_.info()->localCursorOn = 1;
        ViewTiming timing;
        timing.input.pointerStepMs = 1;
        frame_ = std::make_unique<CMainFrame>(device_.session(), device_.info(), &sink_, timing);
        frame_->resize(400, 300);  // smaller than the target's screen
        QVERIFY(ShowWindow(frame_.get()));
        QVERIFY(frame_->view()->Start());
        // Waits up to 15 s for a first painted frame, so there is a picture to capture.
        QTRY_VERIFY_WITH_TIMEOUT(frame_->view()->painted() > 0, 15000);
        // Each test gets a fresh temporary folder, and the one from the previous test is deleted
        // when this pointer is replaced, so directory listings see only this test's files.
        dir_ = std::make_unique<QTemporaryDir>();
    }

    void cleanup() {
        // The frame goes before the device is stopped because it was built on the device's session
        // and info.
        frame_.reset();
        device_.Stop();
    }

    void theItemsFollowTheViewMenusOwn() {
        QAction* toggle = frame_->action("toolbarToggle");
        QMenu* view = nullptr;
        for (QAction* a : frame_->menuBar()->actions()) {
            if (a->menu() && a->menu()->actions().contains(toggle)) view = a->menu();
        }
        QVERIFY(view);
        const QList<QAction*> items = view->actions();
        const int at = int(items.indexOf(toggle));
        // Exactly three items follow the toolbar toggle (a separator, the screenshot item and the
        // recording item), so the menu ends at index at+3.
        QCOMPARE(items.size(), at + 4);
        QVERIFY(items[at + 1]->isSeparator());
        QCOMPARE(items[at + 2], frame_->action("screenshot"));
        QCOMPARE(items[at + 2]->text(), U("截图(&S)"));
        QCOMPARE(items[at + 3], frame_->action("recording"));
        QCOMPARE(items[at + 3]->text(), U("开始录像(&R)..."));
        const QList<QAction*> shot = items[at + 2]->menu()->actions();
        QCOMPARE(shot.size(), 2);
        QCOMPARE(shot[0]->text(), U("保存为PNG文件(&S)..."));
        QCOMPARE(shot[1]->text(), U("复制到剪贴板(&C)"));
    }

    void screenshotToAFileIsTheWholePicture() {
        BoxRecorder boxes;
        ModalDriver driver;
        // The name is given without a suffix, so the listing below shows that ".png" was added and
        // that no other file was written.
        const QString file = dir_->filePath(QStringLiteral("target"));  // the suffix is added
        driver.Then<QFileDialog>(Choose(file));
        frame_->action("screenshotSave")->trigger();
        QVERIFY(driver.done());
        // No message box is shown on success.
        QVERIFY(boxes.boxes.empty());
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files),
                 QStringList{QStringLiteral("target.png")});
        CheckPicture(QImage(file + QStringLiteral(".png")));
    }

    void screenshotToTheClipboardIsTheWholePicture() {
        // Clearing first means a stale image from an earlier run cannot pass the check.
        QApplication::clipboard()->clear();
        BoxRecorder boxes;
        frame_->action("screenshotCopy")->trigger();
        QVERIFY(boxes.boxes.empty());
        CheckPicture(QApplication::clipboard()->image());
    }

    void aFileThatCannotBeWrittenIsSaidSo() {
        BoxRecorder boxes;
        ModalDriver driver;
        // The "gone" folder does not exist; the check below shows that saving neither creates it
        // nor leaves any file behind.
        const QString file = dir_->filePath(QStringLiteral("gone/target.png"));
        driver.Then<QFileDialog>(Choose(file));
        frame_->action("screenshotSave")->trigger();
        QCOMPARE(boxes.boxes.size(), size_t(1));
        QCOMPARE(boxes.boxes[0].caption, U("错误"));
        QCOMPARE(boxes.boxes[0].text,
                 U("无法写入文件") + QDir::toNativeSeparators(file) + U("：文件夹不存在。"));
        QVERIFY(QDir(dir_->path())
                    .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)
                    .isEmpty());
    }

    void recordingStartsAndStops() {
        BoxRecorder boxes;
        ModalDriver driver;
        const QString file = dir_->filePath(QStringLiteral("console.mkv"));
        driver.Then<QFileDialog>(Choose(file));
        QAction* recording = frame_->action("recording");
        recording->trigger();
        QCOMPARE(recording->text(), U("停止录像(&R)"));
        FrameRecorder& recorder = frame_->view()->captureCommands().recorder();
        // At least 30 written frames, awaited for up to 20 s, give the probed file something to
        // count.
        QTRY_VERIFY_WITH_TIMEOUT(recorder.counters().written >= 30, 20000);
        recording->trigger();
        QCOMPARE(recording->text(), U("开始录像(&R)..."));
        QVERIFY(boxes.boxes.empty());
        const MediaCounts counts = ProbeVideo(file.toStdString());
        QVERIFY2(counts.ok, counts.output.c_str());
        // Every written frame must be one packet in the file, and every packet must decode to a
        // frame.
        QCOMPARE(counts.packets, int(recorder.counters().written));
        QCOMPARE(counts.frames, counts.packets);
        QCOMPARE(counts.width, kScreenWidth);
        // An empty string from DecodeErrors means the whole file decoded without error.
        QCOMPARE(DecodeErrors(file.toStdString()), std::string());
    }

  private:
    void CheckPicture(const QImage& image) {
        QCOMPARE(image.size(), QSize(kScreenWidth, kScreenHeight));
        // The capture is compared with what the simulated device renders right now; Psnr takes the
        // bottom-up buffer as its first picture.
        const double psnr = Psnr(BottomUp(image), device_.device().Video().RenderNow(),
                                 kScreenWidth, kScreenHeight);
        // Anything above 35 dB counts as the same picture, and on failure the measured value is
        // printed.
        QVERIFY2(psnr > 35.0, QByteArray::number(psnr).constData());
    }

    // Members are destroyed in reverse order, so dir_ and frame_ go before sink_ and device_,
    // which the frame refers to.
    LoggedInDevice device_;
    IgnoringSink sink_;
    std::unique_ptr<CMainFrame> frame_;
    std::unique_ptr<QTemporaryDir> dir_;
};

QTEST_MAIN(CaptureTest)
#include "CaptureTest.moc"
