// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration builder fed any answers: every line it gives is one
// KEY=VALUE line, no value breaks a line, and no key comes twice, whatever the
// boxes held.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "config/configfile.h"
#include "fuzz_support.h"
#include "net/ipcalcs.h"

using namespace tamrix;
using tamrix::fuzz::Shown;

namespace {

// Addresses are mostly well-formed, so the dial-up block gets past its
// neighbour address often enough to be built.
std::string Address(FuzzedDataProvider& in) {
    if (in.ConsumeBool()) return in.ConsumeRandomLengthString(24);
    return std::to_string(in.ConsumeIntegralInRange(1, 255)) + "." +
           std::to_string(in.ConsumeIntegral<std::uint8_t>()) + "." +
           std::to_string(in.ConsumeIntegral<std::uint8_t>()) + "." +
           std::to_string(in.ConsumeIntegral<std::uint8_t>());
}

TConfigAnswers Answers(FuzzedDataProvider& in) {
    TConfigAnswers a;
    auto text = [&] { return in.ConsumeRandomLengthString(40); };
    a.InetType = static_cast<TInetType>(in.ConsumeIntegralInRange(0, 3));
    a.DHCPServer = in.ConsumeBool();
    a.Dhcp.NeedHostname = in.ConsumeBool();
    a.Dialup.DialOnDemand = in.ConsumeBool();
    a.LocalIP = Address(in);
    a.LocalNetmask = Address(in);
    a.LocalBroadcast = text();
    a.LocalNetwork = text();
    const std::string password = text();
    a.AdminPassword = in.ConsumeBool() ? TAdminPassword::Hashed(password) : TAdminPassword::Typed(password);
    a.SyslogServer = text();
    a.Dhcp.HostName = text();
    for (std::string* s : {&a.Static.IPAddress,
                           &a.Static.NetMask,
                           &a.Static.PrimaryDNS,
                           &a.Static.SecondaryDNS,
                           &a.Static.DomainName,
                           &a.Static.HostName,
                           &a.Static.Gateway,
                           &a.PPPoE.UserName,
                           &a.PPPoE.Password,
                           &a.PPPoE.PrimaryDNS,
                           &a.PPPoE.SecondaryDNS,
                           &a.PPPoE.DomainName,
                           &a.PPPoE.HostName,
                           &a.Dialup.UserName,
                           &a.Dialup.Password,
                           &a.Dialup.PhoneNumber,
                           &a.Dialup.DeviceName,
                           &a.Dialup.InitString,
                           &a.Dialup.Timeout,
                           &a.Dialup.PrimaryDNS,
                           &a.Dialup.SecondaryDNS,
                           &a.Dialup.DomainName,
                           &a.Dialup.HostName,
                           &a.DhcpStartIP,
                           &a.DhcpEndIP})
        *s = text();
    return a;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const TConfigAnswers answers = Answers(in);
    std::vector<std::string> lines;
    try {
        lines = ConfigLines(answers);
    } catch (const EIPAddress&) {
        // A dial-up disk needs a LAN address and netmask that are dotted quads.
        FUZZ_CHECK(answers.InetType == TInetType::Dialup, Shown(answers.LocalIP) + " " + Shown(answers.LocalNetmask));
        return 0;
    }
    fuzz::CheckConfigLines(lines);
    return 0;
}
