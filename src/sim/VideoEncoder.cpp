/*
 * Wraps a libavcodec libx264 encoder set up for low-latency streaming. The constructor builds the
 * codec context, a frame and a packet, and leaves context_ null on any failure, which ok()
 * reports. Encode copies a packed 4:2:0 picture into the frame, sends it, and collects every
 * packet the encoder gives back into one buffer. Timestamps count up by one for each picture.
 */
#include "sim/VideoEncoder.h"

#include <algorithm>
#include <cstring>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

#include "protocol/VideoDatagram.h"

namespace vantelsor::sim {

namespace vd = videodatagram;

namespace {

// The rate control's buffer bounds the size of any one picture, the key frames of a
// large screen included. A frame travels in at most 187 fragments of 1400 bytes; a
// quarter of that stays free because libx264 may overshoot its buffer a little.
constexpr int64_t kFrameBits = int64_t{vd::kMaxFragments} * vd::kFragmentPayload * 8;
// With 187 fragments of 1400 bytes, kFrameBits is 2,094,400 and the buffer cap is 1,570,800 bits.
constexpr int64_t kBufferBits = kFrameBits * 3 / 4;

}  // namespace

VideoEncoder::VideoEncoder(int width, int height, VideoRate rate, int keyInterval)
    : width_(width), height_(height) {
    // The log level is global to libav, so this setting affects every libav user in the process.
    av_log_set_level(AV_LOG_FATAL);  // no encoder statistics on the device's output
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (codec == nullptr) return;
    context_ = avcodec_alloc_context3(codec);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    // On an allocation failure only the context is freed here, which is what makes ok() false. The
    // frame and packet are freed by the destructor.
    if (context_ == nullptr || frame_ == nullptr || packet_ == nullptr) {
        avcodec_free_context(&context_);
        return;
    }
    context_->width = width;
    context_->height = height;
    context_->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick of time_base is one picture, so the pts counter in Encode is a frame count. The
    // max(1, ...) avoids a zero denominator.
    context_->time_base = {1, std::max(1, int{rate.frameRate})};
    context_->framerate = {std::max(1, int{rate.frameRate}), 1};
    context_->gop_size = std::max(1, keyInterval);
    context_->max_b_frames = 0;
    context_->thread_count = 1;
    // The rate comes in kbit/s, e.g. 4000 gives 4,000,000 bit/s. Setting the maximum rate to the
    // same value turns on the encoder's buffer-constrained rate control.
    context_->bit_rate = static_cast<int64_t>(std::max(1, int{rate.bitRate})) * 1000;
    context_->rc_max_rate = context_->bit_rate;
    // At 4000 kbit/s the buffer is capped at 1,570,800 bits. At 1000 kbit/s it is 1,000,000 bits,
    // which is one second of data and already under the cap.
    context_->rc_buffer_size = static_cast<int>(std::min(context_->bit_rate, kBufferBits));
    av_opt_set(context_->priv_data, "preset", "ultrafast", 0);
    av_opt_set(context_->priv_data, "tune", "zerolatency", 0);
    av_opt_set(context_->priv_data, "forced-idr", "1", 0);
    frame_->format = AV_PIX_FMT_YUV420P;
    frame_->width = width;
    frame_->height = height;
    // If opening fails or the frame gets no buffers, freeing the context makes ok() false.
    if (avcodec_open2(context_, codec, nullptr) < 0 || av_frame_get_buffer(frame_, 0) < 0) {
        avcodec_free_context(&context_);
    }
}

VideoEncoder::~VideoEncoder() {
    avcodec_free_context(&context_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
}

bool VideoEncoder::Encode(const uint8_t* yuv, bool keyFrame, std::vector<uint8_t>& out) {
    out.clear();
    // The frame may still be referenced by the encoder, so it is made writable before each copy.
    if (!ok() || av_frame_make_writable(frame_) < 0) return false;
    const uint8_t* in = yuv;
    // Copies row by row because linesize can be larger than the width. For 1920 x 1200, Y is 1920
    // x 1200 and U and V are each 960 x 600, read one after the other from yuv.
    for (int plane = 0; plane < 3; ++plane) {
        const int w = plane ? width_ / 2 : width_;
        const int h = plane ? height_ / 2 : height_;
        for (int row = 0; row < h; ++row, in += w) {
            std::memcpy(frame_->data[plane] + static_cast<ptrdiff_t>(row) * frame_->linesize[plane],
                        in, static_cast<size_t>(w));
        }
    }
    frame_->pts = pts_++;
    frame_->pict_type = keyFrame ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    if (avcodec_send_frame(context_, frame_) < 0) return false;
    // Drains every packet that is ready into out. If the encoder gives none, out stays empty and
    // the function still returns true.
    while (avcodec_receive_packet(context_, packet_) == 0) {
        out.insert(out.end(), packet_->data, packet_->data + packet_->size);
        av_packet_unref(packet_);
    }
    return true;
}

}  // namespace vantelsor::sim
