// vantelsorctl on a rack, in one run: `info` on 64 simulated devices whose
// every reply comes 20 ms late (standing for a network's round trip), with
// --jobs 16 against --jobs 1 (the same 64 one after another in one process),
// and the peak memory of one vantelsorctl process driving 256 devices at once.
// The devices run in a child process of their own; vantelsorctl is the real
// program, another child, whose time and peak resident size wait4 reports. (A
// forked child counts the pages of its parent until it executes the program,
// so the parent that forks vantelsorctl holds no devices.)
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "sim/DeviceSim.h"

namespace {

using vantelsor::sim::DeviceSim;
using vantelsor::sim::SimConfig;

// 127.77.B.1..N: the benchmark runs alone, so a fixed block serves.
uint32_t Address(int block, int i) {
    return 0x7F4D0000u | static_cast<uint32_t>(block) << 8 | static_cast<uint32_t>(i + 1);
}

void StartDevices(int block, int count, uint32_t delayMs,
                  std::vector<std::unique_ptr<DeviceSim>>* devices) {
    for (int i = 0; i < count; ++i) {
        SimConfig config;
        config.listenAddress = Address(block, i);
        for (int type = 0xA0; type <= 0xBF; ++type) {
            if (delayMs) config.faults.delayMs[static_cast<uint8_t>(type)] = delayMs;
        }
        devices->push_back(std::make_unique<DeviceSim>(config));
        if (!devices->back()->Start()) {
            std::fprintf(stderr, "device %d cannot start: %s\n", i,
                         devices->back()->StartError().c_str());
            _exit(1);
        }
    }
}

// The devices of the benchmark, in a child process that serves them until it is stopped.
class RackHost {
  public:
    RackHost() {
        int ready[2];
        if (pipe(ready) != 0) return;
        std::fflush(stdout);
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            std::vector<std::unique_ptr<DeviceSim>> devices;
            StartDevices(1, 64, 20, &devices);  // 127.77.1.1-64, 20 ms per reply
            StartDevices(2, 128, 0, &devices);  // 127.77.2.1-128 and 3.1-128: 256 at once
            StartDevices(3, 128, 0, &devices);
            if (write(ready[1], "r", 1) != 1) _exit(1);
            for (;;) pause();
        }
        close(ready[1]);
        char c = 0;
        ready_ = read(ready[0], &c, 1) == 1;
        close(ready[0]);
    }
    ~RackHost() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool ready() const { return ready_; }

  private:
    pid_t pid_ = -1;
    bool ready_ = false;
};

struct Outcome {
    int exit = -1;
    double seconds = 0;
    long maxRssKb = 0;
};

// Runs vantelsorctl with `arguments`, its output thrown away.
Outcome RunCtl(const std::vector<std::string>& arguments) {
    const auto start = std::chrono::steady_clock::now();
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv{const_cast<char*>("vantelsorctl")};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (!freopen("/dev/null", "w", stdout)) _exit(126);
        execv(VANTELSORCTL_PATH, argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Outcome o;
    o.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    o.maxRssKb = usage.ru_maxrss;
    return o;
}

std::vector<std::string> Info(const std::string& devices, const std::string& jobs) {
    return {"--devices", devices,  "--user", "admin", "--password",
            "admin123",  "--jobs", jobs,     "info"};
}

}  // namespace

int main() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);

    RackHost host;
    if (!host.ready()) return 1;
    const std::string rack = "127.77.1.1-64";
    const Outcome parallel = RunCtl(Info(rack, "16"));
    const Outcome sequential = RunCtl(Info(rack, "1"));
    std::printf("info on 64 devices, 20 ms per reply\n");
    std::printf("  --jobs 16      %7.3f s  exit %d\n", parallel.seconds, parallel.exit);
    std::printf("  --jobs 1       %7.3f s  exit %d\n", sequential.seconds, sequential.exit);
    std::printf("  ratio          %7.3f    (goal: at most 0.125)\n",
                parallel.seconds / sequential.seconds);

    const Outcome wide = RunCtl(Info("127.77.2.1-128,127.77.3.1-128", "256"));
    const Outcome narrow = RunCtl(Info("127.77.2.1-128,127.77.3.1-128", "16"));
    std::printf("info on 256 devices\n");
    std::printf("  --jobs 256     %7.3f s  exit %d  peak RSS %ld KiB\n", wide.seconds, wide.exit,
                wide.maxRssKb);
    std::printf("  --jobs 16      %7.3f s  exit %d  peak RSS %ld KiB\n", narrow.seconds,
                narrow.exit, narrow.maxRssKb);
    rusage self{};
    getrusage(RUSAGE_SELF, &self);
    std::printf("  (this benchmark's own peak RSS, which a forked child starts from: %ld KiB)\n",
                self.ru_maxrss);
    const bool ok =
        parallel.exit == 0 && sequential.exit == 0 && wide.exit == 0 && narrow.exit == 0;
    return ok ? 0 : 1;
}
