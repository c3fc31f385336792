// info, network, video and sleep.
#include <cstdio>
#include <cstdlib>

#include "admin/AdminRules.h"
#include "admin/DeviceInfo.h"
#include "admin/NetworkSettings.h"
#include "admin/SleepTime.h"
#include "admin/VideoSettings.h"
#include "cli/AdminCommandSupport.h"
#include "cli/CommandRuns.h"
#include "cli/JsonOutput.h"
#include "net/AddressText.h"
#include "res/Strings.h"

namespace vantelsor::ctl {
namespace {

// The JSON keys follow the text layout of PrintNetwork, with the MAC as FormatMac text and each
// address as AddressText.
void PrintNetworkJson(const CommandContext& x, const network::NetworkConfig& n) {
    PrintJson(x.out, {{"mac", rules::FormatMac(n.mac)},
                      {"ip", AddressText(n.ipAddress)},
                      {"mask", AddressText(n.subnetMask)},
                      {"gateway", AddressText(n.gateway)},
                      {"tcp_port", n.tcpPort},
                      {"udp_port", n.udpPort}});
}

void PrintNetwork(const CommandContext& x, const network::NetworkConfig& n) {
    std::fprintf(
        x.out,
        "MAC       %s\nIP        %s\nmask      %s\ngateway   %s\nTCP port  %u\nUDP port  %u\n",
        rules::FormatMac(n.mac).c_str(), AddressText(n.ipAddress).c_str(),
        AddressText(n.subnetMask).c_str(), AddressText(n.gateway).c_str(), unsigned{n.tcpPort},
        unsigned{n.udpPort});
}

// The box's value: the given option (checked before connecting), else what was read.
std::optional<uint32_t> AddressBox(const Invocation& c, const char* name, uint32_t read) {
    // With no option the value read from the device is returned unchanged; an option ParseAddress
    // refuses gives an empty optional, passed on to CheckNetwork like the others.
    const auto v = c.Option(name);
    if (!v) return read;
    uint32_t address = 0;
    if (!ParseAddress(*v, &address)) return std::nullopt;
    return address;
}

}  // namespace

int RunInfo(const Invocation& c, const CommandContext& x) {
    DeviceInfo info(x.console);
    DeviceInfoTexts texts;
    // A nonzero result from ReportOutcome ends the command with that exit code.
    if (int r =
            ReportOutcome(x.err, info.Read(&texts), res::kIdentityRefused)) {
        return r;
    }
    // With no action the command only reports the identity read above; any action means the name
    // write below, with the new name in values[0].
    if (c.action.empty() && c.json) {
        PrintJson(x.out,
                  {{"uid", texts.uidText}, {"name", texts.name}, {"firmware", texts.version}});
        return kExitOk;
    }
    if (c.action.empty()) {
        std::fprintf(x.out, "UID       %s\nname      %s\nfirmware  %s\n", texts.uidText.c_str(),
                     texts.name.c_str(), texts.version.c_str());
        return kExitOk;
    }
    // The write uses the UID just read, so the name is set against the identity read in this same
    // run.
    const AdminOutcome o = info.WriteName(texts.uid, c.values[0]);
    if (o == AdminOutcome::kOk) std::fprintf(x.out, "device name set to %s\n", c.values[0].c_str());
    return ReportOutcome(x.err, o, res::kDeviceNameRefused);
}

int RunNetwork(const Invocation& c, const CommandContext& x) {
    NetworkSettings net(x.session, x.timing);
    if (int r = ReportOutcome(x.err, net.Read())) return r;
    const network::NetworkConfig read = net.config();
    if (c.action == "get") {
        c.json ? PrintNetworkJson(x, read) : PrintNetwork(x, read);
        return kExitOk;
    }
    // Read, change what is given, check as the dialog does, write.
    rules::NetworkInput input{rules::FormatMac(read.mac), AddressBox(c, "ip", read.ipAddress),
                              AddressBox(c, "mask", read.subnetMask),
                              AddressBox(c, "gateway", read.gateway)};
    // The write starts as a copy of what was read, so fields not in the input, such as the ports,
    // are written back unchanged.
    network::NetworkConfig write = read;
    // CheckNetwork validates the boxes together and stores the parsed MAC into write.mac; a
    // non-empty message means nothing is written.
    const std::string m = rules::CheckNetwork(input, &write.mac);
    if (!m.empty()) {
        PrintError(x.err, m);
        return kExitFailed;
    }
    // Reached only after CheckNetwork returned no message for these inputs.
    write.ipAddress = *input.ipAddress;
    write.subnetMask = *input.subnetMask;
    write.gateway = *input.gateway;
    if (int r = ReportOutcome(x.err, net.Write(write))) return r;
    std::fprintf(x.out, "network settings written\n");
    // The config printed is the one the settings object holds after Write, not the local copy that
    // was sent.
    PrintNetwork(x, net.config());
    return kExitOk;
}

int RunVideo(const Invocation& c, const CommandContext& x) {
    VideoSettings video(x.session, x.timing);
    VideoRate rate;
    if (int r = ReportOutcome(x.err, video.Read(&rate))) return r;
    if (c.action == "get" && c.json) {
        PrintJson(x.out, {{"fps", rate.frameRate}, {"bitrate", rate.bitRate}});
        return kExitOk;
    }
    if (c.action == "get") {
        std::fprintf(x.out, "frame rate  %u fps\nbit rate    %u\n", unsigned{rate.frameRate},
                     unsigned{rate.bitRate});
        return kExitOk;
    }
    // Only the given options replace what was read; an absent option keeps the device's current
    // value.
    if (auto f = c.Option("fps")) rate.frameRate = static_cast<uint16_t>(std::atoi(f->c_str()));
    if (auto b = c.Option("bitrate")) rate.bitRate = static_cast<uint16_t>(std::atoi(b->c_str()));
    // What is printed is the rate Write returns as in force, not the values sent.
    VideoRate inForce;
    const AdminOutcome o = video.Write(rate, &inForce);
    if (o == AdminOutcome::kOk) {
        std::fprintf(x.out, "frame rate  %u fps\nbit rate    %u\n", unsigned{inForce.frameRate},
                     unsigned{inForce.bitRate});
    }
    return ReportOutcome(x.err, o);
}

int RunSleep(const Invocation& c, const CommandContext& x) {
    SleepTime sleep(x.session, x.timing);
    // Only get reads; any other action writes the minutes in values[0] without reading first.
    if (c.action == "get") {
        int minutes = 0;
        if (int r = ReportOutcome(x.err, sleep.Read(&minutes))) return r;
        if (c.json) {
            PrintJson(x.out, {{"minutes", minutes}});
        } else {
            std::fprintf(x.out, "%d minutes%s\n", minutes, minutes == 0 ? " (never sleeps)" : "");
        }
        return kExitOk;
    }
    const int minutes = std::atoi(c.values[0].c_str());
    const AdminOutcome o = sleep.Write(minutes);
    if (o == AdminOutcome::kOk) std::fprintf(x.out, "sleep time set to %d minutes\n", minutes);
    return ReportOutcome(x.err, o);
}

}  // namespace vantelsor::ctl
