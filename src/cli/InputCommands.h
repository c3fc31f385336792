// What vantelsorctl's type command types and how: the target's keyboard
// layout (--layout, default us) and the pause between key events (--key-delay,
// default 10 ms). The command table checks TEXT with them before anything is sent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cli/Invocation.h"
#include "input/InputTiming.h"
#include "input/KeyboardLayout.h"

namespace vantelsor::ctl {

// The layout --layout names (us without it); nothing for an unknown name.
const input::KeyboardLayout* TypingLayout(const Invocation& c);
// --key-delay in milliseconds, 0 to 10000 (kTypingKeyDelayMs without it); nothing when malformed.
std::optional<uint32_t> TypingKeyDelay(const Invocation& c);

// Which characters of `text` `layout` cannot type, as a message; empty when it can type them all.
std::string UntypableText(const std::string& text, const input::KeyboardLayout& layout);

}  // namespace vantelsor::ctl
