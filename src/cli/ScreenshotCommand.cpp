/*
 * Saves one picture of the target's screen as a PNG file. A PictureGrab is armed for the requested
 * picture number and then given to a ConsoleVideo as its screen. The command waits up to the reply
 * time-out for that picture, and the video is torn down before the file is written.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/CommandRuns.h"
#include "cli/CtlOptions.h"
#include "net/NetSession.h"
#include "res/Strings.h"
#include "session/SessionInfo.h"
#include "video/ConsoleVideo.h"
#include "video/PictureGrab.h"

namespace vantelsor::ctl {

int RunScreenshot(const Invocation& c, const CommandContext& x) {
    const std::string& file = c.values[0];
    PictureGrab grab;
    // Armed before the video starts, so the counting covers the stream from its first picture.
    grab.Arm(c.frames);
    std::optional<Screenshot> shot;
    {
        // The inner scope destroys the video before the PNG is written, so the file write does not
        // overlap a live stream.
        ConsoleVideo video(*x.info, &grab);
        if (!video.Start(x.session)) {
            std::fprintf(x.err, "cannot open the video channel\n");
            return kExitFailed;
        }
        shot = grab.Wait(x.timing.replyTimeoutMs);
        video.Stop();
    }
    // An empty result means the picture did not arrive within the reply time-out.
    if (!shot) {
        std::fprintf(x.err, "%s\n", res::kNoPictureYet.text());
        return kExitTimeout;
    }
    // WritePng returns 0 on success, or an errno value that is reported through strerror.
    if (const int error = shot->WritePng(file); error != 0) {
        std::fprintf(x.err, "cannot write %s: %s\n", file.c_str(), std::strerror(error));
        return kExitFailed;
    }
    std::fprintf(x.out, "wrote %s (%dx%d, picture %d)\n", file.c_str(), shot->width(),
                 shot->height(), c.frames);
    return kExitOk;
}

}  // namespace vantelsor::ctl
