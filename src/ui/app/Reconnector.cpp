#include "ui/app/Reconnector.h"

namespace vantelsor::ui {

Reconnector::Reconnector(LoginSequence& login, const ReconnectTiming& timing, Hooks hooks)
    : login_(login), hooks_(std::move(hooks)), backoff_(timing) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &Reconnector::Attempt);
}

Reconnector::~Reconnector() {
    Cancel();
}

void Reconnector::ConnectionLost() {
    if (active_ || cancelled_) return;
    active_ = true;
    // The console stops first: its threads send on the session that closes next.
    if (hooks_.lost) hooks_.lost();
    login_.Disconnect();
    ScheduleNext();
}

void Reconnector::Cancel() {
    cancelled_ = true;
    active_ = false;
    timer_.stop();
    if (!worker_.joinable()) return;
    // Aborting the connection ends the attempt's connect or reply wait at once.
    login_.CancelReconnect();
    worker_.join();
}

void Reconnector::ScheduleNext() {
    const uint32_t wait = backoff_.Next();
    if (waitObserver_) waitObserver_(wait);
    timer_.start(static_cast<int>(wait));
}

void Reconnector::Attempt() {
    if (cancelled_ || worker_.joinable()) return;
    // Whatever the last attempt left open is closed, and the session may connect again.
    login_.Disconnect();
    worker_ = std::thread([this] {
        result_ = login_.Reconnect();
        finished_.Post();
    });
}

void Reconnector::Finished() {
    // Cancel may have joined the worker already; its result is then not wanted.
    if (!worker_.joinable()) return;
    worker_.join();
    if (cancelled_) return;
    if (result_ == LoginResult::kAccepted) {
        login_.AdoptReconnect();
        backoff_.Reset();
        active_ = false;
        if (hooks_.restored) hooks_.restored();
        return;
    }
    if (StopsReconnecting(result_)) {
        active_ = false;
        cancelled_ = true;
        if (hooks_.refused) hooks_.refused(result_);
        return;
    }
    ScheduleNext();
}

}  // namespace vantelsor::ui
