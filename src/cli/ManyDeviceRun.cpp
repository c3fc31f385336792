/*
 * Runs the command on every target and reports the results. RunManyDevices raises the descriptor
 * limit and hands the options to a ManyDeviceRun. Its Run walks the targets in waves, each wave
 * run by a pool of worker threads that take device indices from a shared atomic counter. Each
 * worker writes only its own DeviceResult slot, capturing the device's output in memory files, so
 * results_ is written without a lock; only the progress line is serialized. After the last wave is
 * run, the results are printed as a table or as JSON lines, followed by the summary.
 */
#include "cli/ManyDeviceRun.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "cli/CapturedOutput.h"
#include "cli/CommandTable.h"
#include "cli/DeviceResult.h"
#include "cli/DeviceRun.h"
#include "net/AddressText.h"

namespace vantelsor::ctl {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Every device at a time holds a few descriptors (its connection, its video
// socket, the session's wake-up pair): the soft limit goes up to the hard one.
void RaiseDescriptorLimit() {
    rlimit limit{};
    // The limit is raised only when below the hard one; a failing setrlimit is ignored.
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

class ManyDeviceRun {
  public:
    explicit ManyDeviceRun(const CtlOptions& o)
        : o_(o), results_(o.targets.size()), progress_(::isatty(STDERR_FILENO)) {
        const CommandForm* form = FindForm(*o.command, o.invocation.action);
        // JSON values are used only with --json and a form that reads JSON; a form that is not
        // found gives false.
        readsJson_ = o.invocation.json && form && form->readsJson;
        for (size_t i = 0; i < results_.size(); ++i) results_[i].address = o.targets[i].address;
    }

    int Run() {
        const Clock::time_point start = Clock::now();
        // A wave of 0 means one wave holding every device. With 10 devices and --wave 4, the
        // batches are 0–4, 4–8 and 8–10.
        const size_t wave = o_.wave ? o_.wave : results_.size();
        for (size_t begin = 0; begin < results_.size(); begin += wave) {
            const size_t end = std::min(results_.size(), begin + wave);
            RunBatch(begin, end);
            // Stopping applies only when waves were asked for; the devices after the failing wave
            // are marked and never run.
            if (o_.wave && !o_.keepGoing && !AllOk(begin, end)) {
                LeaveOut(end);
                break;
            }
        }
        // Erases the progress line before the report is printed.
        if (progress_) std::fputs("\r\033[K", stderr);
        Report(SecondsSince(start));
        // Left-out devices are never ok, so a stopped run always returns kExitFailed.
        return AllOk(0, results_.size()) ? kExitOk : kExitFailed;
    }

  private:
    // Devices begin..end, --jobs of them at a time.
    void RunBatch(size_t begin, size_t end) {
        std::atomic<size_t> next{begin};
        auto work = [&] {
            // Each next++ hands out one index, so each device is run exactly once; a worker quits
            // once the counter passes end.
            for (size_t i = next++; i < end; i = next++) RunOne(i);
        };
        std::vector<std::thread> workers;
        // No more threads than devices in the batch; all are joined before the next batch starts.
        const size_t count = std::min<size_t>(o_.jobs, end - begin);
        for (size_t w = 0; w < count; ++w) workers.emplace_back(work);
        for (std::thread& t : workers) t.join();
    }

    void RunOne(size_t i) {
        DeviceResult& r = results_[i];
        const Clock::time_point start = Clock::now();
        CapturedOutput out, err;
        // Without both capture files the device is marked failed without connecting.
        if (!out.file() || !err.file()) {
            r.exit = kExitFailed;
            r.err = "no memory for the device's output";
        } else {
            r.exit = RunOnDevice(SetupFor(o_, r.address, o_.targets[i].user),
                                 InvocationFor(r.address), out.file(), err.file());
            r.out = out.Text();
            r.err = err.Text();
        }
        r.ran = true;
        r.ms = SecondsSince(start) * 1000;
        ShowProgress();
    }

    // The reads print JSON for a JSON run; a screenshot goes to the device's own file.
    Invocation InvocationFor(uint32_t address) const {
        Invocation c = o_.invocation;
        c.json = readsJson_;
        if (readsJson_ && c.command == "log") c.format = "json";
        if (c.command == "screenshot") {
            const std::string text = AddressText(address);
            // Replaces every "{addr}" (6 characters) in the file name with the device's address,
            // so "shot-{addr}.png" becomes "shot-192.0.2.10.png".
            for (size_t at; (at = c.values[0].find("{addr}")) != std::string::npos;) {
                c.values[0].replace(at, 6, text);
            }
        }
        return c;
    }

    bool AllOk(size_t begin, size_t end) const {
        return std::all_of(results_.begin() + begin, results_.begin() + end,
                           [](const DeviceResult& r) { return r.ok(); });
    }

    void LeaveOut(size_t from) {
        // ran stays false here, so ok() is false and the row reads "not run".
        for (size_t i = from; i < results_.size(); ++i) {
            results_[i].exit = kExitFailed;
            results_[i].err = "not run: an earlier wave had a failure (--keep-going runs on)";
        }
    }

    void ShowProgress() {
        // The counter rises even without a terminal; the lock keeps two workers' lines from
        // interleaving.
        const size_t done = ++done_;
        if (!progress_) return;
        std::lock_guard lock(progressLock_);
        std::fprintf(stderr, "\r%zu of %zu devices done", done, results_.size());
        std::fflush(stderr);
    }

    void Report(double seconds) const {
        std::string text;
        if (o_.invocation.json) {
            for (const DeviceResult& r : results_) text += JsonLine(r, readsJson_);
        } else {
            text = Table(results_);
        }
        // Nothing is printed until every device is done, so rows follow target order, not
        // finishing order.
        std::fputs(text.c_str(), stdout);
        // The summary keeps standard output JSON lines only.
        std::fputs(Summary(results_, seconds).c_str(), o_.invocation.json ? stderr : stdout);
    }

    const CtlOptions& o_;
    std::vector<DeviceResult> results_;
    bool readsJson_ = false;
    const bool progress_;
    std::atomic<size_t> done_{0};
    std::mutex progressLock_;
};

}  // namespace

int RunManyDevices(const CtlOptions& options) {
    RaiseDescriptorLimit();
    return ManyDeviceRun(options).Run();
}

}  // namespace vantelsor::ctl
