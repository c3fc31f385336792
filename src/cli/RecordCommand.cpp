/*
 * Records the target's video stream to a file without decoding it, for a set number of seconds. A
 * recording sink is opened on the file first, then handed to the recorder of a ConsoleVideo that
 * has no screen. The recorder's failure callback sets an event, so a failed write ends the wait
 * early. Once the wait ends, the video is stopped and then the recorder. The recorder's Stop
 * result and counters choose between a timeout exit, a failure exit and the summary line.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/CommandRuns.h"
#include "cli/CtlOptions.h"
#include "net/ManualResetEvent.h"
#include "net/NetSession.h"
#include "res/Strings.h"
#include "session/SessionInfo.h"
#include "video/ConsoleVideo.h"
#include "video/LibavRecordingSink.h"

namespace vantelsor::ctl {
namespace {

// Prints the one-line summary of a finished recording from the recorder's final counters.
void PrintCounts(std::FILE* out, const std::string& file, const FrameRecorder::Counters& n,
                 int seconds) {
    std::fprintf(out,
                 "wrote %s (%u frames in %d s; %u given up on the way, %u skipped until a key "
                 "frame, %u dropped by a slow disk)\n",
                 file.c_str(), n.written, seconds, n.givenUp, n.skipped, n.dropped);
}

}  // namespace

int RunRecord(const Invocation& c, const CommandContext& x) {
    const std::string& file = c.values[0];
    int error = 0;
    // On failure the sink gives no object and leaves an errno value in error, which is reported
    // through strerror.
    auto sink = LibavRecordingSink::Create(file, &error);
    if (!sink) {
        std::fprintf(x.err, "cannot write %s: %s\n", file.c_str(), std::strerror(error));
        return kExitFailed;
    }
    // Receives without decoding: the frames go to the file as they came.
    ConsoleVideo video(*x.info, nullptr);
    ManualResetEvent failed;
    // The callback may run while the wait below is blocked; setting the event makes that wait
    // return before the full duration.
    video.recorder().Start(std::move(sink), [&failed](int) { failed.Set(); });
    if (!video.Start(x.session)) {
        video.recorder().Stop();
        std::fprintf(x.err, "cannot open the video channel\n");
        return kExitFailed;
    }
    // The wait is bounded by the requested length in milliseconds, e.g. 30 seconds gives 30000; it
    // returns early once the recorder reports a failure.
    failed.Wait(static_cast<uint32_t>(c.seconds) * 1000);
    video.Stop();
    // The stream is stopped before the recorder, so the error returned here is the one the run
    // reports.
    error = video.recorder().Stop();
    const FrameRecorder::Counters counts = video.recorder().counters();
    // ENODATA from the recorder means nothing was recorded, which is reported as a timeout rather
    // than a write failure.
    if (error == ENODATA) {
        std::fprintf(x.err, "%s\n", res::kRecordingNothing.text());
        return kExitTimeout;
    }
    if (error != 0) {
        std::fprintf(x.err, "cannot write %s: %s (%u frames kept)\n", file.c_str(),
                     std::strerror(error), counts.written);
        return kExitFailed;
    }
    PrintCounts(x.out, file, counts, c.seconds);
    return kExitOk;
}

}  // namespace vantelsor::ctl
