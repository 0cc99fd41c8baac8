// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_network.h"

namespace tamrix::test {

// Joins three QEMU machines through sockets in one shared folder. The constructor starts the ISP
// and the client and waits for both; BootRouter then plugs the router into the far ends of their
// links. The two ends of a cable give the same pair of socket names in opposite order, so a name
// changed on one side must change on the other. The dial-up flag decides whether the router
// reaches the ISP by a second card or by the modem's socket.
const char* const kLanCardDriver = "ne2k-pci";
const char* const kInternetCardDriver = "8139cp";
const char* const kWebServer = "192.0.2.80";

namespace {

// QEMU's models of the two cards (its rtl8139 is an 8139C+).
const char* const kLanCardModel = "ne2k_pci";
const char* const kInternetCardModel = "rtl8139";
// The PCs boot the host's kernel; a boot takes about 2 s under TCG.
constexpr double kGuestStartSeconds = 120;

}  // namespace

TestNetwork::TestNetwork(bool dialUp, const std::string& workDir) : FDialUp(dialUp), FWorkDir(workDir) {
    NetGuestSetup isp{"isp",
                      {"ppp_async", "ppp_generic"},
                      {"/usr/bin/nc.openbsd", "/usr/sbin/pppd", "/usr/sbin/pppoe-server", "/usr/sbin/pppoe"},
                      {},
                      {}};
    isp.Devices.push_back(CableEnd("wan", "e1000", "52:54:00:12:00:02", FSockets / "wan-isp", FSockets / "wan-router"));
    // The modem's line is the ISP's fourth serial port, /dev/ttyS3.
    if (dialUp)
        isp.Devices.push_back("-chardev socket,id=modem,path=" + FSockets / "modem" +
                              ",server=on,wait=off -device isa-serial,chardev=modem");
    NetGuestSetup client{"client", {}, {"/usr/bin/nc.openbsd"}, {}, {}};
    client.Devices.push_back(
        CableEnd("lan", "e1000", "52:54:00:12:01:02", FSockets / "lan-client", FSockets / "lan-router"));
    // Both PCs are created before the first wait, so their boots can overlap instead of adding up.
    FIsp = std::make_unique<NetGuest>(isp, FSockets, workDir);
    FClient = std::make_unique<NetGuest>(client, FSockets, workDir);
    FIsp->WaitReady(kGuestStartSeconds);
    FClient->WaitReady(kGuestStartSeconds);
}

RouterMachine& TestNetwork::BootRouter(const std::string& disk) {
    std::vector<std::string> devices = {
        CableEnd("lan", kLanCardModel, "52:54:00:12:01:01", FSockets / "lan-router", FSockets / "lan-client")};
    // The ISP's QEMU listens on the modem socket and the router's only connects, so the ISP must
    // be running first; the constructor sees to that.
    if (FDialUp)
        devices.push_back("-chardev socket,id=modem,path=" + FSockets / "modem" + " -serial chardev:modem");
    else
        devices.push_back(
            CableEnd("wan", kInternetCardModel, "52:54:00:12:00:01", FSockets / "wan-router", FSockets / "wan-isp"));
    FRouter = std::make_unique<RouterMachine>(disk, devices, FSockets, FWorkDir);
    return *FRouter;
}

std::string TestNetwork::Shown() const {
    std::string shown = FIsp->Console() + FClient->Console();
    // There is no router until BootRouter has run, and a failure may be shown before that.
    if (FRouter) shown += FRouter->Shown();
    return shown;
}

}  // namespace tamrix::test
