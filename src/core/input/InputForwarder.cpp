/*
 * Turns local key and mouse events into input messages for the target and sends them over the
 * session's control channel. The messages are sealed with the session key when the session's flags
 * ask for it. Typed keys need the control right, while sequences and releases need only an open
 * channel and are paced with sleeps. Lock-key toggles that the forwarder causes locally are
 * remembered in lockEcho_, so their echoed key events are not sent back. Mouse encoding is guarded
 * by its own mutex.
 */
#include "input/InputForwarder.h"

#include <chrono>
#include <thread>

#include "input/VirtualKeys.h"
#include "net/NetSession.h"
#include "platform/LocalKeyboard.h"
#include "session/SessionInfo.h"

namespace vantelsor {
namespace {

// The lock keys in the order the synchronisation toggles them, with their bits.
struct LockKey {
    // The lock key's bit in the keyboard's lock mask and in lockEcho_.
    uint8_t bit;
    int virtualKey;
};
constexpr LockKey kLockKeys[] = {
    {LocalKeyboard::kNumLock, vk::kNumLock},
    {LocalKeyboard::kCapsLock, vk::kCapital},
    {LocalKeyboard::kScrollLock, vk::kScroll},
};

uint8_t LockBit(int virtualKey) {
    for (const LockKey& k : kLockKeys) {
        if (k.virtualKey == virtualKey) return k.bit;
    }
    // A key that is not a lock key gets 0, so IsLockEcho is always false for it.
    return 0;
}

}  // namespace

InputForwarder::InputForwarder(NetSession& session, const SessionInfo* info,
                               const InputTiming& timing)
    : session_(session), info_(info), timing_(timing) {}

void InputForwarder::Sleep(uint32_t ms) const {
    // A sleep function in the timing replaces the real sleep when it is set.
    if (timing_.sleep) return timing_.sleep(ms);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool InputForwarder::CanSend() const {
    // Both an open control channel and a nonzero control right are needed.
    return session_.IsControlOpen() && info_->hasControlRight != 0;
}

void InputForwarder::SendKeyMessage(int length) {
    // The length is unchanged by sealing, so the sealed buffer is sent with the encoded length.
    if (info_->encryptionFlags & SessionInfo::kEncryptKeyboard) {
        input::KeyMessageBytes sealed;
        input::SealKeyMessage(info_->sessionKey, keyMessage_, &sealed);
        session_.Send(sealed.data(), length);
    } else {
        session_.Send(keyMessage_.data(), length);
    }
}

int InputForwarder::SendKey(int virtualKey, bool down) {
    int length = 0;
    // Returns 0 when the encoder builds nothing; the encoder is still fed even while input is
    // inactive.
    if (!keyEncoder_.BuildKeyMessage(virtualKey, down, &keyMessage_, &length)) return 0;
    if (!inputActive) return 0;
    // Returns 1 once built even when nothing is sent without the right, so the caller counts the
    // key as handled.
    if (!CanSend()) return 1;
    SendKeyMessage(length);
    return 1;
}

bool InputForwarder::IsLockEcho(int virtualKey) const {
    return (lockEcho_ & LockBit(virtualKey)) != 0;
}

void InputForwarder::KeyDown(int virtualKey) {
    // A press that echoes a toggle made by SyncLockKeys is swallowed.
    if (IsLockEcho(virtualKey)) return;
    Sleep(timing_.keyDelayMs);
    SendKey(virtualKey, true);
}

void InputForwarder::KeyUp(int virtualKey) {
    if (IsLockEcho(virtualKey)) {
        // The synthesised toggle is complete: the next press of the key is the user's.
        lockEcho_ &= static_cast<uint8_t>(~LockBit(virtualKey));
        return;
    }
    Sleep(timing_.keyDelayMs);
    SendKey(virtualKey, false);
}

void InputForwarder::SysKeyDown(int virtualKey) {
    Sleep(timing_.sysKeyDelayMs);
    SendKey(virtualKey, true);
}

void InputForwarder::SysKeyUp(int virtualKey) {
    Sleep(timing_.sysKeyDelayMs);
    SendKey(virtualKey, false);
}

void InputForwarder::ReleaseAllKeys() {
    // Cleared first, so key events that arrive after this are not sent until ActivateKeyboard.
    inputActive = 0;
    ReleaseHeldKeys();
}

void InputForwarder::ReleaseHeldKeys() {
    if (!session_.IsControlOpen()) return;
    int length = 0;
    // The target must not be left with a key held down, so the releases go out
    // even without the operation right.
    while (keyEncoder_.BuildReleaseMessage(&keyMessage_, &length)) {
        // Each release goes out paced, until the encoder reports no more held keys.
        SendKeyMessage(length);
        Sleep(timing_.keySequencePaceMs);
    }
    keyEncoder_.ClearReport();
}

bool InputForwarder::SendSequenceKey(int virtualKey, bool down) {
    // Fails only when the control channel is closed; the pause is taken even when the encoder
    // builds nothing.
    if (!session_.IsControlOpen()) return false;
    int length = 0;
    if (keyEncoder_.BuildKeyMessage(virtualKey, down, &keyMessage_, &length)) {
        SendKeyMessage(length);
    }
    Sleep(timing_.keySequencePaceMs);
    return true;
}

void InputForwarder::SendCtrlAltDel() {
    const struct {
        int key;
        bool down;
    } steps[] = {{vk::kControl, true},  {vk::kMenu, true},  {vk::kDelete, true},
                 {vk::kControl, false}, {vk::kMenu, false}, {vk::kDelete, false}};
    for (const auto& step : steps) {
        if (!SendSequenceKey(step.key, step.down)) return;
    }
}

void InputForwarder::SendPrintScreen() {
    if (SendSequenceKey(vk::kSnapshot, true)) SendSequenceKey(vk::kSnapshot, false);
}

void InputForwarder::SendCombination(const std::vector<int>& keys) {
    for (int key : keys) {
        if (!SendSequenceKey(key, true)) return;
    }
    // Releases in reverse order, e.g. Ctrl, Shift, Esc are pressed in that order and released Esc,
    // Shift, Ctrl.
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        if (!SendSequenceKey(*key, false)) return;
    }
}

void InputForwarder::SendReleaseAll() {
    ReleaseHeldKeys();
    // After the encoder is reset, an up event for each modifier is still sent, so the target lets
    // go of modifiers the encoder no longer tracks.
    keyEncoder_.Reset();
    for (int modifier : {vk::kControl, vk::kShift, vk::kMenu, vk::kRMenu, vk::kLWin, vk::kRWin}) {
        if (!SendSequenceKey(modifier, false)) return;
    }
}

bool InputForwarder::SendTypedKey(int virtualKey, bool down) {
    // Unlike sequences, typed keys need the control right and are sent without pacing.
    if (!CanSend()) return false;
    int length = 0;
    if (keyEncoder_.BuildKeyMessage(virtualKey, down, &keyMessage_, &length)) {
        SendKeyMessage(length);
    }
    return true;
}

void InputForwarder::SyncLockKeys(uint32_t differing, LocalKeyboard* keyboard) {
    for (const LockKey& k : kLockKeys) {
        if (!(differing & k.bit)) continue;
        // Only a toggle that really happened comes back as key events to swallow;
        // otherwise the user's own next press of the key would be lost.
        if (keyboard && keyboard->Toggle(k.bit)) lockEcho_ |= k.bit;
    }
}

void InputForwarder::ActivateKeyboard() {
    inputActive = 1;
    // The encoder is reset so state from before deactivation does not carry into new key messages.
    keyEncoder_.Reset();
}

int InputForwarder::SendMouse(uint32_t flags, int dx, int dy, int8_t wheel) {
    // The lock guards the mouse encoder and buffer, which mouseButtons also reads.
    std::lock_guard lock(mouseLock_);
    int length = 0;
    if (!mouseEncoder_.BuildMouseMessage(flags, dx, dy, wheel, &mouseMessage_, &length)) return 0;
    // As with keys, 1 means the message was built, whether or not it could be sent.
    if (!CanSend()) return 1;
    if (info_->encryptionFlags & SessionInfo::kEncryptMouse) {
        input::MouseMessageBytes sealed;
        input::SealMouseMessage(info_->sessionKey, mouseMessage_, &sealed);
        session_.Send(sealed.data(), length);
    } else {
        session_.Send(mouseMessage_.data(), length);
    }
    return 1;
}

uint8_t InputForwarder::mouseButtons() {
    std::lock_guard lock(mouseLock_);
    return mouseEncoder_.buttons();
}

}  // namespace vantelsor
