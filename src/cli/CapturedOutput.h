// A stdio stream that collects what is written to it in memory, so one
// device's output in a many-device run can be shown in its row. One owner;
// the stream itself locks, so a session's event thread may write to it too.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace vantelsor::ctl {

class CapturedOutput {
  public:
    CapturedOutput() : file_(::open_memstream(&buffer_, &size_)) {}
    ~CapturedOutput() {
        if (file_) std::fclose(file_);
        std::free(buffer_);
    }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    // Null when no memory could be had for it.
    std::FILE* file() const { return file_; }

    // What was written; the stream stays open for more.
    std::string Text() {
        if (!file_) return {};
        std::fflush(file_);
        return std::string(buffer_, size_);
    }

  private:
    char* buffer_ = nullptr;
    size_t size_ = 0;
    std::FILE* file_;
};

}  // namespace vantelsor::ctl
