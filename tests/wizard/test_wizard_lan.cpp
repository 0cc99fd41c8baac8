// SPDX-License-Identifier: GPL-3.0-or-later
// The LAN figures, the DHCP pool and the pre-filled static boxes, driven
// through focus changes and clicks as a user would.
#include "qt/wizard_fixture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

namespace tamrix::test {
namespace {

// Drives the LAN, DHCP and static address pages through focus changes, typing and clicks, then
// compares the boxes, the labels and the stored pool addresses with worked figures. Leaving a LAN
// box can recalculate the LAN figures, while the pool follows the server box, the pool box, the
// entry to its page and Next. Two parameterised tables cover single inputs; the other tests cover
// sequences in which the order of steps decides the result. The figures are gathered into vectors
// in a fixed order, which the expected lists must follow.
class LanTest : public WizardTest {
protected:
    QLineEdit* Address() { return Find<QLineEdit>("edtLocalIP"); }
    QLineEdit* Netmask() { return Find<QLineEdit>("edtLocalNetmask"); }
    QLineEdit* PoolSize() { return Find<QLineEdit>("edtDHCPPoolSize"); }
    QString Label(const char* name) { return Find<QLabel>(name)->text(); }
    // Switches the page directly, so the click handlers of the Next buttons do not run on the way.
    void ShowPage(const char* name) {
        auto* book = Find<QStackedWidget>("WizBook1");
        book->setCurrentWidget(Find<QWidget>(name));
        QCoreApplication::processEvents();
    }

    // Unlocks the LAN boxes, types both and leaves the netmask box.
    void EnterLan(const QString& address, const QString& netmask) {
        ShowPage("LocalConfig");
        // Clicking a ticked box would untick it, which puts the defaults back and locks both
        // boxes.
        if (!Find<QCheckBox>("cbLocalConfig")->isChecked()) Find<QCheckBox>("cbLocalConfig")->click();
        FocusBox(Address());
        Address()->setText(address);
        FocusBox(Netmask());
        // Entering this box with nothing in it has already filled in the class netmask; setting
        // the text replaces that, so an empty argument really does leave the box empty.
        Netmask()->setText(netmask);
        FocusBox(Find<QPushButton>("btnLocalConfigNext"));
    }
    // Toggles the server: the first call in a test ticks the box and a second one unticks it.
    void ClickDhcp() {
        ShowPage("DHCPd");
        Find<QCheckBox>("cbDHCPServer")->click();
    }
    void LeavePoolSize(const QString& text) {
        ShowPage("DHCPd");
        FocusBox(PoolSize());
        // Set after the page is shown, because entering the page can work the pool out again and
        // rewrite this box.
        PoolSize()->setText(text);
        FocusBox(Find<QPushButton>("btnStep5Next"));
    }
    std::vector<QString> LanLabels() {
        return {Label("lblLocalBroadcast"), Label("lblLocalNetwork"), Label("lblLocalIPRange"),
                Label("lblLocalIPCount")};
    }
    // Puts the shown range beside the stored start and end, so a label that drifts from the stored
    // pool fails the comparison.
    std::vector<QString> PoolFigures() {
        auto fields = Fields();
        return {PoolSize()->text(), Label("lblDHCPPoolMax"), Label("lblDHCPPool"),
                QString::fromStdString(fields.DhcpStartIP()), QString::fromStdString(fields.DhcpEndIP())};
    }
};

TEST_F(LanTest, StartsWithTheFiguresOfTheDefaultsLockedAndNothingComputed) {
    EXPECT_EQ(Address()->text(), "192.168.0.1");
    EXPECT_EQ(Netmask()->text(), "255.255.255.0");
    EXPECT_FALSE(Address()->isEnabled());
    EXPECT_FALSE(Netmask()->isEnabled());
    // The count leaves out the router's own address: 254 addresses in the range give 253.
    EXPECT_EQ(LanLabels(),
              (std::vector<QString>{"192.168.0.255", "192.168.0.0", "192.168.0.1 - 192.168.0.254", "253"}));
    EXPECT_TRUE(Find<QGroupBox>("gbDHCPInfo")->isHidden());
    EXPECT_EQ(PoolSize()->text(), "");
    EXPECT_EQ(Label("lblDHCPPoolMax"), "(252 MAX)");
    EXPECT_EQ(Label("lblDHCPPool"), "192.168.0.65 - 192.168.0.254");
    // The label already shows a pool, but the stored start stays empty until a calculation has
    // run.
    EXPECT_TRUE(Fields().DhcpStartIP().empty());
}

TEST_F(LanTest, DhcpWithTheDefaultLan) {
    ClickDhcp();
    EXPECT_FALSE(Find<QGroupBox>("gbDHCPInfo")->isHidden());
    // The size is three quarters of the maximum, 252 * 3 / 4 = 189, and the start is the end less
    // the size, 254 - 189 = 65.
    EXPECT_EQ(PoolFigures(), (std::vector<QString>{"189", "(252 MAX)", "192.168.0.65 - 192.168.0.254", "192.168.0.65",
                                                   "192.168.0.254"}));
    EXPECT_EQ(Fields().DhcpPoolSize(), 189);
    EXPECT_TRUE(boxes.boxes.empty());
}

// One text for the pool box, with the size it settles to and the range that follows from it.
struct PoolCase {
    const char* typed;
    std::int32_t size;
    const char* pool;
};

class PoolSizeTest : public LanTest, public ::testing::WithParamInterface<PoolCase> {};

// Ticking the server first gives the pool box its default, so the typed text replaces a real size.
// The box must then show the settled size, not what was typed.
TEST_P(PoolSizeTest, LeavingThePoolBox) {
    const PoolCase& c = GetParam();
    ClickDhcp();
    LeavePoolSize(QString::fromLatin1(c.typed));
    EXPECT_EQ(Fields().DhcpPoolSize(), c.size);
    EXPECT_EQ(PoolSize()->text(), QString::number(c.size));
    EXPECT_EQ(Label("lblDHCPPool"), c.pool);
    EXPECT_TRUE(boxes.boxes.empty());
}

// Sizes above the maximum drop to 252 and those below one rise to 1, while a text that is no
// number gives the default 189. A leading blank is accepted but a trailing one is not, and a
// dollar sign marks hexadecimal: "$10" is 16, so the pool starts at 254 - 16 = 238.
INSTANTIATE_TEST_SUITE_P(Table, PoolSizeTest,
                         ::testing::Values(PoolCase{"300", 252, "192.168.0.2 - 192.168.0.254"},
                                           PoolCase{"252", 252, "192.168.0.2 - 192.168.0.254"},
                                           PoolCase{"0", 1, "192.168.0.253 - 192.168.0.254"},
                                           PoolCase{"-5", 1, "192.168.0.253 - 192.168.0.254"},
                                           PoolCase{"abc", 189, "192.168.0.65 - 192.168.0.254"},
                                           PoolCase{"", 189, "192.168.0.65 - 192.168.0.254"},
                                           PoolCase{"12 ", 189, "192.168.0.65 - 192.168.0.254"},
                                           PoolCase{" 7", 7, "192.168.0.247 - 192.168.0.254"},
                                           PoolCase{"$10", 16, "192.168.0.238 - 192.168.0.254"}),
                         [](const auto& tested) {
                             // The case's number, then the letters and digits of what was typed.
                             std::string name = "case" + std::to_string(tested.index) + "_";
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, and they must be unique: "$10" becomes case8_10, and the
                             // index tells apart texts that reduce to the same characters. The
                             // cast is needed because isalnum is undefined for negative char
                             // values.
                             for (const char c : std::string(tested.param.typed))
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

// One LAN as typed and all that must follow from it. The shown netmask differs from the typed one
// when that was blank or refused and the netmask of the address's class took its place.
struct LanCase {
    const char* name;
    const char* address;
    const char* netmask;
    const char* shownNetmask;
    std::vector<QString> labels;  // broadcast, network, range, count
    std::vector<QString> pool;    // pool box, maximum, pool label, start, end
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const LanCase& c, std::ostream* os) { *os << c.name; }

class LanFiguresTest : public LanTest, public ::testing::WithParamInterface<LanCase> {};

TEST_P(LanFiguresTest, LanLabelsAndPool) {
    const LanCase& c = GetParam();
    EnterLan(QString::fromLatin1(c.address), QString::fromLatin1(c.netmask));
    EXPECT_EQ(Netmask()->text(), c.shownNetmask);
    EXPECT_EQ(LanLabels(), c.labels);
    ClickDhcp();
    EXPECT_EQ(PoolFigures(), c.pool);
    // Checked a second time because ticking the server calculates again from the LAN boxes, which
    // must not change the figures already shown.
    EXPECT_EQ(LanLabels(), c.labels);
    EXPECT_TRUE(boxes.boxes.empty());
}

const std::vector<QString> kDefaultLabels{"192.168.0.255", "192.168.0.0", "192.168.0.1 - 192.168.0.254", "253"};
const std::vector<QString> kDefaultPool{"189", "(252 MAX)", "192.168.0.65 - 192.168.0.254", "192.168.0.65",
                                        "192.168.0.254"};

INSTANTIATE_TEST_SUITE_P(
    Table, LanFiguresTest,
    ::testing::Values(
        LanCase{"class_b",
                "172.16.0.1",
                "",
                "255.255.0.0",
                {"172.16.255.255", "172.16.0.0", "172.16.0.1 - 172.16.255.254", "65533"},
                {"49149", "(65532 MAX)", "172.16.64.1 - 172.16.255.254", "172.16.64.1", "172.16.255.254"}},
        LanCase{"half_class_c",
                "192.168.1.1",
                "255.255.255.128",
                "255.255.255.128",
                {"192.168.1.127", "192.168.1.0", "192.168.1.1 - 192.168.1.126", "125"},
                {"93", "(124 MAX)", "192.168.1.33 - 192.168.1.126", "192.168.1.33", "192.168.1.126"}},
        LanCase{"class_a",
                "10.0.0.1",
                "  ",
                "255.0.0.0",
                {"10.255.255.255", "10.0.0.0", "10.0.0.1 - 10.255.255.254", "16777213"},
                {"12582909", "(16777212 MAX)", "10.64.0.1 - 10.255.255.254", "10.64.0.1", "10.255.255.254"}},
        LanCase{"octet_out_of_range", "192.168.0.1", "255.255.300.0", "255.255.255.0", kDefaultLabels, kDefaultPool},
        // Two host addresses are the smallest usable network.
        LanCase{"two_hosts",
                "192.168.0.1",
                "255.255.255.252",
                "255.255.255.252",
                {"192.168.0.3", "192.168.0.0", "192.168.0.1 - 192.168.0.2", "1"},
                {"0", "(0 MAX)", "192.168.0.2 - 192.168.0.2", "192.168.0.2", "192.168.0.2"}},
        // Fewer host addresses are answered like a bad netmask.
        LanCase{"one_host", "192.168.0.1", "255.255.255.254", "255.255.255.0", kDefaultLabels, kDefaultPool},
        LanCase{"no_host", "192.168.0.1", "255.255.255.255", "255.255.255.0", kDefaultLabels, kDefaultPool},
        LanCase{"no_host_at_network",
                "10.0.0.0",
                "255.255.255.255",
                "255.0.0.0",
                {"10.255.255.255", "10.0.0.0", "10.0.0.1 - 10.255.255.254", "16777213"},
                {"12582909", "(16777212 MAX)", "10.64.0.1 - 10.255.255.254", "10.64.0.1", "10.255.255.254"}},
        // A mask ending in 255 whose range ends in a last octet of -1.
        LanCase{"range_without_addresses",
                "200.1.1.0",
                "255.255.0.255",
                "255.255.255.0",
                {"200.1.1.255", "200.1.1.0", "200.1.1.1 - 200.1.1.254", "253"},
                {"189", "(252 MAX)", "200.1.1.65 - 200.1.1.254", "200.1.1.65", "200.1.1.254"}}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(LanTest, CheckingEmptiesTheBoxesUncheckingRestoresTheDefaults) {
    // Moves boxes and labels away from the defaults, so that finding the defaults after the next
    // click proves they were put back.
    EnterLan("10.0.0.1", "255.0.0.0");
    auto* change = Find<QCheckBox>("cbLocalConfig");
    change->click();  // unchecked: defaults and their labels
    EXPECT_EQ(Address()->text(), "192.168.0.1");
    EXPECT_EQ(Netmask()->text(), "255.255.255.0");
    EXPECT_FALSE(Address()->isEnabled());
    EXPECT_EQ(LanLabels(), kDefaultLabels);

    change->click();  // checked again: both boxes empty, labels untouched
    EXPECT_EQ(Address()->text(), "");
    EXPECT_EQ(Netmask()->text(), "");
    EXPECT_TRUE(Address()->isEnabled());
    EXPECT_TRUE(Netmask()->isEnabled());
    EXPECT_EQ(LanLabels(), kDefaultLabels);
}

TEST_F(LanTest, LeavingTheAddressWithAnEmptyNetmaskSuggestsTheClassNetmask) {
    ShowPage("LocalConfig");
    Find<QCheckBox>("cbLocalConfig")->click();
    FocusBox(Address());
    Address()->setText("10.0.0.1");
    FocusBox(Netmask());
    EXPECT_EQ(Netmask()->text(), "255.0.0.0");
    // The suggestion arrives selected, so a user who types at once replaces it.
    EXPECT_EQ(Netmask()->selectedText(), "255.0.0.0");
    EXPECT_EQ(LanLabels(),
              (std::vector<QString>{"10.255.255.255", "10.0.0.0", "10.0.0.1 - 10.255.255.254", "16777213"}));
}

TEST_F(LanTest, LeavingABadAddressPutsTheDefaultBackSilently) {
    ShowPage("LocalConfig");
    Find<QCheckBox>("cbLocalConfig")->click();
    FocusBox(Address());
    Address()->setText("192.168.0.300");
    FocusBox(Netmask());
    EXPECT_EQ(Address()->text(), "192.168.0.1");
    // The refused address ends the calculation before a netmask is suggested, so this box stays
    // empty.
    EXPECT_EQ(Netmask()->text(), "");
    EXPECT_EQ(LanLabels(), kDefaultLabels);

    // With a netmask present, leaving the address does nothing until the netmask is left.
    Netmask()->setText("255.255.0.0");
    FocusBox(Address());  // leaves the netmask box: the labels follow it
    const std::vector<QString> classB{"192.168.255.255", "192.168.0.0", "192.168.0.1 - 192.168.255.254", "65533"};
    EXPECT_EQ(LanLabels(), classB);
    Address()->setText("nonsense");
    FocusBox(Find<QPushButton>("btnLocalConfigNext"));
    // With a netmask present, leaving the address does not even check it, so the bad text stays
    // until something calculates.
    EXPECT_EQ(Address()->text(), "nonsense");
    EXPECT_EQ(LanLabels(), classB);

    // A calculation with a bad address resets it and changes nothing else.
    ClickDhcp();
    EXPECT_EQ(Address()->text(), "192.168.0.1");
    EXPECT_EQ(Netmask()->text(), "255.255.0.0");
    // The calculation stopped at the bad address, before the pool was reached, so ticking the
    // server stored no pool.
    EXPECT_EQ(PoolSize()->text(), "");
    EXPECT_TRUE(Fields().DhcpStartIP().empty());
    EXPECT_TRUE(boxes.boxes.empty());
}

// The boxes are filled without walking the focus through them, which leaves it to Next to check
// and complete the LAN. The cases share one window, so each starts from what the one before left
// behind.
TEST_F(LanTest, NextNeverCarriesAnEmptyOrRefusedLanIntoTheBuild) {
    struct Case {
        const char* address;
        const char* netmask;
        const char* wantAddress;
        const char* wantNetmask;
        std::vector<QString> labels;
    };
    const std::vector<Case> cases = {
        // Ticked and left at once: no box was ever left.
        {"", "", "192.168.0.1", "255.255.255.0", kDefaultLabels},
        // A refused address ends its own calculation early; Next completes it.
        {"192.168.0.300", "garbage", "192.168.0.1", "255.255.255.0", kDefaultLabels},
        {"10.0.0.1",
         "",
         "10.0.0.1",
         "255.0.0.0",
         {"10.255.255.255", "10.0.0.0", "10.0.0.1 - 10.255.255.254", "16777213"}},
        // What is already whole stays as typed.
        {"172.16.5.1",
         "255.255.255.128",
         "172.16.5.1",
         "255.255.255.128",
         {"172.16.5.127", "172.16.5.0", "172.16.5.1 - 172.16.5.126", "125"}},
    };
    for (const Case& c : cases) {
        ShowPage("LocalConfig");
        if (!Find<QCheckBox>("cbLocalConfig")->isChecked()) Find<QCheckBox>("cbLocalConfig")->click();
        Address()->setText(c.address);
        Netmask()->setText(c.netmask);
        Find<QPushButton>("btnLocalConfigNext")->click();
        // Next must move on in each case, even when it had to replace what was typed.
        EXPECT_EQ(Find<QStackedWidget>("WizBook1")->currentIndex(), 2) << c.address;
        EXPECT_EQ(Address()->text(), c.wantAddress) << c.address;
        EXPECT_EQ(Netmask()->text(), c.wantNetmask) << c.address;
        EXPECT_EQ(LanLabels(), c.labels) << c.address;
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(LanTest, ThePoolMovesOnlyWithTheDhcpBoxOrThePoolBox) {
    ClickDhcp();
    EnterLan("10.0.0.1", "255.0.0.0");
    EXPECT_EQ(PoolFigures(), kDefaultPool);

    ClickDhcp();  // unchecked: hidden, and recomputed from the current LAN boxes
    EXPECT_TRUE(Find<QGroupBox>("gbDHCPInfo")->isHidden());
    EXPECT_EQ(PoolFigures(), (std::vector<QString>{"189", "(16777212 MAX)", "10.255.255.65 - 10.255.255.254",
                                                   "10.255.255.65", "10.255.255.254"}));

    EnterLan("192.168.1.1", "255.255.255.128");
    // An empty box asks for the default size again, here three quarters of 124, which is 93.
    LeavePoolSize("");
    EXPECT_EQ(PoolFigures(), (std::vector<QString>{"93", "(124 MAX)", "192.168.1.33 - 192.168.1.126", "192.168.1.33",
                                                   "192.168.1.126"}));
}

// The page shows the pool the disk gets: entered after the LAN changed, it
// works the pool out again for the LAN of the moment, as Next does.
TEST_F(LanTest, ThePoolPageShowsThePoolOfTheLanOfTheMoment) {
    ShowPage("DHCPd");
    Find<QPushButton>("btnStep5Next")->click();  // no server: nothing worked out
    EXPECT_TRUE(Fields().DhcpStartIP().empty());

    ClickDhcp();
    EnterLan("10.0.0.1", "255.0.0.0");
    EXPECT_EQ(PoolFigures(), kDefaultPool);  // the LAN page alone moves nothing
    // Entering the page is the step under test: no box on it is clicked or left before the figures
    // are compared.
    ShowPage("DHCPd");
    const std::vector<QString> tenNet{"189", "(16777212 MAX)", "10.255.255.65 - 10.255.255.254", "10.255.255.65",
                                      "10.255.255.254"};
    EXPECT_EQ(PoolFigures(), tenNet);
    Find<QPushButton>("btnStep5Next")->click();
    // Next calculates from the same LAN and size, so it must arrive at the pool the page already
    // showed.
    EXPECT_EQ(PoolFigures(), tenNet);
    EXPECT_TRUE(boxes.boxes.empty());
}

// A router at the top of its LAN would hand out its own address from the
// usual pool: the pool moves below it, and the page says why in place of its
// usual sentence.
TEST_F(LanTest, ThePoolKeepsOutTheRoutersOwnAddressAndThePageSaysSo) {
    EnterLan("192.168.1.254", "255.255.255.0");
    ClickDhcp();
    // The usual pool, 65 to 254, would contain the router. The end drops to 253 and the size stays
    // 189, so the start becomes 253 - 189 = 64.
    EXPECT_EQ(PoolFigures(), (std::vector<QString>{"189", "(252 MAX)", "192.168.1.64 - 192.168.1.253", "192.168.1.64",
                                                   "192.168.1.253"}));
    QLabel* note = Find<QLabel>("lblDHCPPoolNote");
    EXPECT_FALSE(note->isHidden());
    // The note and the usual sentence take turns: when one is shown, the other is hidden.
    EXPECT_TRUE(Find<QLabel>("Label42")->isHidden());
    EXPECT_NE(note->text().indexOf("192.168.1.254, is kept out of the pool"), -1) << note->text().toStdString();

    // Typed with leading zeros, the address is the one the router will have.
    EnterLan("192.168.001.200", "255.255.255.0");
    LeavePoolSize("");
    // The router at 200 lies inside the usual pool, so the pool ends just below it at 199 and
    // starts at 199 - 189 = 10.
    EXPECT_EQ(Label("lblDHCPPool"), "192.168.1.10 - 192.168.1.199");
    EXPECT_NE(note->text().indexOf("192.168.1.200,"), -1) << note->text().toStdString();

    // A router at 1 lies outside 65 to 254, so the usual pool returns and the two sentences swap
    // back.
    EnterLan("192.168.1.1", "255.255.255.0");
    LeavePoolSize("");
    EXPECT_EQ(Label("lblDHCPPool"), "192.168.1.65 - 192.168.1.254");
    EXPECT_TRUE(note->isHidden());
    EXPECT_FALSE(Find<QLabel>("Label42")->isHidden());
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(LanTest, StaticPageSuggestsNetmaskAndGatewayWhenEntered) {
    ShowPage("InetType");
    Find<QRadioButton>("rbUseStaticIP")->click();
    auto* address = Find<QLineEdit>("edtStaticIP");
    auto* netmask = Find<QLineEdit>("edtNetMask");
    auto* gateway = Find<QLineEdit>("edtGateway");

    FocusBox(address);
    address->setText("203.0.113.57");
    FocusBox(netmask);
    EXPECT_EQ(netmask->text(), "255.255.255.0");
    EXPECT_EQ(netmask->selectedText(), "255.255.255.0");
    FocusBox(gateway);
    // The suggested gateway is the first host address of the network that address and netmask
    // give, 203.0.113.0.
    EXPECT_EQ(gateway->text(), "203.0.113.1");
    EXPECT_EQ(gateway->selectedText(), "203.0.113.1");

    // Boxes that hold text are never changed.
    address->setText("10.1.2.3");
    FocusBox(netmask);
    FocusBox(gateway);
    EXPECT_EQ(netmask->text(), "255.255.255.0");
    EXPECT_EQ(gateway->text(), "203.0.113.1");
}

TEST_F(LanTest, StaticPageSuggestsNothingForBadAddresses) {
    ShowPage("InetType");
    Find<QRadioButton>("rbUseStaticIP")->click();
    auto* address = Find<QLineEdit>("edtStaticIP");
    auto* netmask = Find<QLineEdit>("edtNetMask");
    auto* gateway = Find<QLineEdit>("edtGateway");

    // The first octet of zero makes this address refused, so neither box receives a suggestion.
    address->setText("0.1.2.3");
    FocusBox(netmask);
    FocusBox(gateway);
    EXPECT_EQ(netmask->text(), "");
    EXPECT_EQ(gateway->text(), "");

    address->setText("10.1.2.3");  // valid address, empty netmask: still no gateway
    // Focus must leave the gateway box first, since focusing a box that already has it raises no
    // event. Going by way of the address also avoids the netmask box, which would fill itself on
    // entry.
    FocusBox(address);
    FocusBox(gateway);
    EXPECT_EQ(gateway->text(), "");
    // The octet 256 is out of range, so even a good address yields no gateway, and no message
    // appears.
    netmask->setText("255.255.256.0");
    FocusBox(address);
    FocusBox(gateway);
    EXPECT_EQ(gateway->text(), "");
    EXPECT_TRUE(boxes.boxes.empty());
}

}  // namespace
}  // namespace tamrix::test
