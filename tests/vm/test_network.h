// SPDX-License-Identifier: GPL-3.0-or-later
// The network of one routing case: the Internet side (an ISP's PC with a web
// server one hop behind it), the router booted from the floppy the program
// made, and a PC on the router's LAN. Each link is a cable of its own: the
// router's LAN card to the client, and its Internet card to the ISP, or for
// dial-up the router's second serial port (COM2) to the ISP's modem.
#pragma once

#include <memory>
#include <string>

#include "net_guest.h"
#include "router_machine.h"

namespace tamrix::test {

// The router's cards, as QEMU models them and as the router's catalogue
// names the drivers that serve them.
extern const char* const kLanCardDriver;
extern const char* const kInternetCardDriver;
// The web server on the Internet side.
extern const char* const kWebServer;

class TestNetwork {
public:
    // Starts the ISP's PC and the client, and waits until both take scripts.
    TestNetwork(bool dialUp, const std::string& workDir);

    NetGuest& Isp() { return *FIsp; }
    NetGuest& Client() { return *FClient; }
    // Powers the router on with `disk` in drive A:.
    RouterMachine& BootRouter(const std::string& disk);
    RouterMachine& Router() { return *FRouter; }
    // Every machine's console, for a failure.
    std::string Shown() const;

private:
    bool FDialUp;
    std::string FWorkDir;
    SocketFolder FSockets;
    std::unique_ptr<NetGuest> FIsp;
    std::unique_ptr<NetGuest> FClient;
    std::unique_ptr<RouterMachine> FRouter;
};

}  // namespace tamrix::test
