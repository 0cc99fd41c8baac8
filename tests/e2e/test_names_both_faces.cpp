// SPDX-License-Identifier: GPL-3.0-or-later
// The names and addresses the router cannot use, refused alike by the
// window's pages and by tamrix-mkdisk's answers file: one table, both faces.
#include <QCheckBox>
#include <QRadioButton>

#include <fstream>

#include "hash/md5crypt.h"
#include "qt/wizard_window.h"
#include "runshell.h"

namespace tamrix::test {
namespace {

// Runs each row of one table of values through two front ends and expects the same verdict from
// both. For a row, the wizard window is opened, filled in and its Next button pressed; then the
// same value goes into an answers file for a dry run of tamrix-mkdisk. A refused row must give a
// message with the same opening words in both, while an accepted one must move the window on a
// page and let the command exit with 0. Both sides first supply the other settings the connection
// type needs, so that the value under test decides the result.
struct Case {
    const char* type;     // the [internet] type; nullptr for the Logging page
    const char* section;  // of the answers file
    const char* key;
    const char* box;
    const char* value;
    const char* said;  // the start of the message; nullptr: accepted
};

const Case kCases[] = {
    {"static", "internet", "gateway", "edtGateway", "9.9.9",
     "The Gateway \"9.9.9\" is not an IP address. Enter four numbers from 0 to 255"},
    {"static", "internet", "dns1", "edtStaticPrimaryDNS", "9.9.9", "The Nameserver 1 \"9.9.9\" is not an IP address."},
    {"static", "internet", "dns2", "edtStaticSecondaryDNS", "ns1.example",
     "The Nameserver 2 \"ns1.example\" is not an IP address."},
    {"static", "internet", "hostname", "edtStaticHostname", "my router",
     "The Hostname \"my router\" is not a valid name. Use letters, digits and hyphens"},
    {"static", "internet", "domain", "edtStaticDomainName", "corp_example",
     "The Domain \"corp_example\" is not a valid name."},
    {"pppoe", "internet", "dns1", "edtPPPoEPrimaryDNS", "1.2.3.04",
     "The Nameserver 1 \"1.2.3.04\" is not an IP address."},
    {"pppoe", "internet", "domain", "edtPPPoEDomainName", "isp.example.",
     "The Domain \"isp.example.\" is not a valid name."},
    {"dialup", "internet", "hostname", "edtPPPHostName", "-router", "The Hostname \"-router\" is not a valid name."},
    {"dialup", "internet", "dns2", "edtPPPSecondaryDNS", "$HOME", "The Nameserver 2 \"$HOME\" is not an IP address."},
    {"dhcp", "internet", "hostname", "edtDHCPHostName", "cable box", "The Hostname \"cable box\" is not a valid name."},
    {nullptr, "logging", "syslog_server", "edtSyslogServer", "log host;rm",
     "The Syslog Server Address \"log host;rm\" is neither an IP address nor a host name."},
    {nullptr, "logging", "syslog_server", "edtSyslogServer", "10.0.0.300",
     "The Syslog Server Address \"10.0.0.300\" is neither an IP address nor a host name."},
    // What the router can use passes, blanks around it and letter case aside.
    {nullptr, "logging", "syslog_server", "edtSyslogServer", " 192.0.2.9 ", nullptr},
    {nullptr, "logging", "syslog_server", "edtSyslogServer", "LogHost.Example", nullptr},
    {"static", "internet", "gateway", "edtGateway", "203.0.113.1", nullptr},
    {"static", "internet", "hostname", "edtStaticHostname", " Gate-1 ", nullptr},
    {"dialup", "internet", "dns1", "edtPPPPrimaryDNS", "192.0.2.53", nullptr},
};

// What every type needs besides the value under test.
std::string InternetLines(const std::string& type, const std::string& key) {
    if (type == "pppoe")
        return "username = joe\npassword = pw\n" + std::string(key == "dns1" ? "" : "dns1 = 192.0.2.53\n");
    if (type == "dialup") return "username = joe\npassword = pw\ndevice = /dev/ttyS0\n";
    if (type == "dhcp") return "need_hostname = yes\n";
    return "";
}

class NamesTest : public ScratchTest, protected WizardWindow {
protected:
    void SetUp() override { UseScratch("names_"); }
    // PressNext closes a form only before opening the next, so the last row's form, or one left by
    // a failed assertion, is closed here.
    void TearDown() override { CloseForm(); }

    // The page of the box shown with the value typed, and its Next pressed.
    void PressNext(const Case& c) {
        // A new form for each row keeps values and choices of the row before from deciding this
        // one.
        CloseForm();
        OpenForm(scratch + "floppy.img");
        auto* book = Find<QStackedWidget>("WizBook1");
        if (!c.type) {
            book->setCurrentIndex(3);
            Type(c.box, QString::fromUtf8(c.value));
            boxes.boxes.clear();
            Find<QPushButton>("btnLoggingNext")->click();
            return;
        }
        book->setCurrentIndex(4);
        // The null type has returned above, so building a string from it is valid here, and the
        // comparisons below compare text instead of pointers.
        const std::string type = c.type;
        const char* radio = type == "static"   ? "rbUseStaticIP"
                            : type == "pppoe"  ? "rbUsePPPoEIP"
                            : type == "dialup" ? "rbUsePPPDialup"
                                               : "rbUseDHCP";
        Find<QRadioButton>(radio)->click();
        if (type == "pppoe") {
            Type("edtPPPoEUsername", "joe");
            Type("edtPPPoEPasswd1", "pw");
            Type("edtPPPoEPasswd2", "pw");
            Type("edtPPPoEPrimaryDNS", "192.0.2.53");
        } else if (type == "dialup") {
            Type("edtPPPUserName", "joe");
            Type("edtPPPPassword", "pw");
            Type("edtPPPPassConfirm", "pw");
            Type("edtPPPDeviceName", "/dev/ttyS0");
        } else if (type == "dhcp") {
            Find<QCheckBox>("cbNeedHostname")->click();
        }
        Type(c.box, QString::fromUtf8(c.value));
        // Emptied just before the click, so that the boxes counted afterwards are those Next
        // raised.
        boxes.boxes.clear();
        Find<QPushButton>("btnInetTypeNext")->click();
    }
};

TEST_F(NamesTest, WhatTheRouterCannotUseIsRefusedByTheWindowAndTheCommandAlike) {
    const std::string auth = "$1$$" + MD5Crypt("secret");
    for (const Case& c : kCases) {
        const std::string what = std::string(c.key) + " = \"" + c.value + "\"";

        // The window: the page stays, says why and puts the focus on the box.
        PressNext(c);
        // Book index of the page the row is on. An accepted gateway moves the window from 4 to 5,
        // an accepted syslog server from 3 to 4.
        const int page = c.type ? 4 : 3;
        if (!c.said) {
            // The streamed text is evaluated only when the check fails, and then the list has a
            // first box to read.
            EXPECT_TRUE(boxes.boxes.empty()) << what << ": " << boxes.boxes[0].Text.toStdString();
            EXPECT_EQ(Page(), page + 1) << what;
        } else {
            EXPECT_EQ(Page(), page) << what;
            // An assertion rather than an expectation, because the checks below index the first
            // box; a failure ends the test with the remaining rows untried.
            ASSERT_EQ(boxes.boxes.size(), 1u) << what;
            EXPECT_EQ(boxes.boxes[0].Icon, QMessageBox::Warning);
            EXPECT_TRUE(boxes.boxes[0].Text.startsWith(QString::fromUtf8(c.said)))
                << what << ": " << boxes.boxes[0].Text.toStdString();
            EXPECT_EQ(boxes.boxes[0].Caption, std::string(c.type ? c.type : "") == "pppoe" ? "PPPoE Configration Error"
                                              : std::string(c.type ? c.type : "") == "dialup"
                                                  ? "PPP Configuration Error"
                                                  : "Tamrix Disk Creator")
                << what;
            // No widget may have the focus; the empty name then fails the comparison instead of
            // dereferencing null.
            QWidget* focus = QApplication::focusWidget();
            EXPECT_EQ(focus ? focus->objectName().toStdString() : std::string(), c.box) << what;
        }

        // The command: the same words beside the key, and nothing built.
        const std::string type = c.type ? c.type : "dhcp";
        std::string answers =
            "[admin]\nauth = " + auth + "\n[internet]\ntype = " + type + "\n" + InternetLines(type, c.key);
        const std::string line = std::string(c.key) + " = \"" + c.value + "\"\n";
        // The [internet] section is still open here, so its keys need just the line, while a
        // logging key must open its own section. This has to come before [cards] is appended.
        answers += std::string(c.section) == "internet" ? line : "[" + std::string(c.section) + "]\n" + line;
        answers += "[cards]\nlocal_driver = e100\n" + std::string(type == "dialup" ? "" : "internet_driver = e100\n");
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the command reads it.
        std::ofstream(scratch + "router.ini") << answers;
        const Outcome outcome = RunShell("'" + AppDir() + "tamrix-mkdisk' --answers '" + scratch +
                                         "router.ini' --dry-run --quiet </dev/null");
        if (!c.said) {
            EXPECT_EQ(outcome.status, 0) << what << "\n" << outcome.output;
        } else {
            EXPECT_EQ(outcome.status, 1) << what << "\n" << outcome.output;
            // The command puts file, section and key before the shared words, as in "router.ini:
            // [internet] gateway: The Gateway "9.9.9" is not an IP address."
            EXPECT_NE(outcome.output.find(scratch + "router.ini: [" + c.section + "] " + c.key + ": " + c.said),
                      std::string::npos)
                << outcome.output;
        }
    }
}

}  // namespace
}  // namespace tamrix::test
