// SPDX-License-Identifier: GPL-3.0-or-later
// The module list and the manifest for the card and connection choices.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "config/modulelist.h"

namespace tamrix {
namespace {

using Lines = std::vector<std::string>;

const Lines kRequired = {"af_packet", "", "ip_tables"};  // an empty line stays
const Lines kBase = {"[moduledir]", "destination=lib/", "type=dir"};
const std::string kTemp = "C:\\Temp\\";

// The section name and the module name are separate because a card's section is named after its
// slot, such as NetCard1, while the PPP modules use their own name for both.
Lines Section(const std::string& name, const std::string& module) {
    return {"[" + name + "]",
            "destination=lib/modules/",
            "filename=" + module + ".o",
            "source=files\\modules\\",
            "perms=0644",
            "type=file"};
}

// This section closes every expected manifest. Its source is the temporary directory passed in,
// not the modules directory the other sections use; the path is appended as it is, so it must
// already end in a backslash.
Lines ModuleConf() {
    return {"[moduleconf]", "destination=etc/", "filename=modules", "source=" + kTemp, "perms=0644", "type=file"};
}

Lines Join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Addresses, IRQs and dependencies stay empty and no connection flag is set, so a test states only
// what it changes.
TModuleAnswers Ethernet(const std::string& driver1, const std::string& driver2) {
    TModuleAnswers a;
    a.Card1.Driver = driver1;
    a.Card2.Driver = driver2;
    return a;
}

TEST(ModuleList, TwoDriversWithoutDependenciesOrValues) {
    TModuleAnswers a = Ethernet("3c509", "ne2k-pci");
    // The required lines come first and are copied unchanged, including the empty one, with the
    // drivers after them in card order.
    EXPECT_EQ(ModuleListLines(kRequired, a), Join({kRequired, {"3c509", "ne2k-pci"}}));
    EXPECT_EQ(ManifestLines(kBase, a, kTemp),
              Join({kBase, Section("NetCard1", "3c509"), Section("NetCard2", "ne2k-pci"), ModuleConf()}));
}

TEST(ModuleList, DriverLinesCarryTheirOwnValues) {
    TModuleAnswers a = Ethernet("ne", "3c509");
    a.Card1 = {"ne", "0x300", "5"};
    a.Card2 = {"3c509", "", "10"};
    EXPECT_EQ(ModuleListLines({}, a), (Lines{"ne io=0x300 irq=5", "3c509 irq=10"}));
    // With two different drivers an empty box is simply left off its line. No 0x0 is filled in,
    // because position carries no meaning there.
    EXPECT_EQ(a.Card2.IOAddress, "");
}

// With a shared driver, the first value of a pair belongs to card 1 and the second to card 2, so a
// gap needs a placeholder. If either card has a value the other gets 0x0; if both are empty the
// parameter is left out. Address and IRQ are decided separately.
TEST(ModuleList, OneDriverOnBothCardsSharesOneLineAndFillsTheGaps) {
    struct Case {
        TCardAnswers card1, card2;
        std::string line;
        // These are the boxes after the build, since the fill is written back into the answers as
        // well as onto the line.
        TCardAnswers shown1, shown2;
    };
    const Case cases[] = {
        {{"ne", "0x300", ""}, {"ne", "", ""}, "ne io=0x300,0x0", {"ne", "0x300", ""}, {"ne", "0x0", ""}},
        {{"ne", "", ""}, {"ne", "", "9"}, "ne irq=0x0,9", {"ne", "", "0x0"}, {"ne", "", "9"}},
        {{"ne", "0x300", "5"},
         {"ne", "0x320", "7"},
         "ne io=0x300,0x320 irq=5,7",
         {"ne", "0x300", "5"},
         {"ne", "0x320", "7"}},
        {{"ne", "", ""}, {"ne", "", ""}, "ne", {"ne", "", ""}, {"ne", "", ""}},
    };
    for (const auto& c : cases) {
        TModuleAnswers a;
        a.Card1 = c.card1;
        a.Card2 = c.card2;
        EXPECT_EQ(ModuleListLines({}, a), Lines{c.line});
        EXPECT_EQ(a.Card1.IOAddress, c.shown1.IOAddress) << c.line;
        EXPECT_EQ(a.Card1.IRQ, c.shown1.IRQ) << c.line;
        EXPECT_EQ(a.Card2.IOAddress, c.shown2.IOAddress) << c.line;
        EXPECT_EQ(a.Card2.IRQ, c.shown2.IRQ) << c.line;
        // The shared driver's file is needed once, so the manifest has no NetCard2 section.
        EXPECT_EQ(ManifestLines({}, a, kTemp), Join({Section("NetCard1", "ne"), ModuleConf()}));
    }
}

TEST(ModuleList, AFilledBoxIsNotEmptyInTheNextBuild) {
    TModuleAnswers a = Ethernet("ne", "ne");
    a.Card1.IOAddress = "0x300";
    // Called for its side effect: card 2's empty address becomes 0x0. That counts as a value in
    // the second build, so clearing card 1 gives a pair of 0x0 instead of a bare "ne".
    ModuleListLines({}, a);
    a.Card1.IOAddress = "";  // the user clears card 1; card 2 keeps the filled value
    EXPECT_EQ(ModuleListLines({}, a), Lines{"ne io=0x0,0x0"});
}

TEST(ModuleList, DriverTextsCompareByteForByte) {
    // Were case ignored, these would count as one shared driver and give a single line.
    TModuleAnswers a = Ethernet("ne", "NE");
    EXPECT_EQ(ModuleListLines({}, a), (Lines{"ne", "NE"}));
}

TEST(ModuleList, DependenciesAreWrittenOnceAndComparedOnlyWithEachOther) {
    TModuleAnswers shared = Ethernet("3c503", "wd");
    // Equal dependencies give one line and one section, which is named after card 1 and follows
    // that card's own section.
    shared.Card1Depends = shared.Card2Depends = "8390";
    EXPECT_EQ(ModuleListLines({}, shared), (Lines{"8390", "3c503", "wd"}));
    EXPECT_EQ(ManifestLines({}, shared, kTemp), Join({Section("NetCard1", "3c503"), Section("NetCard1Dep", "8390"),
                                                      Section("NetCard2", "wd"), ModuleConf()}));

    TModuleAnswers second = Ethernet("3c509", "wd");
    second.Card2Depends = "8390";
    // Dependencies are written ahead of both drivers, even when only card 2 needs one. The
    // manifest orders things differently: there the dependency follows the section of the card it
    // belongs to.
    EXPECT_EQ(ModuleListLines({}, second), (Lines{"8390", "3c509", "wd"}));
    EXPECT_EQ(ManifestLines({}, second, kTemp), Join({Section("NetCard1", "3c509"), Section("NetCard2", "wd"),
                                                      Section("NetCard2Dep", "8390"), ModuleConf()}));

    // A dependency named like the other card's driver appears as both.
    TModuleAnswers overlap = Ethernet("8390", "wd");
    overlap.Card2Depends = "8390";
    EXPECT_EQ(ModuleListLines({}, overlap), (Lines{"8390", "8390", "wd"}));
}

TEST(ModuleList, PPPoEAddsTheFourPPPModulesInBothFiles) {
    TModuleAnswers a = Ethernet("3c509", "ne2k-pci");
    a.PPP = true;
    // In the module list the PPP modules stand between the required lines and the drivers, while
    // in the manifest they come after the cards.
    EXPECT_EQ(ModuleListLines(kRequired, a),
              Join({kRequired, {"slhc", "ppp_generic", "ppp_synctty", "ppp_async", "3c509", "ne2k-pci"}}));
    EXPECT_EQ(ManifestLines(kBase, a, kTemp),
              Join({kBase, Section("NetCard1", "3c509"), Section("NetCard2", "ne2k-pci"), Section("slhc", "slhc"),
                    Section("ppp_generic", "ppp_generic"), Section("ppp_synctty", "ppp_synctty"),
                    Section("ppp_async", "ppp_async"), ModuleConf()}));
}

TEST(ModuleList, DialupUsesCardOneAloneWithTheEightModulesInTheirTwoOrders) {
    TModuleAnswers a;
    a.PPP = a.Dialup = true;
    a.Card1 = {"3c503", "0x300", ""};
    // Card 2 has an IRQ and card 1 has none, so if the cards were treated as sharing a driver,
    // card 1 would be given 0x0. The checks on the empty boxes below would catch that.
    a.Card2 = {"3c503", "", "5"};  // the same driver: no sharing without a second card
    a.Card1Depends = "8390";
    // This name must turn up in neither file, as the second card's dependency is dropped together
    // with the card.
    a.Card2Depends = "lance_dep";
    EXPECT_EQ(ModuleListLines({}, a), (Lines{"slhc", "ppp_generic", "ppp_synctty", "ppp_async", "ppp_deflate",
                                             "bsd_comp", "zlib_deflate", "zlib_inflate", "8390", "3c503 io=0x300"}));
    EXPECT_EQ(a.Card1.IRQ, "");
    EXPECT_EQ(a.Card2.IOAddress, "");
    // The first four PPP modules keep the list's order, but the last four are reversed: the list
    // ends with zlib_inflate, whereas the manifest starts that group with it.
    EXPECT_EQ(ManifestLines({}, a, kTemp),
              Join({Section("NetCard1", "3c503"), Section("NetCard1Dep", "8390"), Section("slhc", "slhc"),
                    Section("ppp_generic", "ppp_generic"), Section("ppp_synctty", "ppp_synctty"),
                    Section("ppp_async", "ppp_async"), Section("zlib_inflate", "zlib_inflate"),
                    Section("zlib_deflate", "zlib_deflate"), Section("bsd_comp", "bsd_comp"),
                    Section("ppp_deflate", "ppp_deflate"), ModuleConf()}));
}

TEST(ModuleList, OnlyNumbersGoOntoAModuleLine) {
    struct Case {
        TCardAnswers card1, card2;
        bool dialup;
        std::string message;  // empty: the list is built
    };
    // A blank inside a value would add another parameter to the line, and a line break would add
    // another module line. A bare 0x is refused because no digit follows the prefix. The dial-up
    // case passes although card 2 holds junk, since that card is never written.
    const Case cases[] = {
        {{"e100", "0x300 irq=5; reboot", ""},
         {"3c59x", "", ""},
         false,
         "The IO address of network card 1 must be a hexadecimal number."},
        {{"e100", "", ""}, {"3c59x", "", "5\nrmmod e100"}, false, "The IRQ of network card 2 must be a number."},
        {{"e100", "", "$(reboot)"}, {"e100", "0x300", ""}, false, "The IRQ of network card 1 must be a number."},
        {{"e100", "0x", ""}, {"e100", "", ""}, false, "The IO address of network card 1 must be a hexadecimal number."},
        {{"e100", "0x300", "5"}, {"3c59x", "junk", "junk"}, true, ""},  // a modem disk has no second card
    };
    for (const Case& c : cases) {
        TModuleAnswers a = Ethernet(c.card1.Driver, c.card2.Driver);
        a.Card1 = c.card1;
        a.Card2 = c.card2;
        a.PPP = a.Dialup = c.dialup;
        if (c.message.empty()) {
            // The card's driver comes after all PPP modules, so the last line is enough to check.
            EXPECT_EQ(ModuleListLines({}, a).back(), "e100 io=0x300 irq=5");
            continue;
        }
        try {
            ModuleListLines({}, a);
            // Reached only if no exception was thrown. Without it, a list built from a bad value
            // would pass unnoticed.
            ADD_FAILURE() << "built a list with " << c.message;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
}

}  // namespace
}  // namespace tamrix
