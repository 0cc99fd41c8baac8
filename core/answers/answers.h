// SPDX-License-Identifier: GPL-3.0-or-later
// The answers of one disk as the pages' boxes hold them: what the answers
// file carries, what the window fills its pages from. Types only.
#pragma once

#include <string>

#include "config/configfile.h"
#include "config/modulelist.h"

namespace tamrix {

// The answers as the pages' boxes hold them before the pages are left.
struct TAnswers {
    TConfigAnswers Config;      // the admin password as typed or as its hash (adminpassword.h)
    std::string DhcpPoolSize;   // as typed; empty: the wizard's share of the LAN
    TCardAnswers Card1, Card2;  // as typed
};

}  // namespace tamrix
