/*
 * Reads and writes the device's frame rate and bit rate. Each operation sends one request and
 * waits for the matching reply, which the handler keeps in a slot from the receive thread. Ask
 * parses the kept reply into a VideoRate. Read falls back to the dialog's lowest values when there
 * is no good answer. Write treats the failure marker in either field of the reply as a failed
 * write.
 */
#include "admin/VideoSettings.h"

#include <algorithm>
#include <cstring>

#include "admin/AdminRules.h"
#include "net/NetSession.h"
#include "net/ReplyExchange.h"
#include "protocol/MessageTypes.h"

namespace vantelsor {

int KSetVideoDlgHandler::OnMessage(const uint8_t* data, int length) {
    return owner_->OnVideoMessage(data, length);
}

VideoSettings::VideoSettings(NetSession& session, const Timing& timing)
    : session_(session), timing_(timing) {}

int VideoSettings::OnVideoMessage(const uint8_t* data, int length) {
    // Other message types are left for other handlers by returning 0.
    if (length < 1 || data[0] != msg::kVideoSettings) return 0;
    // The framing delivers 6 bytes; nothing beyond the area is ever kept.
    reply_.Keep(data, length);
    return 1;
}

AdminOutcome VideoSettings::Ask(const std::array<uint8_t, videoset::kMessageSize>& request,
                                VideoRate* reply) {
    const AdminOutcome wait =
        OutcomeOf(Exchange(session_, request, timing_.replyTimeoutMs, reply_, msg::kVideoSettings));
    if (wait != AdminOutcome::kOk) return wait;
    *reply = videoset::ParseRates(reply_.Copy().bytes.data());
    return AdminOutcome::kOk;
}

AdminOutcome VideoSettings::Read(VideoRate* rate) {
    const AdminOutcome o = Ask(videoset::BuildReadRequest(), rate);
    // Nothing the device did not send is shown: without its answer the dialog
    // falls back to its lowest values.
    if (o != AdminOutcome::kOk) {
        // The fallback overwrites *rate whatever the failure, so the caller always gets values to
        // show.
        rate->bitRate = rules::kDefaultBitRate;
        rate->frameRate = rules::kDefaultFrameRate;
    }
    return o;
}

AdminOutcome VideoSettings::Write(VideoRate rate, VideoRate* inForce) {
    const AdminOutcome o = Ask(videoset::BuildWriteRequest(rate), inForce);
    if (o != AdminOutcome::kOk) return o;
    // *inForce holds the reply even when this returns kVideoFailed.
    if (inForce->bitRate == videoset::kFailure || inForce->frameRate == videoset::kFailure) {
        return AdminOutcome::kVideoFailed;
    }
    return AdminOutcome::kOk;
}

}  // namespace vantelsor
