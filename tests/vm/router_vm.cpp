// SPDX-License-Identifier: GPL-3.0-or-later
#include "router_vm.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <stdexcept>

#include "files.h"
#include "paths.h"
#include "vm_kernel.h"

namespace tamrix::test {
namespace {

namespace fs = std::filesystem;

// The modules the Debian kernel needs to read a floppy's FAT volume.
const std::vector<std::string> kFloppyModules = {"floppy", "fat", "vfat", "nls_cp437", "nls_ascii"};
// A boot takes about 10 s under TCG; a stuck one is ended here.
constexpr int kBootTimeLimitSeconds = 240;

// Returns 32 random hex digits, a fresh value for each boot, so that Parse can tell this boot's
// verdict from any other text on the console.
std::string Nonce() {
    std::random_device random;
    std::string nonce;
    static const char digits[] = "0123456789abcdef";
    for (int i = 0; i < 32; ++i) nonce += digits[random() % 16];
    return nonce;
}

// The initramfs: BusyBox and its applets, the modules, the init script, the
// keys to print and the password to check (readable by root only).
std::string MakeInitramfs(const Kernel& kernel, const std::vector<std::string>& keys, const std::string& password,
                          const std::string& workDir) {
    const std::string root = workDir + "initramfs/";
    MakeBusyBoxRoot(root, kernel, kFloppyModules);
    for (const char* dir : {"floppy", "router"}) fs::create_directories(root + dir);
    std::string keyList;
    for (const std::string& key : keys) keyList += key + "\n";
    WriteAll(root + "etc/tamrix.keys", keyList);
    WriteAll(root + "etc/tamrix.password", password);
    // The default mode of fs::permissions replaces the old bits, so the file ends up 0600 and the
    // nobody account below cannot read it. This has to come before PackInitramfs, since the
    // archive carries the modes.
    fs::permissions(root + "etc/tamrix.password", fs::perms::owner_read | fs::perms::owner_write);
    WriteAll(root + "etc/passwd", "root:x:0:0::/:/bin/sh\nnobody:x:65534:65534::/tmp/source:/bin/sh\n");
    WriteAll(root + "etc/group", "root:x:0:\nnogroup:x:65534:\n");
    fs::copy_file(SourceDir() + "tests/vm/router_init.sh", root + "init");
    // Mode 0755: the kernel starts /init as the first process and needs the execute bit for it.
    fs::permissions(root + "init", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);

    const std::string image = workDir + "initramfs.cpio";
    PackInitramfs(root, image);
    return image;
}

// Fills boot from the marker lines in boot.Console. For example, "TAMRIX-VALUE INETTYPE
// 5050504f45" splits into VALUE, INETTYPE and the hex of "PPPOE". A field whose marker never came
// keeps its default, so a boot cut short leaves Finished false.
void Parse(const std::string& nonce, RouterBoot& boot) {
    std::istringstream console(boot.Console);
    for (std::string line; std::getline(console, line);) {
        // getline strips only the newline; a serial console ends its lines with CR LF, and the CR
        // would otherwise stick to the last word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The marker may stand anywhere in the line, as other console text can come before it; 7
        // below is its length.
        const auto start = line.find("TAMRIX-");
        if (start == std::string::npos) continue;
        std::istringstream words(line.substr(start + 7));
        std::string word, first, second;
        words >> word >> first;
        // Takes the rest of the line, so a verdict of several words stays whole; second is empty
        // when nothing follows first.
        std::getline(words >> std::ws, second);
        if (word == "VERDICT") {
            // Only the init script knows the nonce; a line without it is not ours.
            if (first == nonce) {
                boot.Finished = true;
                boot.Verdict = second;
            }
        } else if (word == "TAR-STATUS") {
            boot.TarStatus = std::stoi(first);
        } else if (word == "TAR-ERRORS") {
            boot.TarErrors = FromHex(first);
        } else if (word == "ENTRY") {
            boot.Entries.push_back(FromHex(first));
        } else if (word == "SOURCE-STATUS") {
            boot.SourceStatus = std::stoi(first);
        } else if (word == "SOURCE-OUTPUT") {
            boot.SourceOutput = FromHex(first);
        } else if (word == "VALUE") {
            // "unset" is not valid hex, so it cannot be mistaken for an encoded value.
            if (second == "unset") {
                boot.Values[first] = std::nullopt;
            } else {
                boot.Values[first] = FromHex(second);
            }
        }
    }
}

}  // namespace

// Prepares the files, runs QEMU to its end and only then parses the log; the call blocks for the
// whole boot, up to the time limit.
RouterBoot BootRouter(const std::string& floppyImage, const std::vector<std::string>& keys,
                      const std::string& adminPassword, const std::string& workDir) {
    const Kernel kernel = FindKernel();
    const std::string initramfs = MakeInitramfs(kernel, keys, adminPassword, workDir);
    const std::string disk = workDir + "drive-a.img";
    // The guest gets a copy, so nothing it writes reaches the caller's image.
    fs::copy_file(floppyImage, disk, fs::copy_options::overwrite_existing);
    const std::string log = workDir + "console.log";
    // A log left by an earlier boot in the same workDir must not be read as this one's.
    fs::remove(log);

    const std::string nonce = Nonce();
    // The nonce reaches the guest on the kernel command line. panic=-1 makes a panicking kernel
    // reboot at once instead of hanging until the timeout.
    const std::string command = "timeout -s KILL " + std::to_string(kBootTimeLimitSeconds) + " " + QemuCommand() +
                                " -monitor none -serial file:" + ShellQuote(log) + " -kernel " +
                                ShellQuote(kernel.Image) + " -initrd " + ShellQuote(initramfs) + " -append " +
                                ShellQuote("console=ttyS0 panic=-1 quiet tamrix.nonce=" + nonce) +
                                " -drive if=floppy,format=raw,file=" + ShellQuote(disk) + " </dev/null >" +
                                ShellQuote(workDir + "qemu.out") + " 2>&1";
    const auto started = std::chrono::steady_clock::now();
    // The exit status is not used: the verdict line alone decides Finished.
    std::system(command.c_str());
    RouterBoot boot;
    boot.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // QEMU's own messages follow the serial log, so a failed start shows up in Console too.
    boot.Console = ReadAll(log) + ReadAll(workDir + "qemu.out");
    Parse(nonce, boot);
    return boot;
}

}  // namespace tamrix::test
