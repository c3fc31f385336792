/*
 * Runs two sockets, a TCP stream and a UDP datagram socket, each with a receive thread, a heap
 * buffer and a wake-up signal that interrupts its poll. ConnectStream makes the stream socket
 * under sendLock_ and connects outside the lock, so StopStream can cancel. It then starts
 * StreamLoop, which cuts the received bytes into messages for the callback; OpenDatagram starts
 * DatagramLoop, which passes on only the peer's datagrams. A receive failure closes that socket
 * from its own thread and reports a closed event, while a stop from this side reports nothing.
 * stopRequested_ blocks any new connect until RearmStream.
 */
#include "net/SocketPair.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "net/MessageFraming.h"

namespace vantelsor {
namespace {

enum class Readiness { kReadable, kStopped };

// Waits until `socket` is readable (or has failed) or `wake` is raised.
Readiness WaitReadable(int socket, const WakeSignal& wake, const std::atomic<bool>& running) {
    // running is tested before and after each poll, so a stop is seen either way. An error, a
    // hang-up or an invalid descriptor counts as readable, so the next receive fails and ends the
    // loop.
    pollfd fds[2] = {{socket, POLLIN, 0}, {wake.fd(), POLLIN, 0}};
    for (;;) {
        if (!running.load()) return Readiness::kStopped;
        const int rc = ::poll(fds, 2, -1);
        if (rc == -1 && errno == EINTR) continue;
        if (!running.load()) return Readiness::kStopped;
        if (rc > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) {
            return Readiness::kReadable;
        }
    }
}

}  // namespace

// The buffers exist from the start; a Close may free them, and ConnectStream or OpenDatagram make
// them again.
SocketPair::SocketPair()
    : streamBuffer_(new uint8_t[kStreamBufferSize]),
      datagramBuffer_(new uint8_t[kDatagramBufferSize]) {}

SocketPair::~SocketPair() {
    StopStream();
    CloseStream();
    StopDatagram();
    CloseDatagram();
}

bool SocketPair::ConnectStream(uint32_t address, uint16_t port, ChannelCallback callback,
                               void* context) {
    int fd;
    {
        std::lock_guard lock(sendLock_);
        // A pair serves one connection: once stopped (or cancelled before the
        // connect began) it never connects again.
        if (stopRequested_ || streamSocket_.IsOpen() || streamThread_.joinable()) return false;
        if (!streamSocket_.Create(SOCK_STREAM, IPPROTO_TCP)) return false;
        fd = streamSocket_.handle();
    }
    // The connect waits outside the lock, beside the wake-up descriptor: StopStream
    // from another thread (a cancelled connecting dialog) aborts it at once.
    const bool connected = ConnectCancellable(fd, address, port);
    std::lock_guard lock(sendLock_);
    // A changed handle means CloseStream ran during the connect. The socket is closed here only if
    // it still belongs to this attempt.
    if (!connected || stopRequested_ || streamSocket_.handle() != fd) {
        if (streamSocket_.handle() == fd) streamSocket_.Close();
        return false;
    }
    streamSocket_.SetDelay(0);
    uint32_t peer = address;
    // peer starts as the dialled address, and GetPeer may replace it with the address the system
    // reports.
    streamSocket_.GetPeer(&peer, nullptr);
    streamPeer_ = peer;
    if (!streamBuffer_) streamBuffer_.reset(new uint8_t[kStreamBufferSize]);
    // Framing starts over for each connection, with no bytes pending.
    pending_ = 0;
    framing_ = FramingState{kStreamBufferSize, 0};
    streamCallback_ = callback;
    streamContext_ = context;
    streamRunning_ = true;  // set before the thread exists, so a Stop can never be missed
    streamThread_ = std::thread(&SocketPair::StreamLoop, this);
    return true;
}

bool SocketPair::ConnectCancellable(int fd, uint32_t address, uint16_t port) {
    // The socket is made non-blocking so the connect can be polled beside the wake-up; the
    // original flags are put back on success.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags == -1 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == -1) return false;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(address);
    sa.sin_port = htons(port);
    int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
    if (rc == -1 && errno == EINPROGRESS) {
        pollfd fds[2] = {{fd, POLLOUT, 0}, {streamWake_.fd(), POLLIN, 0}};
        do {
            rc = ::poll(fds, 2, -1);
        } while (rc == -1 && errno == EINTR);
        // The connect fails on a poll error, on any event on the wake-up descriptor (a
        // StopStream), or when the socket is not ready. Otherwise SO_ERROR holds the connect's
        // outcome.
        if (rc < 1 || fds[1].revents != 0 || fds[0].revents == 0) return false;
        int error = 0;
        socklen_t len = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0 || error != 0) return false;
        rc = 0;
    }
    return rc == 0 && ::fcntl(fd, F_SETFL, flags) != -1;
}

bool SocketPair::OpenDatagram(uint32_t peerAddress, ChannelCallback callback, void* context) {
    // A thread that ended itself after a failure is still joinable, and it is joined before the
    // socket is reused.
    if (datagramThread_.joinable()) StopDatagram();
    if (datagramSocket_.IsOpen()) return false;
    if (!datagramSocket_.Create(SOCK_DGRAM, 0)) return false;
    int size = 0;
    if (datagramSocket_.GetReceiveBufferSize(&size)) {
        // Asks for the reported size times kDatagramBufferFactor; if the size cannot be read, the
        // default stays.
        datagramSocket_.SetReceiveBufferSize(size * kDatagramBufferFactor);
    }
    if (!datagramBuffer_) datagramBuffer_.reset(new uint8_t[kDatagramBufferSize]);
    datagramCallback_ = callback;
    datagramContext_ = context;
    datagramPeer_ = peerAddress;
    // The stranger count and the wake-up raised by the last stop are both cleared before the new
    // thread starts waiting.
    strangerDatagrams_ = 0;
    datagramWake_.Clear();
    datagramRunning_ = true;
    datagramThread_ = std::thread(&SocketPair::DatagramLoop, this);
    return true;
}

void SocketPair::StopStream() {
    {
        std::lock_guard lock(sendLock_);
        // Set under sendLock_, so ConnectStream, which checks it under the same lock before and
        // after connecting, cannot miss it.
        stopRequested_ = true;
    }
    streamRunning_ = false;
    streamWake_.Raise();
    // The join is skipped on the receive thread itself, because a thread cannot join itself; that
    // thread ends after this call returns.
    if (streamThread_.joinable() && streamThread_.get_id() != std::this_thread::get_id()) {
        streamThread_.join();
    }
}

void SocketPair::RearmStream() {
    std::lock_guard lock(sendLock_);
    if (streamSocket_.IsOpen() || streamThread_.joinable()) return;
    stopRequested_ = false;
    // The stop raised the wake-up; left raised it would abort the next connect.
    streamWake_.Clear();
}

void SocketPair::CloseStream() {
    std::lock_guard lock(sendLock_);
    // shutdown comes before close, so the peer sees the end and a poll on the descriptor reports
    // it.
    if (streamSocket_.IsOpen()) ::shutdown(streamSocket_.handle(), SHUT_RDWR);
    streamSocket_.Close();
    // The buffer stays allocated while a receive thread may still be using it.
    if (!streamThread_.joinable() || streamThread_.get_id() == std::this_thread::get_id()) {
        streamBuffer_.reset();
    }
}

void SocketPair::StopDatagram() {
    datagramRunning_ = false;
    datagramWake_.Raise();
    if (datagramThread_.joinable() && datagramThread_.get_id() != std::this_thread::get_id()) {
        datagramThread_.join();
    }
}

void SocketPair::CloseDatagram() {
    datagramSocket_.Close();
    if (!datagramThread_.joinable() || datagramThread_.get_id() == std::this_thread::get_id()) {
        datagramBuffer_.reset();
    }
}

int SocketPair::SendStream(const void* data, int length) {
    std::lock_guard lock(sendLock_);
    if (!streamSocket_.IsOpen()) return -1;
    const auto* p = static_cast<const uint8_t*>(data);
    int result = 0;
    // Loops over partial sends and returns the last call's result. 100 bytes sent as 60 and then
    // 40 return 40, a failure returns the negative result, and a length of 0 returns 0.
    while (length > 0) {
        result = streamSocket_.Send(p, length);
        if (result < 0) break;
        p += result;
        length -= result;
    }
    return result;
}

int SocketPair::SendDatagram(const void* data, int length, uint32_t address, uint16_t port) {
    return datagramSocket_.SendTo(data, length, address, port);
}

bool SocketPair::IsStreamOpen() const {
    std::lock_guard lock(sendLock_);
    return streamSocket_.IsOpen();
}

uint16_t SocketPair::DatagramLocalPort() const {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (::getsockname(datagramSocket_.handle(), reinterpret_cast<sockaddr*>(&sa), &len) != 0) {
        return 0;
    }
    return ntohs(sa.sin_port);
}

void SocketPair::StreamLoop() {
    uint8_t* const buffer = streamBuffer_.get();
    std::memset(buffer, 0, kStreamBufferSize);
    const int fd = streamSocket_.handle();
    bool failed = false;
    while (streamRunning_) {
        if (WaitReadable(fd, streamWake_, streamRunning_) == Readiness::kStopped) break;
        // New bytes go after the pending_ bytes that an earlier pass left as an incomplete
        // message. CutMessages returns how many bytes remain.
        const int received = streamSocket_.Receive(buffer + pending_, kStreamBufferSize - pending_);
        // 0 is an orderly close by the peer and a negative result is an error; both end the loop
        // as a failure.
        if (received < 1) {
            failed = true;
            break;
        }
        // Without a callback the received bytes are dropped, and pending_ stays as it was.
        if (!streamCallback_) continue;
        ChannelEvent event;
        event.code = ChannelEvent::kStreamMessage;
        streamSocket_.GetPeer(&event.peerAddress, &event.peerPort);
        pending_ =
            CutMessages(buffer, pending_ + received, framing_, [&](const uint8_t* msg, int len) {
                streamCallback_(&event, msg, len, streamContext_);
            });
    }
    // A loop ended by StopStream reports nothing. Only a failure closes the socket and sends
    // kStreamClosed.
    if (!failed) return;
    // Called on this thread, CloseStream also frees the buffer, which nothing reads after this
    // point.
    CloseStream();
    if (streamCallback_) {
        ChannelEvent closed;
        closed.code = ChannelEvent::kStreamClosed;
        streamCallback_(&closed, nullptr, 0, streamContext_);
    }
}

void SocketPair::DatagramLoop() {
    uint8_t* const buffer = datagramBuffer_.get();
    const int fd = datagramSocket_.handle();
    bool failed = false;
    while (datagramRunning_) {
        if (WaitReadable(fd, datagramWake_, datagramRunning_) == Readiness::kStopped) break;
        ChannelEvent event;
        event.code = ChannelEvent::kDatagram;
        const int received = datagramSocket_.ReceiveFrom(buffer, kDatagramBufferSize,
                                                         &event.peerAddress, &event.peerPort);
        // Only a negative result counts as a failure; an empty datagram is handled below.
        if (received < 0) {
            failed = true;
            break;
        }
        // The socket is unbound and unconnected, so anyone who learns its port can send
        // to it: only the peer's datagrams are the stream.
        if (event.peerAddress != datagramPeer_) {
            strangerDatagrams_.fetch_add(1);
            continue;
        }
        // An empty datagram holds no fragment; it is not the end of the stream.
        if (received == 0) continue;
        if (datagramCallback_) datagramCallback_(&event, buffer, received, datagramContext_);
    }
    if (!failed) return;
    CloseDatagram();
    if (datagramCallback_) {
        ChannelEvent closed;
        closed.code = ChannelEvent::kDatagramClosed;
        datagramCallback_(&closed, nullptr, 0, datagramContext_);
    }
}

}  // namespace vantelsor
