#include "video/LibavRecordingSink.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "video/H264Units.h"

namespace vantelsor {
namespace {

constexpr AVRational kMilliseconds{1, 1000};
// How much of the stream is held back to learn its frame rate, and the rate assumed
// when the recording ends before two frames came.
constexpr int64_t kRateWindowUs = 1'000'000;
constexpr int kDefaultFramesPerSecond = 25;
constexpr int kMostFramesPerSecond = 120;

// libavformat reports system errors as AVERROR(errno); anything else is an I/O error
// to the user.
int ErrnoOf(int averror) {
    if (averror < 0 && averror > -4096) return -averror;
    return EIO;
}

// The picture size the sequence parameter set gives, read by libavcodec's parser
// (no decoding). Zero when the frame has none.
void PictureSize(const std::vector<uint8_t>& frame, int* width, int* height) {
    *width = *height = 0;
    AVCodecParserContext* parser = av_parser_init(AV_CODEC_ID_H264);
    AVCodecContext* codec = avcodec_alloc_context3(nullptr);
    if (parser != nullptr && codec != nullptr) {
        parser->flags |= PARSER_FLAG_COMPLETE_FRAMES;
        // The parser's bit reader may read a little past the end: padded copy.
        std::vector<uint8_t> padded(frame.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        std::memcpy(padded.data(), frame.data(), frame.size());
        uint8_t* out = nullptr;
        int outSize = 0;
        av_parser_parse2(parser, codec, &out, &outSize, padded.data(),
                         static_cast<int>(frame.size()), AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
        *width = parser->width;
        *height = parser->height;
    }
    avcodec_free_context(&codec);
    if (parser != nullptr) av_parser_close(parser);
}

// A unique temporary beside `path`, created empty.
std::string TemporaryBeside(const std::string& path, int* error) {
    std::vector<char> name(path.begin(), path.end());
    const char suffix[] = ".tmp.XXXXXX";
    name.insert(name.end(), suffix, suffix + sizeof suffix);
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return {};
    }
    ::close(fd);
    return name.data();
}

}  // namespace

LibavRecordingSink::Container LibavRecordingSink::ContainerFor(const std::string& path) {
    const std::string mp4 = ".mp4";
    const bool isMp4 = path.size() > mp4.size() &&
                       ::strcasecmp(path.c_str() + path.size() - mp4.size(), mp4.c_str()) == 0;
    return isMp4 ? Container::kMp4 : Container::kMatroska;
}

std::unique_ptr<LibavRecordingSink> LibavRecordingSink::Create(const std::string& path,
                                                               int* error) {
    *error = 0;
    if (path.empty()) {
        *error = EINVAL;
        return nullptr;
    }
    const Container container = ContainerFor(path);
    std::string written = path;
    if (container == Container::kMp4) {
        written = TemporaryBeside(path, error);
        if (written.empty()) return nullptr;
    }
    std::unique_ptr<LibavRecordingSink> sink(new LibavRecordingSink(path, written, container));
    *error = sink->Open();
    if (*error != 0) {
        sink->Discard();
        return nullptr;
    }
    return sink;
}

LibavRecordingSink::LibavRecordingSink(std::string path, std::string writtenPath,
                                       Container container)
    : path_(std::move(path)), writtenPath_(std::move(writtenPath)), container_(container) {}

LibavRecordingSink::~LibavRecordingSink() {
    if (context_ == nullptr) return;
    // Not finished: a Matroska file keeps its complete frames; an MP4 is of no use.
    if (container_ == Container::kMatroska && headerWritten_) {
        CloseOutput();
        ::truncate(writtenPath_.c_str(), completeBytes_);
    } else {
        Discard();
    }
}

int LibavRecordingSink::Open() {
    const char* format = container_ == Container::kMp4 ? "mp4" : "matroska";
    int result = avformat_alloc_output_context2(&context_, nullptr, format, path_.c_str());
    if (result < 0 || context_ == nullptr) return ENOMEM;
    result = avio_open(&context_->pb, writtenPath_.c_str(), AVIO_FLAG_WRITE);
    return result < 0 ? ErrnoOf(result) : 0;
}

int LibavRecordingSink::Write(const RecordedFrame& frame) {
    if (error_ != 0) return error_;
    if (!headerWritten_) {
        held_.push_back(frame);
        if (frame.arrivalUs - held_.front().arrivalUs < kRateWindowUs) return 0;
        error_ = WriteHeld();
        return error_;
    }
    error_ = WritePacket(frame);
    return error_;
}

int LibavRecordingSink::WriteHeld() {
    // The median period between frames, per frame the device made: a stall and the
    // burst after it move a few periods, not the middle one.
    std::vector<double> periodsUs;
    for (size_t i = 1; i < held_.size(); ++i) {
        const uint32_t made = held_[i].number - held_[i - 1].number;
        if (made < 1 || made > 1000) continue;
        periodsUs.push_back(double(held_[i].arrivalUs - held_[i - 1].arrivalUs) / made);
    }
    framesPerSecond_ = kDefaultFramesPerSecond;
    if (!periodsUs.empty()) {
        auto middle = periodsUs.begin() + periodsUs.size() / 2;
        std::nth_element(periodsUs.begin(), middle, periodsUs.end());
        if (*middle > 0) {
            framesPerSecond_ = static_cast<int>(
                std::clamp<long long>(std::llround(1e6 / *middle), 1, kMostFramesPerSecond));
        }
    }
    const RecordedFrame& first = held_.front();
    int error = WriteHeader(first);
    for (size_t i = 0; error == 0 && i < held_.size(); ++i) error = WritePacket(held_[i]);
    held_.clear();
    return error;
}

int64_t LibavRecordingSink::StampMs(const RecordedFrame& frame) {
    const double periodUs = 1e6 / framesPerSecond_;
    int64_t slot = std::llround(double(frame.arrivalUs - firstArrivalUs_) / periodUs);
    if (lastSlot_ >= 0) {
        // Frame numbers wrap; a jump back or far ahead is the device numbering afresh.
        const uint32_t apart = frame.number - lastNumber_;
        const int64_t least = apart >= 1 && apart <= 1000 ? apart : 1;
        slot = std::max(slot, lastSlot_ + least);
    }
    lastSlot_ = slot;
    lastNumber_ = frame.number;
    // Whole milliseconds; a period of a few milliseconds and more keeps them apart.
    int64_t ms = std::llround(double(slot) * periodUs / 1000);
    if (ms <= lastMs_) ms = lastMs_ + 1;
    return ms;
}

int LibavRecordingSink::WriteHeader(const RecordedFrame& first) {
    const std::vector<uint8_t> sets =
        h264units::ParameterSets(first.bytes.data(), first.bytes.size());
    if (sets.empty()) return EINVAL;  // the recorder starts at a key frame, which has them
    AVStream* stream = avformat_new_stream(context_, nullptr);
    if (stream == nullptr) return ENOMEM;
    AVCodecParameters* p = stream->codecpar;
    p->codec_type = AVMEDIA_TYPE_VIDEO;
    p->codec_id = AV_CODEC_ID_H264;
    PictureSize(first.bytes, &p->width, &p->height);
    // The containers keep the parameter sets in their header; given with start codes,
    // the muxers also turn every frame into their length-prefixed form.
    p->extradata = static_cast<uint8_t*>(av_mallocz(sets.size() + AV_INPUT_BUFFER_PADDING_SIZE));
    if (p->extradata == nullptr) return ENOMEM;
    std::memcpy(p->extradata, sets.data(), sets.size());
    p->extradata_size = static_cast<int>(sets.size());
    stream->time_base = kMilliseconds;
    stream->avg_frame_rate = AVRational{framesPerSecond_, 1};
    const int result = avformat_write_header(context_, nullptr);
    if (result < 0) return ErrnoOf(result);
    avio_flush(context_->pb);
    if (context_->pb->error < 0) return ErrnoOf(context_->pb->error);
    headerWritten_ = true;
    firstArrivalUs_ = first.arrivalUs;
    completeBytes_ = avio_tell(context_->pb);
    return 0;
}

int LibavRecordingSink::WritePacket(const RecordedFrame& frame) {
    const int64_t ms = StampMs(frame);
    const int64_t sincePrevious = lastMs_ < 0 ? 1 : ms - lastMs_;
    lastMs_ = ms;
    AVStream* stream = context_->streams[0];
    AVPacket* packet = av_packet_alloc();
    if (packet == nullptr) return ENOMEM;
    packet->data = const_cast<uint8_t*>(frame.bytes.data());
    packet->size = static_cast<int>(frame.bytes.size());
    packet->stream_index = 0;
    packet->pts = packet->dts = av_rescale_q(ms, kMilliseconds, stream->time_base);
    if (frame.keyFrame) packet->flags |= AV_PKT_FLAG_KEY;
    // MP4 gives its last sample the last packet's duration (the others follow from the
    // next time stamp): without one the last picture would not be shown.
    if (container_ == Container::kMp4) {
        packet->duration = av_rescale_q(sincePrevious, kMilliseconds, stream->time_base);
    }
    int result = av_write_frame(context_, packet);
    av_packet_free(&packet);
    // Matroska: the frame's cluster is closed and on its way to the file now, so the
    // file is complete up to this frame whatever happens next.
    if (result >= 0 && container_ == Container::kMatroska)
        result = av_write_frame(context_, nullptr);
    if (result < 0) return ErrnoOf(result);
    avio_flush(context_->pb);
    if (context_->pb->error < 0) return ErrnoOf(context_->pb->error);
    if (container_ == Container::kMatroska) completeBytes_ = avio_tell(context_->pb);
    return 0;
}

int LibavRecordingSink::Finish() {
    if (context_ == nullptr) return error_;
    if (!headerWritten_ && error_ == 0 && !held_.empty()) error_ = WriteHeld();
    if (!headerWritten_) {
        Discard();
        return error_ != 0 ? error_ : ENODATA;
    }
    if (error_ == 0) {
        const int result = av_write_trailer(context_);
        if (result < 0) error_ = ErrnoOf(result);
        avio_flush(context_->pb);
        if (error_ == 0 && context_->pb->error < 0) error_ = ErrnoOf(context_->pb->error);
    }
    const int closed = avio_closep(&context_->pb);
    if (error_ == 0 && closed < 0) error_ = ErrnoOf(closed);
    if (error_ != 0) {
        if (container_ == Container::kMp4) {
            Discard();
            return error_;
        }
        // The file ends with the last frame that was written whole.
        ::truncate(writtenPath_.c_str(), completeBytes_);
    } else if (container_ == Container::kMp4 &&
               ::rename(writtenPath_.c_str(), path_.c_str()) != 0) {
        error_ = errno;
        Discard();
        return error_;
    }
    avformat_free_context(context_);
    context_ = nullptr;
    return error_;
}

void LibavRecordingSink::CloseOutput() {
    if (context_ == nullptr) return;
    if (context_->pb != nullptr) avio_closep(&context_->pb);
    avformat_free_context(context_);
    context_ = nullptr;
}

void LibavRecordingSink::Discard() {
    CloseOutput();
    ::unlink(writtenPath_.c_str());
}

}  // namespace vantelsor
