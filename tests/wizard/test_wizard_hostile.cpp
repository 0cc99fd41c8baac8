// SPDX-License-Identifier: GPL-3.0-or-later
// Generated texts typed into the address, netmask and pool boxes and left, as
// a user would: the LAN and DHCP handlers never show a message, never fail,
// and always leave boxes and figures that belong together.
#include "qt/wizard_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include <random>

#include "net/ipcalcs.h"

namespace tamrix::test {
namespace {

// Feeds seeded pseudo-random text through the LAN, DHCP pool and static address boxes and checks
// rules that must hold after each round, since the texts have no fixed expected results. A test
// keeps one window for its 300 rounds, so a round starts from the state the last one left.
// TIPAddress is the yardstick: it decides which texts count as addresses, and the labels are
// compared with the figures it works out from the boxes.
constexpr int kRounds = 300;

class HostileBoxesTest : public WizardTest {
protected:
    QString Dotted() {
        static const char* const pieces[] = {"",    "0",   "1",    "10",   "127", "172", "192",       "224",
                                             "254", "255", "256",  "-1",   "+3",  "$ff", "0x1",       "128",
                                             "252", "248", "1234", " 16 ", "x",   "007", "2147483648"};
        const int count = std::discrete_distribution<int>({0, 1, 1, 12, 1})(random_);
        QString text;
        for (int i = 0; i < count; ++i) {
            text += (i > 0 ? "." : "") + QString::fromLatin1(pieces[Pick(std::size(pieces))]);
        }
        return text;
    }
    QString PoolText() {
        static const char* const pieces[] = {"", "0", "-5", "1", "9", "189", "300", "65532", "$10", "x", "99999", " 7"};
        return QString::fromLatin1(pieces[Pick(std::size(pieces))]);
    }
    // Both bounds of the distribution are inclusive, hence count - 1; a count of zero would wrap
    // round to the largest size, so callers pass at least one.
    std::size_t Pick(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_); }

    void Show(const char* page) {
        Find<QStackedWidget>("WizBook1")->setCurrentWidget(Find<QWidget>(page));
        QCoreApplication::processEvents();
    }
    void TypeAndLeave(const char* box, const QString& text, const char* next) {
        FocusBox(Find<QLineEdit>(box));
        Find<QLineEdit>(box)->setText(text);
        FocusBox(Find<QWidget>(next));
    }
    QString Label(const char* name) { return Find<QLabel>(name)->text(); }

    // The constructor throws EIPAddress for a text it refuses; an exception of another type is not
    // caught here and fails the test.
    static bool IsAddress(const QString& text) {
        try {
            TIPAddress address(text.toStdString());
            return true;
        } catch (const EIPAddress&) {
            return false;
        }
    }

    // The fixed seed starts each test on the same sequence, so a failing round can be run again;
    // adding or removing a draw changes the texts that follow it.
    std::mt19937 random_{7};
};

TEST_F(HostileBoxesTest, LanAndPoolHandlersStayQuietAndConsistent) {
    Show("LocalConfig");
    Find<QCheckBox>("cbLocalConfig")->click();
    for (int round = 0; round < kRounds; ++round) {
        Show("LocalConfig");
        // Leaving the address works out a netmask only when that box is empty, so about a third of
        // the rounds clear it to take that path.
        if (Pick(3) == 0) Find<QLineEdit>("edtLocalNetmask")->clear();
        // Kept because the box itself may hold the default again by the time it is read.
        const QString typed = Dotted();
        TypeAndLeave("edtLocalIP", typed, "edtLocalNetmask");
        TypeAndLeave("edtLocalNetmask", Dotted(), "btnLocalConfigNext");

        Show("DHCPd");
        // A click toggles, so the server stays on or off across rounds until the next one.
        if (Pick(2) == 0) Find<QCheckBox>("cbDHCPServer")->click();
        if (Find<QCheckBox>("cbDHCPServer")->isChecked()) TypeAndLeave("edtDHCPPoolSize", PoolText(), "btnStep5Next");

        // The message operands are evaluated only on failure, when the list has a front element to
        // read.
        ASSERT_TRUE(boxes.boxes.empty()) << "round " << round << ": " << boxes.boxes.front().Text.toStdString();
        const QString address = Find<QLineEdit>("edtLocalIP")->text();
        const QString netmask = Find<QLineEdit>("edtLocalNetmask")->text();
        ASSERT_TRUE(IsAddress(address)) << "round " << round << ": " << address.toStdString();
        // A refused address goes back to the default and ends that calculation
        // at once, leaving the netmask box and the figures for the next one.
        if (!IsAddress(typed)) continue;
        ASSERT_TRUE(IsAddress(netmask)) << "round " << round << ": " << netmask.toStdString();

        // The figures shown are those of the boxes' address and netmask.
        TIPAddress lan(address.toStdString());
        lan.SetNetmask(netmask.toStdString());
        ASSERT_EQ(Label("lblLocalBroadcast").toStdString(), lan.Broadcast())
            << address.toStdString() << "/" << netmask.toStdString();
        ASSERT_EQ(Label("lblLocalNetwork").toStdString(), lan.Network());
        ASSERT_EQ(Label("lblLocalIPRange").toStdString(), lan.FirstHost() + " - " + lan.LastHost());
        ASSERT_EQ(Label("lblLocalIPCount").toStdString(), std::to_string(lan.HostCount()));
        ASSERT_GE(lan.HostCount(), 1) << address.toStdString() << "/" << netmask.toStdString();
        ASSERT_TRUE(IsAddress(QString::fromStdString(lan.LastHost()))) << lan.LastHost();

        // The end stays empty until a pool has been worked out.
        if (!Fields().DhcpEndIP().empty()) {
            ASSERT_TRUE(IsAddress(QString::fromStdString(Fields().DhcpStartIP()))) << Fields().DhcpStartIP();
            ASSERT_TRUE(IsAddress(QString::fromStdString(Fields().DhcpEndIP()))) << Fields().DhcpEndIP();
            ASSERT_EQ(Label("lblDHCPPool").toStdString(), Fields().DhcpStartIP() + " - " + Fields().DhcpEndIP());
        }
    }
}

TEST_F(HostileBoxesTest, StaticPageFillsOnlyWhatItCanWorkOut) {
    Show("InetType");
    Find<QRadioButton>("rbUseStaticIP")->click();
    for (int round = 0; round < kRounds; ++round) {
        // Suggestions go only into empty boxes, so text left from the last round would hide this
        // one's result.
        Find<QLineEdit>("edtNetMask")->clear();
        Find<QLineEdit>("edtGateway")->clear();
        TypeAndLeave("edtStaticIP", Dotted(), "edtNetMask");
        FocusBox(Find<QLineEdit>("edtGateway"));
        FocusBox(Find<QWidget>("btnInetTypeNext"));

        ASSERT_TRUE(boxes.boxes.empty()) << "round " << round;
        const QString netmask = Find<QLineEdit>("edtNetMask")->text();
        const QString gateway = Find<QLineEdit>("edtGateway")->text();
        ASSERT_EQ(netmask.isEmpty(), !IsAddress(Find<QLineEdit>("edtStaticIP")->text()));
        // A gateway is worked out from address and netmask together, so it cannot appear alone.
        ASSERT_TRUE(gateway.isEmpty() || !netmask.isEmpty());
    }
}

}  // namespace
}  // namespace tamrix::test
