/*
 * Connects the SocketPair's callbacks to the session. Stream messages go to the heartbeat and main
 * handlers and set the matching event when a handler accepts one; datagrams go to the video
 * handler. Events are made for each connection in Connect and dropped in CloseControl. Callers
 * reach them only through Event, which copies the shared pointer under eventsLock_.
 */
#include "net/NetSession.h"

namespace vantelsor {

NetSession::~NetSession() {
    Close();
}

// Control first, then video, so no receive thread is left calling a handler while the slots are
// emptied.
void NetSession::Close() {
    CloseControl();
    CloseVideoChannel();
    SetHandler(nullptr);
    SetHeartbeatHandler(nullptr);
    SetVideoHandler(nullptr);
    keepAlivePaused = 0;
}

bool NetSession::Connect(uint32_t address, uint16_t port) {
    {
        std::lock_guard lock(eventsLock_);
        // Fresh events each time, so a waiter still holding the previous connection's events is
        // never signalled by this one.
        replyEvent_ = std::make_shared<ManualResetEvent>();
        heartbeatEvent_ = std::make_shared<ManualResetEvent>();
    }
    if (pair_.ConnectStream(address, port, &NetSession::OnStream, this)) return true;
    std::lock_guard lock(eventsLock_);
    // A failed connect leaves no events, so WaitReply and WaitHeartbeat return kWaitFailed at
    // once.
    replyEvent_.reset();
    heartbeatEvent_.reset();
    return false;
}

void NetSession::CloseControl() {
    pair_.StopStream();
    pair_.CloseStream();
    std::lock_guard lock(eventsLock_);
    replyEvent_.reset();
    heartbeatEvent_.reset();
}

void NetSession::AbortControl() {
    std::shared_ptr<ManualResetEvent> reply, heartbeat;
    {
        std::lock_guard lock(eventsLock_);
        // The references are taken before CloseControl drops the session's own.
        reply = replyEvent_;
        heartbeat = heartbeatEvent_;
    }
    CloseControl();
    // A waiter holds its own reference to the event it waits on: abandoning the
    // events wakes it even though the session no longer has them.
    if (reply) reply->Abandon();
    if (heartbeat) heartbeat->Abandon();
}

void NetSession::Rearm() {
    pair_.RearmStream();
}

void NetSession::SetClosedObserver(std::function<void()> observer) {
    std::lock_guard lock(observerLock_);
    closedObserver_ = std::move(observer);
}

bool NetSession::OpenVideoChannel() {
    const uint32_t device = pair_.StreamPeerAddress();
    // Zero is the peer address before any control connection was made.
    if (device == 0) return false;
    return pair_.OpenDatagram(device, &NetSession::OnDatagram, this);
}

void NetSession::CloseVideoChannel() {
    pair_.StopDatagram();
    pair_.CloseDatagram();
}

int NetSession::Send(const void* data, int length) {
    return pair_.SendStream(data, length);
}

int NetSession::SendDatagram(const void* data, int length, uint32_t address, uint16_t port) {
    return pair_.SendDatagram(data, length, address, port);
}

KNetHandler* NetSession::SetHandler(KNetHandler* h) {
    // Exchange first, then take and release the dispatch lock. A receive thread already inside the
    // old handler finishes before this returns, and later dispatches load the new pointer.
    KNetHandler* previous = handler_.exchange(h);
    std::lock_guard quiesce(streamDispatch_);
    return previous;
}

KNetHandler* NetSession::SetHeartbeatHandler(KNetHandler* h) {
    KNetHandler* previous = heartbeatHandler_.exchange(h);
    std::lock_guard quiesce(streamDispatch_);
    return previous;
}

KNetHandler* NetSession::SetVideoHandler(KNetHandler* h) {
    KNetHandler* previous = videoHandler_.exchange(h);
    std::lock_guard quiesce(datagramDispatch_);
    return previous;
}

std::shared_ptr<ManualResetEvent> NetSession::Event(
    const std::shared_ptr<ManualResetEvent>& slot) const {
    std::lock_guard lock(eventsLock_);
    return slot;
}

void NetSession::ResetReply() {
    if (auto e = Event(replyEvent_)) e->Reset();
}

uint32_t NetSession::WaitReply(uint32_t ms) {
    auto e = Event(replyEvent_);
    // No event means the control connection is closed.
    return e ? e->Wait(ms) : kWaitFailed;
}

void NetSession::ResetHeartbeat() {
    if (auto e = Event(heartbeatEvent_)) e->Reset();
}

uint32_t NetSession::WaitHeartbeat(uint32_t ms) {
    auto e = Event(heartbeatEvent_);
    return e ? e->Wait(ms) : kWaitFailed;
}

void NetSession::OnStream(const ChannelEvent* event, const uint8_t* data, int length,
                          void* context) {
    auto* self = static_cast<NetSession*>(context);
    if (event->code == ChannelEvent::kStreamClosed) {
        // The slots are emptied without the dispatch lock. The observer runs under observerLock_,
        // so SetClosedObserver waits for it to finish.
        self->handler_.exchange(nullptr);
        self->heartbeatHandler_.exchange(nullptr);
        std::lock_guard lock(self->observerLock_);
        if (self->closedObserver_) self->closedObserver_();
        return;
    }
    if (event->code != ChannelEvent::kStreamMessage) return;
    std::lock_guard dispatch(self->streamDispatch_);
    // Both handlers see every message, the heartbeat handler first.
    if (KNetHandler* h = self->heartbeatHandler_.load(); h && h->OnMessage(data, length)) {
        // The handler's return value alone decides whether a waiter wakes.
        if (auto e = self->Event(self->heartbeatEvent_)) e->Set();
    }
    if (KNetHandler* h = self->handler_.load(); h && h->OnMessage(data, length)) {
        if (auto e = self->Event(self->replyEvent_)) e->Set();
    }
}

void NetSession::OnDatagram(const ChannelEvent* event, const uint8_t* data, int length,
                            void* context) {
    auto* self = static_cast<NetSession*>(context);
    if (event->code == ChannelEvent::kDatagramClosed) {
        self->videoHandler_.exchange(nullptr);
        return;
    }
    if (event->code != ChannelEvent::kDatagram) return;
    // Datagrams set no event, and the video handler's return value is ignored.
    std::lock_guard dispatch(self->datagramDispatch_);
    if (KNetHandler* h = self->videoHandler_.load()) h->OnMessage(data, length);
}

}  // namespace vantelsor
