// Records every message box the code under test shows, instead of showing it,
// and answers each with `answer` (true: OK or Yes), which a test may change. One at a time: it installs
// the message boxes' interceptor and removes it again when it goes.
// User-interface thread.
#pragma once

#include <vector>

#include "ui/support/MessageBox.h"

namespace vantelsor::test {

struct BoxRecorder {
    explicit BoxRecorder(bool answerWith = true) : answer(answerWith) {
        ui::MessageBox::SetInterceptor([this](const ui::BoxRecord& r) {
            boxes.push_back(r);
            return answer;
        });
    }
    ~BoxRecorder() { ui::MessageBox::SetInterceptor(nullptr); }
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    std::vector<ui::BoxRecord> boxes;
    bool answer;
};

}  // namespace vantelsor::test
