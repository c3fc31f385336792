/*
 * Reads and writes the device's network configuration by exchanging request messages over the
 * session. A handler forwards incoming messages to OnNetworkMessage on the receive thread. Replies
 * that carry a configuration are stored under the lock and counted there. Read compares that count
 * before and after the exchange to tell a real configuration reply from any other answer.
 */
#include "admin/NetworkSettings.h"

#include "net/NetSession.h"
#include "net/ReplyExchange.h"
#include "protocol/MessageTypes.h"

namespace vantelsor {

int KSetNetworkDlgHandler::OnMessage(const uint8_t* data, int length) {
    return owner_->OnNetworkMessage(data, length);
}

NetworkSettings::NetworkSettings(NetSession& session, const Timing& timing)
    : session_(session), timing_(timing) {}

int NetworkSettings::OnNetworkMessage(const uint8_t* data, int length) {
    // The return value tells the session whether the message was taken: 1 for the network reply
    // and the empty reply, 0 for all others.
    if (length < 1) return 0;
    if (data[0] != msg::kNetworkSettings) return data[0] == msg::kEmptyReply ? 1 : 0;
    uint8_t kind = 0;
    network::NetworkConfig c;
    // Only a message that parses and is of the carrying kind updates the stored configuration;
    // other kinds are still claimed.
    if (network::ParseNetworkMessage(data, length, &kind, &c) && kind == network::kCarriesConfig) {
        std::lock_guard lock(lock_);
        config_ = c;
        ++configReplies_;
    }
    return 1;
}

AdminOutcome NetworkSettings::Read() {
    // Read before sending, so a configuration reply that arrives during the exchange shows up as a
    // change.
    const uint32_t before = ConfigReplies();
    const auto request = network::BuildReadRequest();
    const AdminOutcome o = OutcomeOf(Exchange(session_, request, timing_.replyTimeoutMs));
    // A completed exchange whose reply carried no configuration is reported as no answer.
    if (o == AdminOutcome::kOk && ConfigReplies() == before) return AdminOutcome::kNoAnswer;
    return o;
}

AdminOutcome NetworkSettings::Write(const network::NetworkConfig& config) {
    const auto request = network::BuildNetworkMessage(network::kWrite, config);
    // No count check here; a configuration in the reply still updates config() through the
    // handler.
    return OutcomeOf(Exchange(session_, request, timing_.replyTimeoutMs));
}

network::NetworkConfig NetworkSettings::config() const {
    std::lock_guard lock(lock_);
    return config_;
}

uint32_t NetworkSettings::ConfigReplies() const {
    std::lock_guard lock(lock_);
    return configReplies_;
}

}  // namespace vantelsor
