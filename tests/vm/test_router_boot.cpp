// The router's own view of a disk: the wizard walked through its pages and
// "Create Disk" pressed, then the floppy booted in a virtual PC whose BusyBox
// mounts it, unpacks the driver archive, sources the configuration and checks
// the admin password. What the router's shell reads must be exactly what the
// user typed, after the wizard's own trimming and lower-casing, whatever
// blanks, quotes or shell syntax the user typed.
#include <crypt.h>
#include <stdlib.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "../wizard/wizard_fixture.h"
#include "../e2e/installed_platform.h"
#include "router_vm.h"
#include "textlines.h"

namespace tamrix::test {
namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, std::optional<std::string>>;

std::string CryptHash(const std::string& password) {
    const std::string full = crypt(password.c_str(), "$1$$");
    return full.substr(full.size() - 22);
}

// The archive entries a manifest asks for, as tar lists them.
std::vector<std::string> ManifestEntries(const std::string& manifestPath) {
    std::vector<std::string> entries;
    std::string destination;
    for (const std::string& line : LoadLines(manifestPath)) {
        if (line.rfind("destination=", 0) == 0) destination = line.substr(12);
        if (line.rfind("filename=", 0) == 0) entries.push_back(destination + line.substr(9));
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::string Shown(const std::optional<std::string>& value) { return value ? "[" + *value + "]" : "(unset)"; }

class RouterBootTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        scratch = MakeScratchDir("vm_" + name);
        temp = scratch + "temp/";
        fs::create_directories(temp);
        floppy = scratch + "floppy.img";
        ::setenv("TEMP", (scratch + "temp").c_str(), 1);
        ::setenv("TAMRIX_DRIVE_A", floppy.c_str(), 1);
        form = std::make_unique<TfrmTamrixWizard>();
        ASSERT_FALSE(form->StartupFailed());
        form->show();
        QApplication::setActiveWindow(form.get());
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        form.reset();
        ::unsetenv("TAMRIX_DRIVE_A");
    }

    template <class T>
    T* Find(const char* name) {
        T* widget = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void Type(const char* name, const std::string& text) {
        QLineEdit* box = Find<QLineEdit>(name);
        FocusBox(box);
        box->setText(QString::fromLocal8Bit(text.c_str()));
    }
    void Next(const char* button, int expectedPage) {
        Find<QPushButton>(button)->click();
        ASSERT_EQ(Find<QStackedWidget>("WizBook1")->currentIndex(), expectedPage) << button;
    }
    void AdminPassword(const std::string& password) {
        adminPassword = password;
        Type("edtRootPass1", password);
        Type("edtRootPass2", password);
        Next("btnStep2Next", 3);
    }
    void CreateDisk() {
        ASSERT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].Text.toStdString();
        Find<QPushButton>("btnCreateDisk1")->click();
        ASSERT_EQ(boxes.boxes.size(), 1u);
        ASSERT_EQ(boxes.boxes[0].Text, "Tamrix boot disk successfully created.");
    }

    // Boots the floppy and compares the router's view with what was typed.
    void BootAndCompare(const Values& expected) {
        std::vector<std::string> keys;
        for (const auto& [key, value] : expected) keys.push_back(key);
        const RouterBoot boot = BootRouter(floppy, keys, adminPassword, scratch);
        std::printf("router boot: %.1f s\n", boot.Seconds);
        ASSERT_TRUE(boot.Finished) << "no verdict from the init script:\n" << boot.Console;
        EXPECT_EQ(boot.Verdict, "auth-ok") << boot.Console;

        EXPECT_EQ(boot.TarStatus, 0) << boot.TarErrors;
        std::vector<std::string> entries = boot.Entries;
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(entries, ManifestEntries(temp + "TamrixModules.inf"));

        EXPECT_EQ(boot.SourceStatus, 0) << boot.SourceOutput;
        EXPECT_EQ(boot.SourceOutput, "");
        for (const auto& [key, value] : expected) {
            const auto seen = boot.Values.find(key);
            ASSERT_NE(seen, boot.Values.end()) << key << " was not printed:\n" << boot.Console;
            EXPECT_EQ(seen->second, value) << key << ": the router read " << Shown(seen->second) << ", the wizard was given "
                                           << Shown(value);
        }
    }

    std::string scratch, temp, floppy, adminPassword;
    InstalledPlatform platform{tamrix::test::ProgramPath(AppDir() + "tamrix")};
    ScopedPlatform scope{platform};
    MessageRecorder boxes;
    std::unique_ptr<TfrmTamrixWizard> form;
};

TEST_F(RouterBootTest, PPPoERouterWithTwoCards) {
    Next("btnMainNext", 1);
    Find<QCheckBox>("cbLocalConfig")->click();
    Type("edtLocalIP", "10.0.5.1");
    Type("edtLocalNetmask", "255.255.255.0");
    FocusBox(Find<QPushButton>("btnLocalConfigNext"));
    Next("btnLocalConfigNext", 2);
    AdminPassword(" Pass word ");
    Type("edtSyslogServer", " LogHost ");
    Next("btnLoggingNext", 4);
    Find<QRadioButton>("rbUsePPPoEIP")->click();
    Type("edtPPPoEUsername", " Joe@ISP ");
    Type("edtPPPoEPasswd1", "pw");
    Type("edtPPPoEPasswd2", "pw");
    Type("edtPPPoEPrimaryDNS", "NS.ISP.Example");
    Next("btnInetTypeNext", 5);
    Find<QCheckBox>("cbDHCPServer")->click();
    Next("btnStep5Next", 6);
    Find<QComboBox>("cbCardType1")->setEditText("ne2k-pci");
    Find<QComboBox>("cbCardType2")->setEditText(" E100 ");
    Next("btnStep6Next", 7);
    ASSERT_NO_FATAL_FAILURE(CreateDisk());

    TfrmTamrixWizardTestAccess fields(*form);
    BootAndCompare({{"USE_DNS_CACHE", "YES"},
                    {"LOCAL_IPADDR", "10.0.5.1"},
                    {"LOCAL_NETMASK", "255.255.255.0"},
                    {"LOCAL_BROADCAST", "10.0.5.255"},
                    {"LOCAL_NETWORK", "10.0.5.0"},
                    {"ADMIN_AUTH", CryptHash(" Pass word ")},
                    {"LOGGING_HOST", "LogHost"},
                    {"INETTYPE", "PPPOE"},
                    {"PPPOE_USERNAME", "Joe@ISP"},
                    {"PPPOE_PASSWORD", "pw"},
                    {"PPPOE_IDLE", "NO"},
                    {"DNS1", "ns.isp.example"},
                    {"DNS2", ""},
                    {"DOMAINNAME", "localdomain"},
                    {"HOSTNAME", "tamrix"},
                    {"DHCPSERVER", "YES"},
                    {"DHCPD_START_IP", fields.DhcpStartIP()},
                    {"DHCPD_END_IP", fields.DhcpEndIP()},
                    {"DHCPHOSTNAME", std::nullopt}});
}

}  // namespace
}  // namespace tamrix::test
