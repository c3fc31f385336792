// Many simulated devices in the test process, each on a loopback address of
// the test's own, for vantelsorctl's many-device runs.
//
// The addresses: TestAddress() is 127.a.b.c with b below 128, so the block
// 127.a.(128 + b).* is never a single-device test's. Two rack tests whose pids
// differ only in their low bits would share that block, so a block belongs to
// whoever binds its first device (.1): a test that finds it taken moves on to
// the next block (third part 128 + b + 1, ...). Devices then take .1, .2, ...
// of the claimed block; every rack test follows this rule, so none collide.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestAddress.h"
#include "net/AddressText.h"
#include "sim/DeviceSim.h"

namespace vantelsor::test {

class SimRack {
  public:
    // Shapes device i's configuration before it starts.
    using Shape = std::function<void(size_t index, sim::SimConfig* config)>;
    static constexpr size_t kMaxDevices = 254;

    // Claims a block and starts `count` devices in it; devices in `absent`
    // (never the first, which holds the claim) keep their address with no
    // device behind it: nothing listens there.
    ::testing::AssertionResult Start(size_t count, const Shape& shape = {},
                                     const std::vector<size_t>& absent = {}) {
        if (count == 0 || count > kMaxDevices) return ::testing::AssertionFailure() << count;
        if (std::find(absent.begin(), absent.end(), 0) != absent.end()) {
            return ::testing::AssertionFailure() << "the first device holds the claim";
        }
        const uint32_t own = TestAddress();
        for (uint32_t step = 0; step < 128; ++step) {
            base_ = (own & 0xFF000000u) | (own & 0x00FF0000u) |
                    ((128 + (((own >> 8) & 127) + step) % 128) << 8);
            devices_.clear();
            if (StartDevice(0, shape, absent)) return StartRest(count, shape, absent);
        }
        return ::testing::AssertionFailure() << "no free block of loopback addresses";
    }

    uint32_t Address(size_t i) const { return base_ + 1 + static_cast<uint32_t>(i); }
    std::string AddressText(size_t i) const { return vantelsor::AddressText(Address(i)); }
    // "127.a.b.1-N": every device of the rack as one --devices range.
    std::string Range() const { return AddressText(0) + "-" + std::to_string(devices_.size()); }
    size_t size() const { return devices_.size(); }
    // Null for an absent device.
    sim::DeviceSim* Device(size_t i) const { return devices_[i].get(); }

  private:
    bool StartDevice(size_t i, const Shape& shape, const std::vector<size_t>& absent) {
        sim::SimConfig config;
        config.listenAddress = Address(i);
        if (shape) shape(i, &config);
        auto device = std::make_unique<sim::DeviceSim>(config);
        if (!device->Start()) return false;
        // An absent device was started all the same, so its address is surely free.
        if (std::find(absent.begin(), absent.end(), i) != absent.end()) device.reset();
        devices_.push_back(std::move(device));
        return true;
    }

    ::testing::AssertionResult StartRest(size_t count, const Shape& shape,
                                         const std::vector<size_t>& absent) {
        for (size_t i = 1; i < count; ++i) {
            if (!StartDevice(i, shape, absent)) {
                return ::testing::AssertionFailure()
                       << "device " << AddressText(i) << " cannot start";
            }
        }
        return ::testing::AssertionSuccess();
    }

    uint32_t base_ = 0;
    std::vector<std::unique_ptr<sim::DeviceSim>> devices_;
};

}  // namespace vantelsor::test
