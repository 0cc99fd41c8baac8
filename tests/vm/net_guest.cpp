// SPDX-License-Identifier: GPL-3.0-or-later
#include "net_guest.h"

#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "files.h"
#include "paths.h"
#include "vm_kernel.h"

namespace tamrix::test {
namespace {

namespace fs = std::filesystem;

// Every guest of the test networks has a network card of QEMU's default model.
const std::vector<std::string> kCardModules = {"e1000"};

// Two lowercase digits for each byte, so a script with spaces and line ends travels as one word of
// a RUN line: "ls" becomes "6c73". The casts keep bytes from 0x80 up from turning into negative
// indexes.
std::string ToHex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes) {
        hex += digits[static_cast<unsigned char>(c) >> 4];
        hex += digits[static_cast<unsigned char>(c) & 15];
    }
    return hex;
}

// Lays out the guest's file tree in the work folder, packs it, removes the tree and returns the
// path of the archive. The setup's files go in before the test's own scripts; fs::copy_file throws
// when its target exists, so a setup must not bring its own /init or a script that is copied
// below.
std::string MakeInitramfs(const NetGuestSetup& setup, const std::string& workDir) {
    const Kernel kernel = FindKernel();
    const std::string root = workDir + setup.Name + "-root/";
    std::vector<std::string> modules = kCardModules;
    modules.insert(modules.end(), setup.Modules.begin(), setup.Modules.end());
    MakeBusyBoxRoot(root, kernel, modules);
    for (const std::string& program : setup.Programs) CopyProgram(root, program);
    for (const char* dir : {"root", "var/run", "var/log", "run", "etc/ppp"}) fs::create_directories(root + dir);
    WriteAll(root + "etc/hostname", setup.Name + "\n");
    WriteAll(root + "etc/passwd", "root:x:0:0::/root:/bin/sh\n");
    WriteAll(root + "etc/group", "root:x:0:\n");
    for (const auto& [path, bytes] : setup.Files) {
        // relative_path() drops the leading "/": joining an absolute path would discard `root` and
        // write to the host's own folders.
        const fs::path inside = fs::path(root) / fs::path(path).relative_path();
        fs::create_directories(inside.parent_path());
        WriteAll(inside.string(), bytes);
        fs::permissions(inside, fs::perms(0700));
    }
    fs::create_directories(root + "etc/tamrix");
    fs::copy_file(SourceDir() + "tests/vm/net_lib.sh", root + "etc/tamrix/net_lib.sh");
    fs::copy_file(SourceDir() + "tests/vm/udhcpc.sh", root + "etc/tamrix/udhcpc.sh");
    fs::permissions(root + "etc/tamrix/udhcpc.sh", fs::perms(0755));
    fs::copy_file(SourceDir() + "tests/vm/modem.sh", root + "etc/tamrix/modem.sh");
    fs::permissions(root + "etc/tamrix/modem.sh", fs::perms(0755));
    fs::copy_file(SourceDir() + "tests/vm/net_guest_init.sh", root + "init");
    fs::permissions(root + "init", fs::perms(0755));
    const std::string image = workDir + setup.Name + ".cpio";
    PackInitramfs(root, image);
    fs::remove_all(root);
    return image;
}

}  // namespace

// The order of the serial options matters: the console log comes first, then control, then pipe,
// which the guest sees as its second and third lines. With wait=off QEMU boots without waiting for
// a client.
NetGuest::NetGuest(const NetGuestSetup& setup, const SocketFolder& sockets, const std::string& workDir)
    : FName(setup.Name), FWorkDir(workDir) {
    const std::string initramfs = MakeInitramfs(setup, workDir);
    const std::string control = sockets / (FName + "-control");
    const std::string pipe = sockets / (FName + "-pipe");
    std::string command =
        QemuCommand() + " -kernel " + ShellQuote(FindKernel().Image) + " -initrd " + ShellQuote(initramfs) +
        " -append 'console=ttyS0 panic=-1 quiet'" + " -serial file:" + ShellQuote(workDir + FName + "-console.log") +
        " -chardev socket,id=control,path=" + control + ",server=on,wait=off -device isa-serial,chardev=control" +
        " -chardev socket,id=pipe,path=" + pipe + ",server=on,wait=off -device isa-serial,chardev=pipe";
    for (const std::string& device : setup.Devices) command += " " + device;
    FQemu = std::make_unique<QemuProcess>(command, workDir + FName + "-qemu.out");
    // One deadline for both connections, not 30 seconds for each. If either throws, FQemu is
    // already set and its destructor ends the machine.
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    FControl = std::make_unique<SerialLine>(control, deadline);
    FPipe = std::make_unique<SerialLine>(pipe, deadline);
}

void NetGuest::WaitReady(double seconds) {
    // The second wait is for the end of the line, so the number after the marker is whole before
    // it is parsed. From "TAMRIX-READY 4.31" the 13 characters of the marker are skipped and 4.31
    // is kept.
    if (!FControl->WaitFor("TAMRIX-READY ", seconds) || !FControl->WaitFor("\n", 5))
        throw std::runtime_error("the " + FName + " did not start:\n" + Console());
    const std::string text = FControl->Text();
    const std::size_t at = text.rfind("TAMRIX-READY ");
    FReadySeconds = std::stod(text.substr(at + 13));
}

// Sends "RUN id seconds hex" and reads back "TAMRIX-DONE id status hex". The number is new for
// each call, so a late answer to an earlier script that timed out is not taken for this one.
// Fractions of a second are cut off in what the guest is told.
GuestReply NetGuest::Run(const std::string& script, double seconds) {
    const std::string id = std::to_string(++FRuns);
    FControl->Skip();
    FControl->Send("RUN " + id + " " + std::to_string(static_cast<int>(seconds)) + " " + ToHex(script) + "\n");
    GuestReply reply;
    // The space after the number keeps run 1 from matching the answer to run 12.
    const std::string done = "TAMRIX-DONE " + id + " ";
    // The host waits 15 seconds longer than the script may run, which leaves the guest time to end
    // it and still answer.
    if (!FControl->WaitFor(done, seconds + 15)) {
        reply.Output = "no answer from the " + FName + " in " + std::to_string(seconds) + " s";
        return reply;
    }
    const std::size_t start = FControl->Mark();
    // A long output comes in many chunks. Without its line end the answer is incomplete, and the
    // reply keeps status -1 and no output.
    if (!FControl->WaitFor("\n", 15)) return reply;
    std::istringstream words(FControl->Text().substr(start, FControl->Mark() - start));
    std::string hex;
    // A script that printed nothing leaves no second word, and `hex` stays empty.
    words >> reply.Status >> hex;
    reply.Output = FromHex(hex);
    return reply;
}

std::string NetGuest::Console() const {
    return "== " + FName + " console\n" + ReadAll(FWorkDir + FName + "-console.log") +
           ReadAll(FWorkDir + FName + "-qemu.out");
}

}  // namespace tamrix::test
