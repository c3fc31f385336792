/*
 * Implements the keys, type and mouse input commands, and the --layout and --key-delay parsing the
 * command table uses to check type arguments. Each Run function hands a capture-less lambda to
 * WithControlRight. WithControlRight refuses without the control right, builds an InputForwarder
 * over the session and calls the lambda. It then reports a lost connection or an incomplete send
 * as a failure before printing "sent". RunType depends on the layout and delay having been checked
 * already, since it uses both results directly.
 */
#include "cli/InputCommands.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "cli/CommandRuns.h"
#include "cli/CtlOptions.h"
#include "input/InputForwarder.h"
#include "input/PointerMover.h"
#include "input/KeyCombinations.h"
#include "input/KeyTyper.h"
#include "input/TextTyping.h"
#include "input/VirtualKeys.h"
#include "net/NetSession.h"
#include "res/Strings.h"
#include "session/SessionInfo.h"

namespace vantelsor::ctl {
namespace {

// Without the operation right the device would ignore everything: say so
// instead of pretending it was typed. After sending, a lost connection is a failure.
// `send` returns false when the device stopped taking keys part-way.
int WithControlRight(const CommandContext& x, bool (*send)(InputForwarder&, const Invocation&),
                     const Invocation& c) {
    if (!x.info->hasControlRight) {
        std::fprintf(x.err, "%s\n", res::kControlRightBusy.text());
        return kExitFailed;
    }
    InputForwarder forwarder(x.session, x.info);
    const bool complete = send(forwarder, c);
    // The connection is checked before completeness, so a disconnect is reported as such rather
    // than as a lost control right.
    if (!x.session.IsControlOpen()) {
        std::fprintf(x.err, "%s\n", res::kServerDisconnected.text());
        return kExitFailed;
    }
    if (!complete) {
        std::fprintf(x.err, "%s\n", res::kControlRightLost.text());
        return kExitFailed;
    }
    std::fprintf(x.out, "sent\n");
    return kExitOk;
}

}  // namespace

const input::KeyboardLayout* TypingLayout(const Invocation& c) {
    return input::FindKeyboardLayout(c.Option("layout").value_or("us"));
}

std::optional<uint32_t> TypingKeyDelay(const Invocation& c) {
    const auto text = c.Option("key-delay");
    // Without the option the default delay is used.
    if (!text) return kTypingKeyDelayMs;
    char* end = nullptr;
    const long ms = std::strtol(text->c_str(), &end, 10);
    // strtol alone would take "+5", " 5" or "-0", so the first character must be a digit. A
    // non-zero *end rejects trailing text. For example, "250" gives 250, and "10ms" or "20000"
    // give nothing.
    if (text->empty() || *end || ms < 0 || ms > 10000 || !std::isdigit(static_cast<unsigned char>((*text)[0]))) {
        return std::nullopt;
    }
    return static_cast<uint32_t>(ms);
}

std::string UntypableText(const std::string& text, const input::KeyboardLayout& layout) {
    const input::TypingPlan plan = input::PlanTyping(layout, text);
    if (plan.ok()) return {};
    return "type: the " + std::string(layout.name) + " layout cannot type " +
           input::CharacterList(plan.untypable) + "; nothing was sent (--layout chooses the target's layout)";
}

int RunKeys(const Invocation& c, const CommandContext& x) {
    return WithControlRight(
        x,
        [](InputForwarder& keys, const Invocation& in) {
            if (in.action == "ctrl-alt-del") {
                keys.SendCtrlAltDel();
            } else if (in.action == "print-screen") {
                keys.SendPrintScreen();
            } else if (in.action == "release-all") {
                keys.SendReleaseAll();
            } else {
                // Any action other than the three named ones is looked up as a key combination
                // name.
                keys.SendCombination(input::FindKeyCombination(in.action)->keys);
            }
            return true;
        },
        c);
}

// Paced by --key-delay; a run the device stops taking ends there, its keys released.
int RunType(const Invocation& c, const CommandContext& x) {
    return WithControlRight(
        x,
        [](InputForwarder& keys, const Invocation& in) {
            // Relies on --layout and --key-delay having passed the command table's checks before
            // the command runs.
            KeyTyper typer(keys, input::PlanTyping(*TypingLayout(in), in.values[0]));
            const uint32_t delay = *TypingKeyDelay(in);
            // The delay comes before every key, the first included; the loop stops when SendNext
            // returns false.
            do {
                keys.Sleep(delay);
            } while (typer.SendNext());
            typer.Finish();
            // failed() alone decides whether the send counts as complete.
            return !typer.failed();
        },
        c);
}

int RunMouse(const Invocation& c, const CommandContext& x) {
    return WithControlRight(
        x,
        [](InputForwarder& keys, const Invocation&) {
            PointerMover pointer(&keys);
            // Moves the pointer home using the fixed start dimensions.
            pointer.HomePointer(PointerMover::kStartHomeWidth, PointerMover::kStartHomeHeight);
            return true;
        },
        c);
}

}  // namespace vantelsor::ctl
