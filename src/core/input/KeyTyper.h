// Types a planned text (TextTyping.h) on the target one key event at a time,
// so that its caller sets the pace (vantelsorctl sleeps between events, the
// client runs a timer and shows progress) and can stop between any two.
//
// Belongs to the thread that owns the InputForwarder's keyboard side.
#pragma once

#include <cstddef>

#include "input/TextTyping.h"

namespace vantelsor {

class InputForwarder;

class KeyTyper {
  public:
    // `keys` must outlive this object.
    KeyTyper(InputForwarder& keys, input::TypingPlan plan);

    // Sends the next key event; false when every event is sent or the device
    // cannot take keys (connection closed, operation right lost), and nothing more
    // will be sent.
    bool SendNext();
    // Ends the run, finished or not: releases the keys it still holds.
    void Finish();

    bool done() const { return next_ == plan_.events.size(); }
    bool failed() const { return failed_; }
    size_t characters() const { return plan_.characterEnds.size(); }
    // Characters whose every event has been sent.
    size_t charactersSent() const;

  private:
    InputForwarder& keys_;
    input::TypingPlan plan_;
    size_t next_ = 0;
    bool failed_ = false;
    bool stopped_ = false;
};

}  // namespace vantelsor
