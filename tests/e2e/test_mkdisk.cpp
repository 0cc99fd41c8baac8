// SPDX-License-Identifier: GPL-3.0-or-later
// tamrix-mkdisk as its users run it: the installed command on the real
// platform, its exit statuses, a whole build into a virtual floppy read back
// with mtools, and the same disk as the window builds from the answers the
// window saved.
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "files.h"
#include "hash/md5crypt.h"
#include "kernel_fixtures.h"
#include "qt/qtfiledialog.h"
#include "qt/wizard_window.h"
#include "runshell.h"
#include "text/textlines.h"

namespace tamrix::test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// The path is quoted here, so callers put the result at the start of a shell line and append
// arguments. AppDir() has to end in a slash for the plain concatenation to name the command.
std::string Mkdisk() { return Quote(AppDir() + "tamrix-mkdisk"); }

// The archive's entries as GNU tar lists them, without their dates.
std::string ArchiveListing(const std::string& archive) {
    // In tar's verbose listing fields 4 and 5 are date and time, which awk leaves out. Fields 7
    // and 8 are filled for a symbolic link, with the arrow and its target, and print as blanks
    // otherwise.
    return RunShell("tar -tvzf " + Quote(archive) + " --numeric-owner | awk '{print $1, $2, $3, $6, $7, $8}'").output;
}

// The answers file carries the hash with its crypt prefix, while ADMIN_AUTH in tamrix.cfg holds
// the bare result of MD5Crypt, as the whole build below compares it. This constant must stay above
// kPPPoEAnswers: constants in one source file are initialised in the order they are written.
const std::string kAuth = "$1$$" + MD5Crypt("secret");

// The driver is written E100 and the port 300 without a prefix on purpose: the dry run below
// expects them back as "e100 io=0x300". The ISP password in these answers is what sets off the
// warning about a file that others can read.
const std::string kPPPoEAnswers =
    "[lan]\nip = 10.0.5.1\nnetmask = 255.255.255.0\n"
    "[admin]\nauth = " +
    kAuth +
    "\n"
    "[internet]\ntype = pppoe\nusername = Joe@ISP\npassword = pw\ndns1 = 192.0.2.53\n"
    "[dhcp]\nserver = yes\n"
    "[cards]\nlocal_driver = ne2k-pci\ninternet_driver = E100\ninternet_io = 300\n";

class MkdiskTest : public ScratchTest {
protected:
    // A drive A: setting from the environment in which the tests are started must not reach the
    // command, which inherits this process's environment.
    void SetUp() override {
        UseScratch("mkdisk_");
        ::unsetenv("TAMRIX_DRIVE_A");
    }
    // The arguments go to the shell as they are, so a caller must quote a path that holds blanks
    // or other special characters. With /dev/null as standard input a command that reads it meets
    // end of file at once instead of waiting, and it sees no terminal there.
    Outcome Run(const std::string& args) { return RunShell(Mkdisk() + " " + args + " </dev/null"); }
};

// The version names the licence and the compression library as the system's
// package database knows it.
TEST_F(MkdiskTest, VersionNamesLicenceAndCompressionLibrary) {
    const Outcome version = Run("--version");
    EXPECT_EQ(version.status, 0);
    // pkg-config ends its answer with a newline. It has to go, because the line expected below
    // puts its own newline right behind the version.
    std::string libdeflate = RunShell("pkg-config --modversion libdeflate").output;
    while (!libdeflate.empty() && libdeflate.back() == '\n') libdeflate.pop_back();
    ASSERT_FALSE(libdeflate.empty());
    EXPECT_NE(version.output.find("License GPL-3.0-or-later"), std::string::npos) << version.output;
    // The newline at the end makes the whole version count: a report of 1.20 would not pass for an
    // expected 1.2.
    EXPECT_NE(version.output.find("Compression: libdeflate " + libdeflate + "\n"), std::string::npos) << version.output;
}

// Table of runs and their endings: 0 goes with help, version and a dry run, 1 with options or
// answers that cannot be used, 2 with a drive that cannot be written. Status 3, for a failed read
// back, has a test of its own.
TEST_F(MkdiskTest, ExitStatuses) {
    WriteFile(scratch + "good.ini", kPPPoEAnswers);
    WriteFile(scratch + "clear.ini", "[admin]\npassword = secret\n[cards]\nlocal_driver = e100\n");
    WriteFile(scratch + "unknown.ini", "[admin]\nauth = " + kAuth + "\n[cards]\nlocal_driver = tulip9\n");
    // Larger than any floppy: the image write refuses it, as the window's does.
    WriteFile(scratch + "big.img", std::string(4 << 20, '\0'));
    // Linux lets a folder be opened for reading, so the command cannot count on a failed open to
    // tell it from a file. The name ends like an answers file's, which leaves the kind of entry as
    // the reason to refuse it.
    fs::create_directories(scratch + "folder.ini");
    struct Case {
        std::string args;
        int status;
        std::string said;
    };
    // Some rows also fix which complaint wins: x.ini does not exist, yet the unknown option is
    // what gets reported. The last row fails because good.ini already has an auth line, so a
    // password on standard input would be a second one.
    const Case cases[] = {
        {"--help", 0, "Usage: tamrix-mkdisk --answers FILE"},
        {"--version", 0, "tamrix-mkdisk (Tamrix Disk Creator) 2.13.0\n"},
        {"", 1, "the answers file is missing: --answers FILE"},
        {"--answers", 1, "option --answers needs a value"},
        {"--frobnicate --answers x.ini", 1, "unknown option --frobnicate"},
        {"--answers " + scratch + "none.ini", 1, "cannot read " + scratch + "none.ini: No such file or directory"},
        {"--answers " + scratch + "folder.ini", 1, "not a regular file"},
        {"--answers " + scratch + "clear.ini", 1, "never stands in an answers file in clear"},
        {"--answers " + scratch + "unknown.ini", 1,
         "[cards] local_driver: The specified driver for network card 1 is not available"},
        {"--answers " + scratch + "good.ini --drive " + scratch + "big.img", 2,
         "tamrix-mkdisk: Failed to properly write disk image."},
        {"--answers " + scratch + "good.ini --drive " + scratch + "never.img --dry-run", 0, "== tamrix.cfg"},
        {"--answers " + scratch + "good.ini --admin-password-stdin", 1, "also given on standard input"},
    };
    // EXPECT and not ASSERT, so one failing row does not hide the rows after it. The arguments are
    // printed with a failure because the rows have no names.
    for (const Case& c : cases) {
        const Outcome outcome = Run(c.args);
        EXPECT_EQ(outcome.status, c.status) << c.args << "\n" << outcome.output;
        EXPECT_NE(outcome.output.find(c.said), std::string::npos) << c.args << "\n" << outcome.output;
    }
    // The dry run wrote nothing to drive A: and left no temporary folder behind.
    EXPECT_FALSE(fs::exists(scratch + "never.img"));
    // Checked after the whole table, so this also covers the runs that ended with status 1 or 2,
    // among them the build that failed at the image write.
    EXPECT_TRUE(fs::is_empty(temp));
}

// A floppy that reads back other bytes than were written ends with status 3
// and the sector named, never with the success line.
TEST_F(MkdiskTest, AFloppyThatReadsBackDifferentEndsWithStatusThree) {
    WriteFile(scratch + "good.ini", kPPPoEAnswers);
    // The assignments in front of the command hold for that one process, so the preloaded library
    // reaches neither the shell nor this test. The ASAN option is needed in a sanitizer build,
    // whose runtime otherwise stops the program when another library is loaded ahead of it.
    // TAMRIX_READBACK_SHIM must be a string literal, since it is joined to its neighbours at
    // compile time.
    const std::string floppy = scratch + "floppy.img";
    // Byte 70,000 lies in the 137th sector of 512 bytes.
    const Outcome outcome = RunShell("LD_PRELOAD=" TAMRIX_READBACK_SHIM
                                     " ASAN_OPTIONS=verify_asan_link_order=0"
                                     " TAMRIX_SHIM_TARGET=" +
                                     Quote(floppy) + " TAMRIX_SHIM_FLIP=70000 " + Mkdisk() + " --answers " + scratch +
                                     "good.ini --quiet --drive " + floppy + " </dev/null");
    EXPECT_EQ(outcome.status, 3) << outcome.output;
    // 70,000 / 512 is 136 with 368 left over, so the byte is in sector 136 counted from zero. The
    // message counts from one, hence 137. The total is 1,474,560 / 512 = 2880.
    EXPECT_NE(outcome.output.find("Verification failed: sector 137 of 2880 on the floppy reads back different from "
                                  "the image."),
              std::string::npos)
        << outcome.output;
    EXPECT_EQ(outcome.output.find("successfully created"), std::string::npos) << outcome.output;
}

// A floppy image mounted through a loop device of the test's own; the
// guard detaches exactly what it attached, also when the test fails.
class MountedImage {
public:
    // The steps build on each other, and the first that fails ends the constructor without an
    // exception. What was reached is recorded in FDevice and FMounted, from which the destructor
    // knows what to undo. The caller has to ask Mounted() before using the folder.
    explicit MountedImage(const std::string& image, const std::string& mountPoint) : FMountPoint(mountPoint) {
        // ext2: the kernels this runs on need not have vfat, and any file system in use must be refused.
        if (RunShell("truncate -s 1474560 " + Quote(image) + " && mkfs.ext2 -q -F " + Quote(image)).status != 0) return;
        const Outcome loop = RunShell("losetup --find --show " + Quote(image));
        if (loop.status != 0) return;
        // losetup prints the device it chose and a newline, which is cut off. The name is stored
        // before the next step, so the device is detached even if blockdev or mount fails.
        FDevice = loop.output.substr(0, loop.output.find('\n'));
        // A device keeps the read-only flag an earlier user left on it; this one is writable.
        if (RunShell("blockdev --setrw " + Quote(FDevice)).status != 0) return;
        fs::create_directories(mountPoint);
        FMounted = RunShell("mount " + Quote(FDevice) + " " + Quote(mountPoint)).status == 0;
    }
    // Unmounting comes first because the mounted file system still holds the loop device. A device
    // that was never attached or mounted is skipped.
    ~MountedImage() {
        if (FMounted) RunShell("umount " + Quote(FMountPoint));
        if (!FDevice.empty()) RunShell("losetup -d " + Quote(FDevice));
    }
    // If this is false the mount point is at best a plain folder: a file written there would not
    // be on the image, and the command would have no reason to refuse the drive.
    bool Mounted() const { return FMounted; }

private:
    std::string FMountPoint;
    // Empty as long as no loop device is attached.
    std::string FDevice;
    bool FMounted = false;
};

TEST_F(MkdiskTest, AMountedDriveIsRefusedAsTheWindowRefusesIt) {
    WriteFile(scratch + "router.ini", kPPPoEAnswers);
    const std::string image = scratch + "mounted.img";
    MountedImage mounted(image, scratch + "mnt");
    ASSERT_TRUE(mounted.Mounted());
    WriteFile(scratch + "mnt/keep.txt", "a file system in use");
    // The drive named is the image file, neither the device nor the mount point. The command has
    // to find its way from the file to the loop device and from there to the mount.
    const Outcome outcome = Run("--answers " + scratch + "router.ini --quiet --drive " + image);
    EXPECT_EQ(outcome.status, 2) << outcome.output;
    EXPECT_NE(outcome.output.find("tamrix-mkdisk: Failed to properly write disk image."), std::string::npos)
        << outcome.output;
    // losetup took whichever device was free, so the number after /dev/loop is left open.
    EXPECT_NE(outcome.output.find("tamrix-mkdisk: " + image + " is attached to /dev/loop"), std::string::npos)
        << outcome.output;
    EXPECT_NE(outcome.output.find(", which is mounted at " + scratch + "mnt.\n"), std::string::npos) << outcome.output;
    // Read through the mount, which is still there: the refused run left the file system in use
    // usable and its file as it was.
    EXPECT_EQ(ReadAll(scratch + "mnt/keep.txt"), "a file system in use");
}

// The window's sentence, then on a line of its own why; the target stays as
// it was, and a new one that could not be written whole goes again.
TEST_F(MkdiskTest, DriveErrorsGiveTheSentenceThenTheReason) {
    WriteFile(scratch + "router.ini", kPPPoEAnswers);
    fs::create_directories(scratch + "folder");
    UsePrivateMountNamespace();
    fs::create_directories(scratch + "full");
    // 512k is 524,288 bytes, well short of the 1,474,560 of a floppy image. Creating the file can
    // therefore succeed and the space run out during the write, which is how a half-written new
    // file could be left behind.
    Mount small("tmpfs", scratch + "full", "tmpfs", "size=512k");
    // 10 << 20 is 10,485,760 bytes, above the largest floppy size of 2,949,120. 2,000,000 is below
    // that limit but matches none of the three floppy sizes, so the two files reach different
    // messages.
    const std::string large = std::string(10 << 20, 'L'), odd = std::string(2000000, 'O');
    WriteFile(scratch + "large.img", large);
    WriteFile(scratch + "odd.img", odd);
    // A proper floppy size, so the size check has nothing to object to and the open file is the
    // reason left.
    WriteFile(scratch + "held.img", std::string(1474560, 'H'));
    // The process name set by prctl is what the message is expected to show. The kernel keeps 15
    // characters of it, and "tamrix-holder" has 13. The descriptor is deliberately not kept or
    // closed: it stays open as long as the child lives, and that is what makes the file in use.
    HeldByChild holder([this] {
        ::prctl(PR_SET_NAME, "tamrix-holder");
        return ::open((scratch + "held.img").c_str(), O_RDONLY) >= 0;
    });
    // Without a child that has opened the file, the held.img row would test nothing.
    ASSERT_TRUE(holder.Ready());
    // The first sentence is the same in each row, so a row gives the target and the second line
    // alone.
    const struct {
        std::string target;
        std::string reason;
    } cases[] = {
        {scratch + "missing/floppy.img", "The folder " + scratch + "missing does not exist."},
        {scratch + "folder", scratch + "folder is a folder, not a floppy drive or an image file."},
        {"/dev/null", "/dev/null is a character device, not a floppy drive or an image file."},
        {scratch + "large.img",
         scratch + "large.img is larger than a floppy disk (10,485,760 bytes): it is no floppy image."},
        {scratch + "odd.img",
         scratch + "odd.img is not a floppy image: it holds 2,000,000 bytes, while a floppy image holds 737,280, "
                   "1,474,560 or 2,949,120 bytes. Choose a new file, an empty one or a floppy image."},
        {scratch + "held.img", scratch + "held.img is in use by another program: tamrix-holder (process " +
                                   std::to_string(holder.Pid()) + ")."},
        {scratch + "full/floppy.img", "The file system that holds " + scratch + "full/floppy.img is full."},
    };
    for (const auto& c : cases) {
        const Outcome outcome = Run("--answers " + scratch + "router.ini --quiet --drive " + Quote(c.target));
        EXPECT_EQ(outcome.status, 2) << outcome.output;
        // Both lines are searched for as one string, which proves that the reason follows the
        // sentence directly and fills a line of its own.
        EXPECT_NE(outcome.output.find("tamrix-mkdisk: Failed to properly write disk image. Make sure the floppy is not "
                                      "in use and contains a blank floppy disk, then try again.\ntamrix-mkdisk: " +
                                      c.reason + "\n"),
                  std::string::npos)
            << c.target << "\n"
            << outcome.output;
    }
    // The command reports a missing folder and does not create it.
    EXPECT_FALSE(fs::exists(scratch + "missing"));
    EXPECT_FALSE(fs::exists(scratch + "full/floppy.img"));
    EXPECT_EQ(ReadAll(scratch + "large.img"), large);
    EXPECT_EQ(ReadAll(scratch + "odd.img"), odd);
}

// A backslash in the folder's name would lead the files into another folder.
TEST_F(MkdiskTest, TemporaryFolderWithABackslashIsRefusedByName) {
    WriteFile(scratch + "good.ini", kPPPoEAnswers);
    // The doubled backslash is C++ spelling; the folder's name is a\b, which Linux takes as one
    // ordinary name.
    const std::string folder = scratch + "a\\b";
    fs::create_directories(folder);
    // This is where the files would land if the backslash were read as a separator. The folder has
    // to exist for the check at the end to catch such files.
    fs::create_directories(scratch + "a/b");
    ::setenv("TEMP", folder.c_str(), 1);
    // The command gets the folder through TEMP, which it inherits from this process.
    const Outcome outcome = Run("--answers " + scratch + "good.ini --drive " + scratch + "never.img");
    // Status 2 and not 1: the answers are in order, and it is the disk that cannot be made.
    EXPECT_EQ(outcome.status, 2) << outcome.output;
    EXPECT_NE(outcome.output.find("The temporary folder \"" + folder + "\" has a backslash in its name"),
              std::string::npos)
        << outcome.output;
    EXPECT_FALSE(fs::exists(scratch + "never.img"));
    EXPECT_TRUE(fs::is_empty(scratch + "a/b"));
}

// --keep-temp never writes into a folder that is there already: the user's
// files of the build's names stay as they were, and the run's files go into
// a new folder inside it, which the command names. A relative name is taken
// from where the command starts, as every other file name it takes.
TEST_F(MkdiskTest, KeptTemporaryFilesNeverReplaceTheUsersOwn) {
    WriteFile(scratch + "router.ini", kPPPoEAnswers);
    fs::create_directories(scratch + "work");
    // The shell changes folder first, so a relative name given to --keep-temp starts at work. The
    // string ends with that option and a blank, and each run below appends the folder's name.
    const std::string inWork = "cd " + Quote(scratch + "work") + " && " + Mkdisk() + " --answers " +
                               Quote(scratch + "router.ini") + " --dry-run --quiet --keep-temp ";
    const Outcome relative = RunShell(inWork + "kt </dev/null");
    ASSERT_EQ(relative.status, 0) << relative.output;
    // kt does not exist yet, so it becomes the folder itself, with no numbered one inside. The
    // message gives the absolute path although the option was relative.
    EXPECT_NE(relative.output.find("the temporary files are kept in " + scratch + "work/kt\n"), std::string::npos)
        << relative.output;
    EXPECT_NE(ReadAll(scratch + "work/kt/tamrix.cfg").find("PPPOE_USERNAME="), std::string::npos);
    EXPECT_TRUE(fs::exists(scratch + "work/kt/modules.tgz"));

    // The closing slash lets file names be appended directly, both here and in the expected
    // messages.
    const std::string mine = scratch + "work/mine/";
    fs::create_directories(mine);
    const char* const names[] = {"modules",           "packages",    "tamrix.cfg",      "modules.tgz",
                                 "TamrixModules.inf", "modules.tar", "modules.tgz.tmp1"};
    // Each file holds its own name in its text, so a swapped file would be noticed as well as an
    // overwritten one.
    for (const char* name : names) WriteFile(mine + name, std::string("the user's own ") + name);
    const Outcome kept = RunShell(inWork + "mine </dev/null");
    ASSERT_EQ(kept.status, 0) << kept.output;
    // This must come before the check of the new folder means anything: the run succeeded, and yet
    // not one of the seven files changed.
    for (const char* name : names) EXPECT_EQ(ReadAll(mine + name), std::string("the user's own ") + name) << name;
    EXPECT_NE(kept.output.find("the temporary files are kept in " + mine + "tamrix-kept-1\n"), std::string::npos)
        << kept.output;
    EXPECT_NE(ReadAll(mine + "tamrix-kept-1/tamrix.cfg").find("PPPOE_USERNAME="), std::string::npos);
    // The next run into the same folder gets a folder of its own again.
    const Outcome again = RunShell(inWork + Quote(mine) + " </dev/null");
    ASSERT_EQ(again.status, 0) << again.output;
    // The number moves on to 2 because tamrix-kept-1 is there from the run before. The folder was
    // now given absolute and with a closing slash, and the message still shows a single slash.
    EXPECT_NE(again.output.find("kept in " + mine + "tamrix-kept-2\n"), std::string::npos) << again.output;
}

TEST_F(MkdiskTest, DryRunShowsTheFilesWithoutTheISPPassword) {
    // Mode 0644 lets group and others read the file, which is the condition for the warning below.
    WriteFile(scratch + "router.ini", kPPPoEAnswers, 0644);
    const Outcome outcome = Run("--answers " + scratch + "router.ini --dry-run --quiet");
    ASSERT_EQ(outcome.status, 0) << outcome.output;
    // Readable by others while it holds an ISP password: a warning, as ssh gives for keys.
    EXPECT_NE(outcome.output.find("warning: " + scratch + "router.ini holds an ISP password"), std::string::npos);
    EXPECT_NE(outcome.output.find("; chmod 600 " + scratch + "router.ini\n"), std::string::npos) << outcome.output;
    // Someone else's file, as the installed example is: copy it first, since its permissions are not the user's.
    ASSERT_EQ(::chown((scratch + "router.ini").c_str(), 65534, 65534), 0);
    // The file now belongs to user 65534, so chmod would be the wrong advice for an ordinary user.
    // Giving a file away needs root, and root can still read it for this second run.
    const Outcome foreign = Run("--answers " + scratch + "router.ini --dry-run --quiet");
    EXPECT_NE(
        foreign.output.find("holds an ISP password and can be read by group or others; it is not yours to change, "
                            "so copy it to a file of your own first: install -m 600 " +
                            scratch + "router.ini router.ini\n"),
        std::string::npos)
        << foreign.output;
    EXPECT_EQ(foreign.output.find("chmod"), std::string::npos) << foreign.output;
    for (const char* shown :
         {"LOCAL_IPADDR=10.0.5.1", "PPPOE_PASSWORD=********", "DHCPD_START_IP=10.0.5.65", "== modules\n",
          "e100 io=0x300", "lib/modules/ne2k-pci.o", "etc/modules", "== space\nFloppy space: ", " KB used\n"})
        EXPECT_NE(outcome.output.find(shown), std::string::npos) << shown << "\n" << outcome.output;
    // Searched for with its key, since the two letters alone could turn up anywhere in the
    // listing.
    EXPECT_EQ(outcome.output.find("PPPOE_PASSWORD=pw"), std::string::npos);
}

TEST_F(MkdiskTest, WholeBuildIntoAVirtualFloppyWithThePasswordFromStandardInput) {
    // The admin section is empty because the password comes by the pipe. No [lan] or [dhcp]
    // section is given, so the config compared below also fixes the defaults.
    WriteFile(scratch + "router.ini",
              "[admin]\n[internet]\ntype = static\nip = 203.0.113.57\nnetmask = 255.255.255.0\n"
              "gateway = 203.0.113.1\ndns1 = 192.0.2.53\n[cards]\nlocal_driver = e100\ninternet_driver = e100\n"
              "internet_irq = 11\n");
    const std::string floppy = scratch + "floppy.img";
    // Run() is no use here because it ties standard input to /dev/null. The status of a pipeline
    // is that of its last command, so it is the builder's and not printf's.
    const Outcome outcome = RunShell("printf ' pass word\\n' | " + Mkdisk() + " --answers " + scratch +
                                     "router.ini --admin-password-stdin --drive " + Quote(floppy));
    ASSERT_EQ(outcome.status, 0) << outcome.output;
    // Not a terminal: one line per stage, no progress line.
    EXPECT_NE(outcome.output.find("image: ok\n"), std::string::npos) << outcome.output;
    EXPECT_EQ(outcome.output.find('\r'), std::string::npos);
    EXPECT_NE(outcome.output.find("Tamrix boot disk successfully created."), std::string::npos);
    // A static line has no ISP password, so the warning about a readable answers file has no
    // cause.
    EXPECT_EQ(outcome.output.find("warning"), std::string::npos) << outcome.output;

    // With -n fsck.fat checks without repairing, and it returns 0 when it finds no errors.
    EXPECT_EQ(RunShell("fsck.fat -n " + Quote(floppy)).status, 0);
    // The space figure after the build is the measure, as mtools finds the disk written.
    const Outcome listing = RunShell(Mtools("mdir", floppy) + " -/ ::");
    ASSERT_EQ(listing.status, 0) << listing.output;
    std::string digits;
    // Takes the text between the last line break before " bytes free" and those words. mtools
    // groups the digits with blanks, so "1 213 440 bytes free" has to become 1213440 before it can
    // be read as a number.
    for (char c : listing.output.substr(0, listing.output.find(" bytes free"))
                      .substr(listing.output.rfind('\n', listing.output.find(" bytes free")) + 1))
        if (c >= '0' && c <= '9') digits += c;
    constexpr std::uint64_t kDataBytes = 2847 * 512;  // the data clusters of a 1.44 MB floppy
    // Rounded up to whole KB, as clusters of 512 bytes can leave a half. With 1,213,440 bytes
    // free, 1,457,664 - 1,213,440 = 244,224 bytes are used, which is 238.5 KB and counts as 239.
    const std::uint64_t usedKB = (kDataBytes - std::stoull(digits) + 1023) / 1024;
    EXPECT_NE(outcome.output.find("Floppy space: " + std::to_string(usedKB) + " KB of 1423 KB used\n"),
              std::string::npos)
        << outcome.output << listing.output;
    const Outcome config = RunShell(Mtools("mtype", floppy) + " ::/config/tamrix.cfg");
    ASSERT_EQ(config.status, 0) << config.output;
    // The whole file is compared, so an extra, missing or moved line fails as well. The hash shows
    // that the blank before "pass" belongs to the password and the newline after it does not. DNS2
    // stays in the file with nothing behind it.
    EXPECT_EQ(
        SplitLines(config.output),
        (Lines{"USE_DNS_CACHE=YES", "LOCAL_IPADDR=192.168.0.1", "LOCAL_NETMASK=255.255.255.0",
               "LOCAL_BROADCAST=192.168.0.255", "LOCAL_NETWORK=192.168.0.0", "ADMIN_AUTH=" + MD5Crypt(" pass word"),
               "INETTYPE=ETHERNET_STATIC", "IPADDR=203.0.113.57", "NETMASK=255.255.255.0", "DNS1=192.0.2.53",
               "DNS2=", "DOMAINNAME=localdomain", "HOSTNAME=tamrix", "GATEWAY=203.0.113.1", "DHCPSERVER=NO"}));
    const Outcome copied = RunShell(Mtools("mcopy", floppy) + " ::/modules.tgz " + Quote(scratch + "modules.tgz"));
    ASSERT_EQ(copied.status, 0) << copied.output;
    const Outcome modules = RunShell("tar -xzOf " + Quote(scratch + "modules.tgz") + " etc/modules");
    ASSERT_EQ(modules.status, 0) << modules.output;
    // Both cards use e100, so the driver is loaded once with one value per card. The local card
    // has no IRQ in the answers and gets 0x0; the second value is the internet card's 11.
    EXPECT_EQ(SplitLines(modules.output).back(), "e100 irq=0x0,11");
    // mdir returns 1 when it finds no such file.
    EXPECT_EQ(RunShell(Mtools("mdir", floppy) + " -b ::/packages").status, 1) << "no package list without PPP";
    EXPECT_TRUE(fs::is_empty(temp));
}

TEST_F(MkdiskTest, OnATerminalTheImageWriteShowsItsProgress) {
    WriteFile(scratch + "router.ini", kPPPoEAnswers);
    // Quoted again below, so that the whole line is the one argument of script -c. There -q drops
    // script's own messages, -e passes on the command's exit status, and /dev/null takes the
    // recording.
    const std::string run = Mkdisk() + " --answers " + scratch + "router.ini --drive " + scratch + "floppy.img";
    // script(1) gives the command a terminal of its own.
    const Outcome terminal = RunShell("script -qec " + Quote(run) + " /dev/null");
    ASSERT_EQ(terminal.status, 0) << terminal.output;
    EXPECT_NE(terminal.output.find("\rimage: 100 %, "), std::string::npos) << terminal.output;
    EXPECT_NE(terminal.output.find("KB/s"), std::string::npos);
    // As the terminal shows it: each line written over the one before leaves nothing of it behind.
    std::istringstream lines(terminal.output);
    // Replays one line as a terminal would draw it. If "image: ok" were written over "image: 100
    // %" without blanks to clear the rest, the screen would show "image: ok0 %", and the
    // comparison at the end would fail.
    for (std::string line; std::getline(lines, line);) {
        std::string shown;
        std::size_t column = 0;
        for (const char c : line) {
            // A carriage return moves the cursor and erases nothing. The terminal also puts one
            // before each newline; nothing follows it on that line, so it does no harm here.
            if (c == '\r') {
                column = 0;
                continue;
            }
            // The column never gets past the end of the text: it starts at 0 and moves one step
            // per character, and at the end the character is appended.
            if (column < shown.size())
                shown[column] = c;
            else
                shown += c;
            ++column;
        }
        // Blanks used to cover an older line cannot be seen, so they do not count. For a line of
        // nothing but blanks the search gives npos, npos + 1 is 0, and the whole line goes.
        shown.erase(shown.find_last_not_of(' ') + 1);
        // rfind with position 0 asks whether the line starts with the text.
        if (shown.rfind("image: ", 0) == 0 || shown.rfind("verify-image: ", 0) == 0) {
            EXPECT_TRUE(shown == "image: ok" || shown == "verify-image: ok") << shown;
        }
    }
    // --quiet takes away the running rate even on a terminal, but the closing line of the stage
    // stays.
    const Outcome quiet = RunShell("script -qec " + Quote(run + " --quiet") + " /dev/null");
    ASSERT_EQ(quiet.status, 0) << quiet.output;
    EXPECT_EQ(quiet.output.find("KB/s"), std::string::npos) << quiet.output;
    EXPECT_NE(quiet.output.find("image: ok"), std::string::npos) << quiet.output;
}

TEST_F(MkdiskTest, OnATerminalTheAdminPasswordIsAskedTwice) {
    WriteFile(scratch + "router.ini", "[cards]\nlocal_driver = e100\ninternet_driver = e100\n");
    const std::string run = Mkdisk() + " --answers " + scratch + "router.ini --admin-password-stdin --dry-run --quiet";
    // script hands its piped input on to the terminal it makes, so the two lines arrive as if
    // typed at the two prompts.
    const Outcome differ = RunShell("printf 'one\\ntwo\\n' | script -qec " + Quote(run) + " /dev/null");
    EXPECT_EQ(differ.status, 1) << differ.output;
    EXPECT_NE(differ.output.find("Admin password: "), std::string::npos) << differ.output;
    EXPECT_NE(differ.output.find("--admin-password-stdin: The supplied passwords do not match."), std::string::npos)
        << differ.output;
    const Outcome same = RunShell("printf 'one\\none\\n' | script -qec " + Quote(run) + " /dev/null");
    EXPECT_EQ(same.status, 0) << same.output;
    // Shown by the dry run: the password typed twice has gone into the config as its hash.
    EXPECT_NE(same.output.find("ADMIN_AUTH=" + MD5Crypt("one")), std::string::npos) << same.output;
}

// An installation of the test's own: the real one's folders copied and its
// programs linked, so that a build that wrongly writes into it spoils only
// this copy.
struct CopiedInstallation {
    // The member folder is set by its own initialiser and so is ready here, though it is declared
    // further down. Folders are copied with their contents. A hard link can fail, for instance
    // when the scratch folder is on another file system; the error code form then reports it
    // without an exception and the file is copied instead.
    CopiedInstallation() {
        for (const fs::directory_entry& entry : fs::directory_iterator(AppDir())) {
            const fs::path to = fs::path(folder) / entry.path().filename();
            std::error_code linked;
            if (entry.is_directory())
                fs::copy(entry.path(), to, fs::copy_options::recursive);
            else if (fs::create_hard_link(entry.path(), to, linked); linked)
                fs::copy_file(entry.path(), to);
        }
    }
    // The name of the running test keeps the folders of different tests apart. It is available
    // because googletest has made the test current before it constructs the fixture. Later code
    // relies on the slash at the end.
    const std::string folder =
        MakeScratchDir(std::string("installation_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

// The order of the bases matters: they are constructed from left to right, so the installation is
// complete before WizardWindow is given the path of the program in it.
class OwnInstallationTest : public MkdiskTest, protected CopiedInstallation, protected WizardWindow {
protected:
    OwnInstallationTest() : WizardWindow(folder + "tamrix") {}
    void TearDown() override { CloseForm(); }
};

// The base image, any other file of the installation, a link to one and a
// loop device on the base image are refused as drive A: by both faces, and
// nothing is written into the installation.
TEST_F(OwnInstallationTest, TheInstallationsOwnFilesAreNeverDriveA) {
    const std::string base = folder + "images/tamrix.img";
    // Read before the first run and compared after the last, so it covers the command and the
    // window together.
    const std::string original = ReadAll(base);
    // It has the size of a floppy image, so its place in the installation is the one reason left
    // to refuse it.
    WriteFile(folder + "images/spare.img", std::string(1474560, 'S'));
    // Neither name lies in the installation. A hard link can be recognised by the file it shares
    // and not by its path, a symbolic link by following it. create_hard_link throws if the two
    // folders are on different file systems.
    fs::create_hard_link(base, scratch + "linked.img");
    fs::create_symlink(base, scratch + "symlink.img");
    LoopDevice loop(base);
    WriteFile(scratch + "router.ini", kPPPoEAnswers);
    // The message names the folder without its closing slash, which is cut off here.
    const std::string own = "one of this program's own files (in " + folder.substr(0, folder.size() - 1) +
                            "), from which every floppy is made. Choose a floppy drive, or an image file outside "
                            "that folder.";
    // The wording follows the case: "is" for a file that exists, "would be" for one that would be
    // created, "stands on" for the loop device.
    const struct {
        std::string target;
        std::string reason;
    } cases[] = {
        {base, base + " is " + own},
        {folder + "images/spare.img", folder + "images/spare.img is " + own},
        {scratch + "linked.img", scratch + "linked.img is " + own},
        {scratch + "symlink.img", scratch + "symlink.img is " + own},
        {folder + "images/new.img", folder + "images/new.img would be " + own},
        {loop.Path(), loop.Path() + " stands on " + own},
    };
    // The copied command and not Mkdisk(): the one started has to belong to the installation whose
    // files are named as targets.
    const std::string mkdisk = Quote(folder + "tamrix-mkdisk");
    for (const auto& c : cases) {
        const Outcome outcome = RunShell(mkdisk + " --answers " + scratch + "router.ini --quiet --drive " +
                                         Quote(c.target) + " </dev/null");
        EXPECT_EQ(outcome.status, 2) << outcome.output;
        EXPECT_NE(outcome.output.find("tamrix-mkdisk: Failed to properly write disk image."), std::string::npos)
            << outcome.output;
        // The newline in front proves that the reason starts a line of its own.
        EXPECT_NE(outcome.output.find("\ntamrix-mkdisk: " + c.reason + "\n"), std::string::npos) << outcome.output;
    }
    EXPECT_FALSE(fs::exists(folder + "images/new.img"));

    // The window, started from the same installation with the base image as drive A:.
    OpenForm(base);
    Next("btnMainNext", 1);
    Next("btnLocalConfigNext", 2);
    Type("edtRootPass1", "secret");
    Type("edtRootPass2", "secret");
    Next("btnStep2Next", 3);
    Next("btnLoggingNext", 4);
    Next("btnInetTypeNext", 5);
    Next("btnStep5Next", 6);
    Find<QComboBox>("cbCardType1")->setEditText("e100");
    Find<QComboBox>("cbCardType2")->setEditText("e100");
    Next("btnStep6Next", 7);
    // Boxes shown on the way here are dropped, so the one counted next comes from the click on the
    // build button.
    boxes.boxes.clear();
    Find<QPushButton>("btnCreateDisk1")->click();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].Text.toStdString(),
              "Failed to properly write disk image. Make sure the floppy is not in use and contains a blank floppy "
              "disk, then try again.");
    // The window keeps the sentence in the box and puts the reason into its details, where the
    // command prints a second line.
    EXPECT_EQ(boxes.boxes[0].Details.toStdString(), base + " is " + own);
    // Compared inside EXPECT_TRUE, so a mismatch does not print two whole disk images.
    EXPECT_TRUE(ReadAll(base) == original);
}

// The window builds a disk and saves its answers; the command builds from
// that file, and both disks carry the same files.
class SavedAnswersTest : public MkdiskTest, protected WizardWindow {
protected:
    void SetUp() override {
        MkdiskTest::SetUp();
        // A home of the test's own: the dialogs start in its documents folder.
        const char* home = std::getenv("HOME");
        // getenv gives a null pointer when HOME is not set, and a std::string must not be made
        // from one.
        previousHome = home ? home : "";
        fs::create_directories(scratch + "home/Documents");
        ::setenv("HOME", (scratch + "home").c_str(), 1);
        // Opened last, when HOME already points into the scratch folder and the Documents folder
        // exists.
        OpenForm(scratch + "window.img");
    }
    void TearDown() override {
        // The window goes first, while the handlers its dialogs use are still those of the test.
        CloseForm();
        SetSaveFileHandler(previousSaveHandler);
        SetOpenFileHandler(previousOpenHandler);
        ::setenv("HOME", previousHome.c_str(), 1);
    }
    // The file the next save dialog answers with, and what it was asked.
    void SaveTo(const std::string& path) {
        // The path is captured by value because the handler is called long after SaveTo has
        // returned. It also holds this fixture, which is why TearDown must put the previous
        // handler back before the fixture is gone. An empty path stands for a cancelled dialog.
        SetSaveFileHandler([this, path](const FileRequest& request) {
            saveRequests.push_back(request);
            return QString::fromStdString(path);
        });
    }
    void OpenFrom(const std::string& path) {
        SetOpenFileHandler([path](const FileRequest&) { return QString::fromStdString(path); });
    }

    std::string previousHome;
    // Setting a handler returns the one it replaces. Both initialisers therefore clear the handler
    // and keep the old one for TearDown in a single step.
    FileHandler previousSaveHandler = SetSaveFileHandler({});
    FileHandler previousOpenHandler = SetOpenFileHandler({});
    std::vector<FileRequest> saveRequests;
};

// Three disks from one set of answers: built by the window, by the command from the saved file,
// and by a second window that loaded that file. The values are chosen to be easily damaged on the
// way, with blanks at the ends, an apostrophe and mixed case.
TEST_F(SavedAnswersTest, CommandRebuildsTheDiskTheWindowBuilt) {
    Next("btnMainNext", 1);
    Find<QCheckBox>("cbLocalConfig")->click();
    Type("edtLocalIP", "10.0.5.1");
    Type("edtLocalNetmask", "255.255.255.128");
    FocusBox(Find<QPushButton>("btnLocalConfigNext"));
    Next("btnLocalConfigNext", 2);
    // The blanks at both ends belong to the password; the hash in the saved file is checked
    // against the text with them.
    Type("edtRootPass1", " Pass word ");
    Type("edtRootPass2", " Pass word ");
    Next("btnStep2Next", 3);
    Type("edtSyslogServer", " LogHost ");
    Next("btnLoggingNext", 4);
    Find<QRadioButton>("rbUsePPPDialup")->click();
    Type("edtPPPUserName", " dialer ");
    Type("edtPPPPhoneNum", "555 0100");
    Type("edtPPPPassword", "it's");
    Type("edtPPPPassConfirm", "it's");
    QComboBox* port = Find<QComboBox>("cbPPPModemPort");
    port->setCurrentIndex(2);
    // Qt emits activated when a user picks an entry but not when the index is set by code, so it
    // is sent by hand.
    emit port->activated(2);
    // The click turns dialling on demand off, which the config at the end confirms with
    // PPP_DEMANDDIAL=NO.
    Find<QCheckBox>("cbPPPDialOnDemand")->click();
    Type("edtPPPPrimaryDNS", "192.0.2.53");
    Next("btnInetTypeNext", 5);
    Find<QCheckBox>("cbDHCPServer")->click();
    Type("edtDHCPPoolSize", "40");
    FocusBox(Find<QPushButton>("btnStep5Next"));
    Next("btnStep5Next", 6);
    Find<QComboBox>("cbCardType1")->setEditText("ne2k-pci");
    Type("edtCardAddr1", "300");
    Type("edtCardIRQ1", "10");
    Next("btnStep6Next", 7);
    // Saved before the build, the settings are the ones the build then takes.
    const std::string before = scratch + "before.ini";
    SaveTo(before);
    Find<QPushButton>("btnBuildDiskSaveSettings")->click();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].Icon, QMessageBox::Information);
    EXPECT_TRUE(boxes.boxes[0].Text.contains(QString::fromStdString("\"" + before + "\"")))
        << boxes.boxes[0].Text.toStdString();
    ASSERT_EQ(saveRequests.size(), 1u);
    EXPECT_EQ(saveRequests[0].Suggested.toStdString(), scratch + "home/Documents/router.ini");
    boxes.boxes.clear();
    Find<QPushButton>("btnCreateDisk1")->click();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    ASSERT_EQ(boxes.boxes[0].Text, "Tamrix boot disk successfully created.");
    boxes.boxes.clear();
    Next("btnBuildDiskNext", 8);

    // The window's files, kept before its folder goes.
    const std::string windowRun = RunFolder();
    const std::string windowFiles = scratch + "window/";
    fs::create_directories(windowFiles);
    for (const char* file : {"tamrix.cfg", "modules", "TamrixModules.inf", "modules.tgz", "packages"})
        fs::copy_file(windowRun + file, windowFiles + file);

    const std::string saved = scratch + "saved.ini";
    // The save has to replace a file that is already there, contents and all; its permissions are
    // checked below.
    WriteFile(saved, "an older file");
    SaveTo(saved);
    QPushButton* save = Find<QPushButton>("btnSaveSettings");
    save->click();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].Icon, QMessageBox::Information) << boxes.boxes[0].Text.toStdString();

    struct stat info {};
    ASSERT_EQ(::stat(saved.c_str(), &info), 0);
    // The mask drops the bits for the kind of file. What remains must be read and write for the
    // owner alone, since the file holds the password for the dial-up account.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const std::string text = ReadAll(saved);
    EXPECT_NE(text.find("auth = $1$$" + MD5Crypt(" Pass word ")), std::string::npos) << text;
    EXPECT_EQ(text.find("Pass word"), std::string::npos) << text;
    // No half-finished file may be left beside the saved one.
    EXPECT_FALSE(fs::exists(saved + ".part"));
    // Building the disk changed none of the settings: the file saved before it and this one are
    // the same.
    EXPECT_EQ(ReadAll(before), text);

    // A folder that does not exist: the box says so and nothing is written; a cancelled dialog saves nothing.
    SaveTo(scratch + "none/router.ini");
    // The box list is not cleared here, so the box from the save before is still number 0 and the
    // warning is number 1.
    save->click();
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].Icon, QMessageBox::Warning);
    EXPECT_TRUE(boxes.boxes[1].Text.startsWith("Cannot create file")) << boxes.boxes[1].Text.toStdString();
    // An empty name is how a cancelled dialog answers. The count of boxes stays at 2, so not even
    // a message follows.
    SaveTo("");
    save->click();
    EXPECT_EQ(boxes.boxes.size(), 2u);
    EXPECT_FALSE(fs::exists(scratch + "none"));

    const std::string commandFloppy = scratch + "command.img";
    const std::string kept = scratch + "kept/";
    // The folder kept does not exist yet, so the files go straight into it and not into a numbered
    // folder inside.
    const Outcome outcome = Run("--answers " + saved + " --drive " + commandFloppy + " --keep-temp " + kept);
    ASSERT_EQ(outcome.status, 0) << outcome.output << "\n" << text;

    // modules.tgz is left out because an archive also records dates, which differ between two
    // builds. It is compared below by its listing.
    for (const char* file : {"tamrix.cfg", "modules", "packages"})
        EXPECT_EQ(ReadAll(kept + file), ReadAll(windowFiles + file)) << file;
    // The manifest names the folder of the module list, the only difference.
    auto programForm = [](std::string path) {
        std::replace(path.begin(), path.end(), '/', '\\');
        return path;
    };
    // The manifest writes paths with backslashes, so both folder names are converted before the
    // search. The conversion swaps single characters, which is why the length of windowRun also
    // fits the converted form. Each pass removes one occurrence, and the loop ends because the
    // name put in does not contain the one searched for.
    std::string windowManifest = ReadAll(windowFiles + "TamrixModules.inf");
    for (std::size_t at; (at = windowManifest.find(programForm(windowRun))) != std::string::npos;)
        windowManifest.replace(at, windowRun.size(), programForm(kept));
    EXPECT_EQ(ReadAll(kept + "TamrixModules.inf"), windowManifest);
    EXPECT_EQ(ArchiveListing(kept + "modules.tgz"), ArchiveListing(windowFiles + "modules.tgz"));
    // Two empty listings would be equal as well, so one entry that must be there is asked for by
    // name.
    EXPECT_NE(ArchiveListing(kept + "modules.tgz").find("lib/modules/ne2k-pci.o"), std::string::npos);
    const Outcome fromWindow = RunShell(Mtools("mtype", floppy) + " ::/config/tamrix.cfg");
    const Outcome fromCommand = RunShell(Mtools("mtype", commandFloppy) + " ::/config/tamrix.cfg");
    EXPECT_EQ(fromWindow.output, fromCommand.output);
    EXPECT_NE(fromCommand.output.find("PPP_DEMANDDIAL=NO"), std::string::npos) << fromCommand.output;

    // A new window loads the saved settings, is walked through without a
    // key typed, and writes a disk whose files are the first one's.
    CloseForm();
    OpenForm(scratch + "reloaded.img");
    boxes.boxes.clear();
    OpenFrom(saved);
    Find<QPushButton>("btnMainLoadSettings")->click();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].Icon, QMessageBox::Information) << boxes.boxes[0].Text.toStdString();
    boxes.boxes.clear();
    // The table holds the button that leads to each page, so page 1 takes entry 0. No field is
    // touched on the way: what the pages hold comes from the loaded file.
    for (int page = 1; page <= 7; ++page) {
        const char* next[] = {"btnMainNext",     "btnLocalConfigNext", "btnStep2Next", "btnLoggingNext",
                              "btnInetTypeNext", "btnStep5Next",       "btnStep6Next"};
        Next(next[page - 1], page);
    }
    Find<QPushButton>("btnCreateDisk1")->click();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    ASSERT_EQ(boxes.boxes[0].Text, "Tamrix boot disk successfully created.");
    for (const auto& [disk, folder] : {std::pair{floppy, "first"}, std::pair{scratch + "reloaded.img", "second"}}) {
        const std::string out = scratch + folder + "/";
        fs::create_directories(out);
        // The files land side by side under their last name, so config/tamrix.cfg becomes
        // tamrix.cfg in the folder of its disk.
        for (const char* file : {"config/tamrix.cfg", "modules.tgz", "packages"})
            ASSERT_EQ(
                RunShell(Mtools("mcopy", disk) + " ::/" + file + " " + Quote(out + fs::path(file).filename().string()))
                    .status,
                0)
                << file;
        // The module list is taken out of the archive to be compared by its contents, free of the
        // dates the archive carries.
        ASSERT_EQ(
            RunShell("tar -xzOf " + Quote(out + "modules.tgz") + " etc/modules > " + Quote(out + "modules")).status, 0);
    }
    // cmp returns 0 for equal files alone; a missing file gives another status and fails the check
    // too.
    for (const char* file : {"tamrix.cfg", "modules", "packages"})
        EXPECT_EQ(RunShell("cmp " + Quote(scratch + "first/" + file) + " " + Quote(scratch + "second/" + file)).status,
                  0)
            << file;
}

}  // namespace
}  // namespace tamrix::test
