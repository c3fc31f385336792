// The desktop client's console under a live stream: CPU used by the whole
// client process (every thread) while it shows a 1280 x 1024 stream at 25
// pictures per second, and the time from the arrival of a frame's last
// datagram to the end of the paint that puts the picture on screen; first 1:1
// in a window that shows the picture whole, then fitted to a 1024 x 819
// console; then a 1920 x 1080 stream at 30 pictures per second, 1:1 in a window
// that shows it whole; all in the same run.
//
// The device runs as its own process (vantelsor-sim), so only the client's CPU
// is counted. Needs a display (run it under Xvfb); one run, printed as text.
// The 1920 x 1080 phase shows the picture whole only on a screen of at least
// 1960 x 1180 (a smaller screen caps the window, and the console then shows a
// scrolled part of it, which it says):
//   xvfb-run -a -s "-screen 0 2000x1250x24" bench_console [SECONDS]
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "DeviceProcess.h"
#include "admin/VideoSettings.h"
#include "net/KNetHandler.h"
#include "net/NetSession.h"
#include "session/LoginSequence.h"
#include "ui/console/CMainFrame.h"
#include "ui/console/CVantelsorView.h"
#include "ui/support/DeviceEventQueue.h"
#include "ui/support/Resources.h"

namespace {

using Clock = std::chrono::steady_clock;

double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Notes the arrival of every datagram, then hands it to the console's handler.
class ArrivalTap : public vantelsor::KNetHandler {
  public:
    explicit ArrivalTap(vantelsor::KNetHandler* inner) : inner_(inner) {}
    int OnMessage(const uint8_t* data, int length) override {
        last_ = Clock::now().time_since_epoch().count();
        return inner_->OnMessage(data, length);
    }
    Clock::time_point last() const { return Clock::time_point(Clock::duration(last_.load())); }
    vantelsor::KNetHandler* inner() const { return inner_; }

  private:
    vantelsor::KNetHandler* inner_;
    std::atomic<Clock::rep> last_{0};
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p / 100.0 * v.size()))];
}

// One device streaming at a size and a rate, and a logged-in client window
// showing it, measured in one or more phases.
class StreamRun {
  public:
    StreamRun(uint32_t address, const char* addressText, const char* size, int width, int height,
              int frameRate, int seconds)
        : device_({"--listen", addressText, "--size", size}),
          width_(width),
          height_(height),
          frameRate_(frameRate),
          seconds_(seconds),
          address_(address) {}

    // Logs in, sets the device's frame rate and opens the console 1:1 with the
    // picture whole. False (with a message) when any step fails.
    bool Open() {
        if (!device_.ready()) return Fail("vantelsor-sim did not start");
        vantelsor::Credentials c;
        c.deviceAddress = address_;
        c.user = "admin";
        c.password = "admin123";
        if (!login_.Connect(address_) || login_.Login(c) != vantelsor::LoginResult::kAccepted) {
            return Fail("login failed");
        }
        if (!SetFrameRate()) return Fail("the device refused the frame rate");
        login_.info()->viewMode = 0;
        frame_ =
            std::make_unique<vantelsor::ui::CMainFrame>(login_.session(), login_.info(), &events_);
        frame_->move(0, 0);
        frame_->resize(width_ + 40, height_ + 96);
        frame_->show();
        view_ = frame_->view();
        view_->Start();
        // Between the session and the console's handler, before pictures flow.
        tap_ = std::make_unique<ArrivalTap>(login_.session().videoHandler());
        login_.session().SetVideoHandler(tap_.get());
        view_->blitter().SetArrivalClock([t = tap_.get()] { return t->last(); });
        view_->SetPaintObserver([this](const vantelsor::ui::ConsolePicture& picture) {
            if (!measuring_) return;
            latencies_.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - picture.arrival).count());
        });
        return true;
    }

    // Fits the picture to a console of `client` (viewport) pixels.
    void Fit(QSize client) {
        const QSize chrome = frame_->size() - view_->viewport()->size();
        frame_->resize(client + chrome);
        view_->SetViewMode(vantelsor::ViewMode::kFit);
    }

    // Two seconds to settle (first key frame, window mapped or resized), then the
    // measurement; returns the share of a core the client used.
    double Measure(const char* what) {
        latencies_.clear();
        QEventLoop settle;
        QTimer::singleShot(2000, &settle, &QEventLoop::quit);
        settle.exec();
        measuring_ = true;
        const double cpuStart = ProcessCpuSeconds();
        const Clock::time_point wallStart = Clock::now();
        const uint32_t blittedStart = view_->blitter().blitted();
        QEventLoop run;
        QTimer::singleShot(seconds_ * 1000, &run, &QEventLoop::quit);
        run.exec();
        measuring_ = false;
        const double cpu = ProcessCpuSeconds() - cpuStart;
        const double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
        const uint32_t pictures = view_->blitter().blitted() - blittedStart;
        const QSize client = view_->viewport()->size();
        std::printf(
            "console view %s, %dx%d stream at %d pictures/s, console %dx%d, %.1f s measured\n",
            what, width_, height_, frameRate_, client.width(), client.height(), wall);
        if (view_->viewMode() == vantelsor::ViewMode::kOneToOne &&
            (client.width() < width_ || client.height() < height_)) {
            std::printf("  (the console is smaller than the picture: 1:1 shows a scrolled part)\n");
        }
        std::printf("  pictures decoded and handed over: %u (%.1f/s), painted: %zu\n", pictures,
                    pictures / wall, latencies_.size());
        // Per picture as well: on a busy machine fewer pictures arrive than the
        // device sends, and the share of a core falls with them.
        std::printf(
            "  client CPU, all threads: %.2f s = %.1f %% of one core, %.2f ms per picture\n", cpu,
            100.0 * cpu / wall, pictures > 0 ? 1000.0 * cpu / pictures : 0.0);
        std::printf("  last datagram -> picture painted: p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
                    Percentile(latencies_, 50), Percentile(latencies_, 99),
                    Percentile(latencies_, 100));
        std::fflush(stdout);
        cpuPerPicture_ = pictures > 0 ? cpu / pictures : 0.0;
        return cpu / wall;
    }

    // The last measurement's CPU seconds per picture.
    double cpuPerPicture() const { return cpuPerPicture_; }

    void Close() {
        if (!view_) return;
        login_.session().SetVideoHandler(tap_->inner());
        view_->Stop();
        frame_.reset();
        view_ = nullptr;
        login_.Exit();
    }
    ~StreamRun() { Close(); }

  private:
    bool Fail(const char* why) {
        std::fprintf(stderr, "bench_console: %dx%d: %s\n", width_, height_, why);
        return false;
    }

    bool SetFrameRate() {
        vantelsor::VideoSettings video(login_.session());
        vantelsor::VideoRate rate, inForce;
        if (video.Read(&rate) != vantelsor::AdminOutcome::kOk) return false;
        rate.frameRate = static_cast<uint16_t>(frameRate_);
        return video.Write(rate, &inForce) == vantelsor::AdminOutcome::kOk &&
               inForce.frameRate == frameRate_;
    }

    DeviceProcess device_;
    const int width_, height_, frameRate_, seconds_;
    const uint32_t address_;
    vantelsor::LoginSequence login_{nullptr};
    vantelsor::ui::DeviceEventQueue events_;
    std::unique_ptr<vantelsor::ui::CMainFrame> frame_;
    vantelsor::ui::CVantelsorView* view_ = nullptr;
    std::unique_ptr<ArrivalTap> tap_;
    std::vector<double> latencies_;
    bool measuring_ = false;
    double cpuPerPicture_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 20;
    QApplication app(argc, argv);
    vantelsor::ui::EnsureResources();
    double oneToOne = 0, fit = 0;
    {
        StreamRun sxga(0x7F00004F, "127.0.0.79", "1280x1024", 1280, 1024, 25, seconds);
        if (!sxga.Open()) return 1;
        oneToOne = sxga.Measure("1:1");
        const double oneToOnePerPicture = sxga.cpuPerPicture();
        sxga.Fit(QSize(1024, 819));
        fit = sxga.Measure("fitted to 1024x819");
        std::printf("fit / 1:1 client CPU: %.2f of a core, %.2f per picture\n",
                    oneToOne > 0 ? fit / oneToOne : 0.0,
                    oneToOnePerPicture > 0 ? sxga.cpuPerPicture() / oneToOnePerPicture : 0.0);
    }
    StreamRun fullHd(0x7F000050, "127.0.0.80", "1920x1080", 1920, 1080, 30, seconds);
    if (!fullHd.Open()) return 1;
    fullHd.Measure("1:1");
    return 0;
}
