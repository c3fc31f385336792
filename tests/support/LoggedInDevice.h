// A simulated device of the test's own with a client logged in to it over a
// real session, for the tests of windows that talk to the device: the login
// sequence owns the session and its record, and the console's link can be
// opened for the commands whose replies come through the console's handler.
#pragma once

#include <memory>
#include <string>

#include "TestAddress.h"
#include "session/ConsoleLink.h"
#include "session/LoginSequence.h"
#include "sim/DeviceSim.h"

namespace vantelsor::test {

class LoggedInDevice {
  public:
    // Starts a device shaped by `config` on the test's address and logs in as
    // `user`; empty on success, else what went wrong.
    std::string Start(sim::SimConfig config, const std::string& user, const std::string& password,
                      const Timing& timing) {
        Stop();
        config.listenAddress = TestAddress();
        device_ = std::make_unique<sim::DeviceSim>(config);
        if (!device_->Start()) return "the device did not start: " + device_->StartError();
        login_ = std::make_unique<LoginSequence>(nullptr, timing);
        if (!login_->Connect(config.listenAddress)) return "no connection to the device";
        Credentials c;
        c.deviceAddress = config.listenAddress;
        c.user = user;
        c.password = password;
        if (login_->Login(c) != LoginResult::kAccepted) return "the login of " + user + " failed";
        login_->AdoptAcceptedLogin();
        timing_ = timing;
        return {};
    }

    // The console's handler, installed: the device information and the own-account
    // change take their replies through it.
    ConsoleLink* OpenConsoleLink() {
        link_ = std::make_unique<ConsoleLink>(session(), info(), nullptr, timing_);
        link_->Open();
        return link_.get();
    }

    void Stop() {
        link_.reset();
        login_.reset();
        device_.reset();
    }

    NetSession& session() { return login_->session(); }
    SessionInfo* info() { return login_->info(); }
    sim::DeviceSim& device() { return *device_; }

    // Messages of `type` the device has received so far.
    size_t Received(uint8_t type) const {
        size_t n = 0;
        for (const auto& e : device_->Trace()) n += e.type == type;
        return n;
    }

  private:
    Timing timing_;
    std::unique_ptr<sim::DeviceSim> device_;
    std::unique_ptr<LoginSequence> login_;
    std::unique_ptr<ConsoleLink> link_;
};

}  // namespace vantelsor::test
