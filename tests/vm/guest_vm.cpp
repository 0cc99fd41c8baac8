// SPDX-License-Identifier: GPL-3.0-or-later
#include "guest_vm.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "files.h"
#include "paths.h"
#include "serial_line.h"
#include "vm_kernel.h"

// Boots a QEMU machine that runs shell cases in a small Linux guest, and collects what they
// report. RunGuest has the guest's root packed into an initramfs, starts QEMU with three sockets,
// and then answers the guest's requests by calling the setup's handlers with a Monitor. Once QEMU
// has ended, Parse turns the console log into results. Failures while talking to the machine are
// gathered in HostErrors; failures to prepare or start it are thrown.
extern char** environ;

namespace tamrix::test {
namespace {

namespace fs = std::filesystem;

// The floppy controller's driver, and a USB floppy's: xHCI, usb-storage, SCSI disks.
const std::vector<std::string> kDriveModules = {"floppy", "xhci-pci", "usb-storage", "sd_mod"};
// The mtools the program runs, and those the cases may use to look at a disk.
const std::vector<std::string> kMtools = {"mcopy", "mdir", "mtype", "minfo"};
// A machine that has not powered off by then is stuck; it is ended and its
// cases count as not run.
constexpr int kMachineTimeLimitSeconds = 300;

// The installation folder at its own path, so the program's run path and its
// own look for its folder work as here; the window's program stays out.
void CopyInstallation(const std::string& root) {
    const std::string app = AppDir();
    const fs::path inside = fs::path(root) / fs::path(app).relative_path();
    fs::create_directories(inside);
    fs::copy(app, inside, fs::copy_options::recursive);
    fs::remove(inside / "tamrix");
    // Its debugging sections would only make the guest's start slower.
    RunOrThrow("objcopy --strip-debug " + ShellQuote((inside / "tamrix-mkdisk").string()));
    CopyLibrariesOf(root, app + "tamrix-mkdisk");
    CopyIn(root, "/usr/bin/mtools");
    CopyLibrariesOf(root, "/usr/bin/mtools");
    // mtools picks its command by the name it is started under. The link target is relative, so it
    // holds inside the guest's root too.
    for (const std::string& tool : kMtools) fs::create_symlink("mtools", fs::path(root) / "usr/bin" / tool);
    // mtools names files on the volume in the DOS code page, which the C
    // library converts with a module of its own, found through its list.
    const fs::path gconv = fs::canonical("/lib/x86_64-linux-gnu/libc.so.6").parent_path() / "gconv";
    for (const char* file : {"gconv-modules", "gconv-modules.cache", "IBM850.so"})
        CopyIn(root, (gconv / file).string());
    for (const auto& entry : fs::directory_iterator(gconv / "gconv-modules.d")) CopyIn(root, entry.path().string());
}

// Builds the guest's root as a folder, packs it and removes the folder again. The caller gets the
// path of the image and has to delete it.
std::string MakeInitramfs(const Kernel& kernel, const GuestSetup& setup, const std::string& workDir) {
    const std::string root = workDir + "guest/";
    MakeBusyBoxRoot(root, kernel, kDriveModules);
    CopyInstallation(root);
    fs::create_directories(root + "etc/tamrix/cases");
    fs::copy_file(SourceDir() + "tests/vm/guest_lib.sh", root + "etc/tamrix/lib.sh");
    fs::copy_file(SourceDir() + "tests/vm/guest_init.sh", root + "init");
    fs::permissions(root + "init", fs::perms(0755));
    WriteAll(root + "etc/tamrix/app-dir", AppDir());
    WriteAll(root + "etc/tamrix/usb-disks", std::to_string(setup.UsbDisks) + "\n");
    std::string list;
    std::set<std::string> names;
    for (const GuestCase& c : setup.Cases) {
        // A case name becomes a file name, a line of the list and one word on the console, so
        // blanks and slashes cannot be allowed. A repeated name would overwrite the first case's
        // file and result.
        if (c.Name.empty() ||
            c.Name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_") !=
                std::string::npos ||
            !names.insert(c.Name).second)
            throw std::runtime_error("bad or repeated case name: " + c.Name);
        // Every script loads the shared helpers first, so a case can use them without saying so.
        WriteAll(root + "etc/tamrix/cases/" + c.Name, ". /etc/tamrix/lib.sh\n" + c.Script + "\n");
        list += c.Name + "\n";
    }
    WriteAll(root + "etc/tamrix/cases.list", list);
    for (const auto& [path, bytes] : setup.Files) {
        const fs::path inside = fs::path(root) / fs::path(path).relative_path();
        fs::create_directories(inside.parent_path());
        WriteAll(inside.string(), bytes);
        fs::permissions(inside, fs::perms::owner_read | fs::perms::owner_write);
    }
    const std::string image = workDir + "guest.cpio";
    PackInitramfs(root, image);
    fs::remove_all(root);
    return image;
}

// The value of the JSON string that starts at `at` (just after its quote).
std::string JsonString(const std::string& text, std::size_t at) {
    std::string value;
    for (std::size_t i = at; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] != '\\' || i + 1 >= text.size()) {
            value += text[i];
            continue;
        }
        // Stepping to the character after the backslash keeps an escaped quote from ending the
        // value: a\"b gives a"b.
        const char escaped = text[++i];
        if (escaped == 'n')
            value += '\n';
        else if (escaped == 'r')
            value += '\r';
        else if (escaped == 't')
            value += '\t';
        else if (escaped == 'u' && i + 4 < text.size()) {
            value += static_cast<char>(std::stoi(text.substr(i + 1, 4), nullptr, 16));
            i += 4;
        } else
            value += escaped;
    }
    return value;
}

struct CaseLine {
    std::string Name;
    GuestCaseResult Result;
};

// Fills the run from the marker lines in its console text and skips everything else, so Console
// must be complete before the call.
void Parse(GuestRun& run) {
    std::istringstream console(run.Console);
    for (std::string line; std::getline(console, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The marker may stand anywhere in the line, since other output can come before it without
        // a line break. Seven is the length of "TAMRIX-".
        const auto start = line.find("TAMRIX-");
        if (start == std::string::npos) continue;
        std::istringstream words(line.substr(start + 7));
        std::string word, name, status, hex;
        words >> word;
        if (word == "CASE" && words >> name >> status) {
            // Output comes as hex, so line breaks in it cannot split the marker line: "TAMRIX-CASE
            // copy 0 6f6b" gives status 0 and output "ok". If that word is missing, hex stays
            // empty.
            words >> hex;
            GuestCaseResult& result = run.Cases[name];
            result.Ran = true;
            result.Status = std::stoi(status);
            result.Output = FromHex(hex);
        } else if (word == "READY" && words >> status) {
            run.GuestReadySeconds = std::stod(status);
        } else if (word == "KERNEL" && words >> hex) {
            run.Kernel = FromHex(hex);
        } else if (word == "DONE") {
            // Only this marker sets Finished, so a machine that stopped early can be told from one
            // that ran all its cases.
            run.Finished = true;
        }
    }
}

}  // namespace

// QMP takes no other command before qmp_capabilities. Its greeting holds neither "return" nor
// "error", so ReadReply passes over it and takes the answer to this command.
Monitor::Monitor(int socket) : FSocket(socket) {
    Send("{\"execute\":\"qmp_capabilities\"}");
    ReadReply();
}

void Monitor::Send(const std::string& json) { SendAll(FSocket, json + "\n"); }

// Waits for the next whole line that is an answer. Bytes that arrive after that line stay in
// FPending for the next call, because one recv may bring several lines or only part of one.
std::string Monitor::ReadReply() {
    for (;;) {
        const std::size_t newline = FPending.find('\n');
        if (newline != std::string::npos) {
            std::string line = FPending.substr(0, newline);
            FPending.erase(0, newline + 1);
            if (line.find("\"return\"") != std::string::npos || line.find("\"error\"") != std::string::npos)
                return line;
            continue;  // an event
        }
        char chunk[4096];
        const ssize_t n = ::recv(FSocket, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw std::runtime_error("QEMU's monitor closed");
        FPending.append(chunk, static_cast<std::size_t>(n));
    }
}

// Runs one human monitor command through QMP and returns the text it prints. Both a QMP error and
// a refusal written as plain text are thrown, so a handler that fails is noticed in RunGuest.
std::string Monitor::Command(const std::string& command) {
    std::string quoted;
    // Quotes and backslashes are escaped, because the command stands inside a JSON string.
    for (const char c : command) quoted += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    Send("{\"execute\":\"human-monitor-command\",\"arguments\":{\"command-line\":\"" + quoted + "\"}}");
    const std::string reply = ReadReply();
    // The search text is 11 characters long, so value + 11 is the first character after the
    // opening quote. An error reply does not contain it.
    const std::size_t value = reply.find("\"return\": \"");
    if (value == std::string::npos) throw std::runtime_error(command + ": " + reply);
    const std::string printed = JsonString(reply, value + 11);
    // The human monitor reports its refusals as text.
    if (printed.find("Error") != std::string::npos || printed.find("unknown command") != std::string::npos)
        throw std::runtime_error(command + ": " + printed);
    return printed;
}

// An unknown name gives a shared default result and adds nothing to Cases. The result is static,
// so the reference stays valid after the return.
const GuestCaseResult& GuestRun::operator[](const std::string& name) const {
    static const GuestCaseResult notRun;
    const auto found = Cases.find(name);
    return found == Cases.end() ? notRun : found->second;
}

// Text for a failed check. The raw console is added only when the machine did not finish, as the
// parsed results may then be incomplete.
std::string GuestRun::Shown() const {
    std::string text = "the machine " + std::string(Finished ? "finished" : "did not finish") + " in " +
                       std::to_string(Seconds) + " s\n";
    for (const auto& [name, result] : Cases)
        text += "== case " + name + ": status " + std::to_string(result.Status) + "\n" + result.Output;
    if (!HostErrors.empty()) text += "== host\n" + HostErrors;
    text += "== kernel\n" + Kernel;
    if (!Finished) text += "== console\n" + Console;
    return text;
}

// The drive text is added straight after the file name, so it is either empty or starts with a
// comma: ",readonly=on" gives "file=a.img,readonly=on". RunGuest puts the result into a shell
// command unquoted, so the image path must hold no blanks.
std::string FloppyDrive(const std::string& image, const std::string& drive) {
    return "-drive if=floppy,index=0,format=raw,file=" + image + drive;
}

// With no file named, the drive exists but holds no medium.
std::string EmptyFloppyDrive() { return "-drive if=floppy,index=0"; }

// The id names the device, and with "-medium" added also the drive behind it: "usb1" uses
// "usb1-medium". The bus xhci.0 belongs to the controller that RunGuest adds with id=xhci.
std::string UsbFloppy(const std::string& id, const std::string& image, const std::string& drive) {
    return "-drive if=none,id=" + id + "-medium,format=raw,file=" + image + drive +
           " -device usb-storage,bus=xhci.0,drive=" + id + "-medium,removable=on,id=" + id;
}

// Writes the blkdebug rules beside the image and returns a name to be used in place of the image
// path. For a.img, sector 19 and type read, the rules go to a.img.read-19.blkdebug. Error 5 is
// EIO, and with once off the sector fails on every try, not just the first.
std::string FailingSector(const std::string& image, long sector, const std::string& ioType) {
    const std::string config = image + "." + ioType + "-" + std::to_string(sector) + ".blkdebug";
    WriteAll(config, "[inject-error]\nevent = \"read_aio\"\niotype = \"" + ioType + "\"\nerrno = \"5\"\nsector = \"" +
                         std::to_string(sector) +
                         "\"\nonce = \"off\"\n\n[inject-error]\nevent = \"write_aio\"\niotype = \"" + ioType +
                         "\"\nerrno = \"5\"\nsector = \"" + std::to_string(sector) + "\"\nonce = \"off\"\n");
    return "blkdebug:" + config + ":" + image;
}

// Runs the machine to its end and returns what is known, even if it was killed or a handler
// failed. Callers must therefore look at Finished and HostErrors as well as at the cases.
GuestRun RunGuest(const GuestSetup& setup, const std::string& workDir) {
    const Kernel kernel = FindKernel();
    const std::string initramfs = MakeInitramfs(kernel, setup, workDir);
    const std::string log = workDir + "guest-console.log";
    // A socket's name holds at most 107 bytes, less than a build folder may
    // take, so the sockets live in a short folder of their own.
    std::string sockets = "/tmp/tamrix-vm.XXXXXX";
    // mkdtemp writes the real name over the X's in place, so the string must not be copied or used
    // for paths before this call.
    if (!::mkdtemp(sockets.data())) throw std::runtime_error("cannot make a folder for the sockets");
    // Removes the folder on every way out, exceptions included. The error_code form is used
    // because a destructor must not throw.
    struct RemovedAtTheEnd {
        std::string folder;
        ~RemovedAtTheEnd() {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
    } socketFolder{sockets};
    const std::string monitorPath = sockets + "/qmp";
    const std::string controlPath = sockets + "/control";
    const std::string terminalPath = sockets + "/terminal";
    // A log from an earlier run would otherwise be parsed as this one's results if QEMU failed to
    // start.
    fs::remove(log);

    // exec replaces the shell with QEMU, so the process id from posix_spawn is QEMU's own and the
    // kill below reaches the machine. The first serial port writes the console log; the other two
    // are sockets for requests and the terminal.
    std::string command = "exec " + QemuCommand() + " -serial file:" + ShellQuote(log) +
                          " -qmp unix:" + ShellQuote(monitorPath) +
                          ",server=on,wait=off -chardev socket,id=control,path=" + ShellQuote(controlPath) +
                          ",server=on,wait=off -device isa-serial,chardev=control" +
                          " -chardev socket,id=terminal,path=" + ShellQuote(terminalPath) +
                          ",server=on,wait=off -device isa-serial,chardev=terminal" +
                          " -device qemu-xhci,id=xhci -kernel " + ShellQuote(kernel.Image) + " -initrd " +
                          ShellQuote(initramfs) + " -append 'console=ttyS0 panic=-1 quiet loglevel=1'";
    for (const std::string& device : setup.Devices) command += " " + device;
    // QEMU's own messages go to a file that is added to Console later, so a bad option shows up in
    // the report.
    command += " </dev/null >" + ShellQuote(workDir + "qemu.out") + " 2>&1";

    const auto started = Clock::now();
    const auto deadline = started + std::chrono::seconds(kMachineTimeLimitSeconds);
    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    pid_t qemu = 0;
    if (::posix_spawn(&qemu, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        throw std::runtime_error("cannot start QEMU");

    GuestRun run;
    int monitorFd = -1;
    int controlFd = -1;
    int terminalFd = -1;
    int status = 0;
    bool ended = false;
    try {
        // All three connections share one limit, 30 seconds from the start, not 30 seconds each.
        monitorFd = ConnectUnix(monitorPath, started + std::chrono::seconds(30));
        controlFd = ConnectUnix(controlPath, started + std::chrono::seconds(30));
        terminalFd = ConnectUnix(terminalPath, started + std::chrono::seconds(30));
        Monitor monitor(monitorFd);
        std::string pending;
        while (!ended) {
            // Asks without waiting, so a machine that has ended is noticed even when its sockets
            // say nothing.
            if (::waitpid(qemu, &status, WNOHANG) == qemu) {
                ended = true;
                break;
            }
            // Leaves ended false, so the machine is killed below. The limit is only checked
            // between rounds and does not interrupt a running handler.
            if (Clock::now() > deadline) break;
            // A closed terminal (-1) is left out of the poll.
            pollfd wanted[] = {{controlFd, POLLIN, 0}, {terminalFd, POLLIN, 0}};
            // The 100 ms limit brings the loop back to the two checks above when the guest is
            // silent.
            if (::poll(wanted, 2, 100) <= 0) continue;
            char chunk[512];
            // Terminal output is kept in chunks as it arrives, each with its seconds since the
            // start, so timing can be checked as well as text.
            if (wanted[1].revents & POLLIN) {
                const ssize_t n = ::recv(terminalFd, chunk, sizeof chunk, 0);
                if (n > 0)
                    run.Terminal.push_back({std::chrono::duration<double>(Clock::now() - started).count(),
                                            std::string(chunk, static_cast<std::size_t>(n))});
                // Zero bytes means that the other end has closed. The descriptor is set to -1 so
                // that it is neither polled nor closed a second time.
                if (n == 0) {
                    ::close(terminalFd);
                    terminalFd = -1;
                }
            }
            if (!(wanted[0].revents & (POLLIN | POLLHUP))) continue;
            const ssize_t n = ::recv(controlFd, chunk, sizeof chunk, 0);
            if (n <= 0) {
                ::waitpid(qemu, &status, 0);  // the machine closed its end: it is going
                ended = true;
                break;
            }
            pending.append(chunk, static_cast<std::size_t>(n));
            // One read may hold several requests or part of one; an unfinished line waits in
            // pending for the next read.
            for (std::size_t newline; (newline = pending.find('\n')) != std::string::npos;) {
                std::string line = pending.substr(0, newline);
                pending.erase(0, newline + 1);
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (line.rfind("TAMRIX-ASK ", 0) != 0) continue;
                // Eleven is the length of "TAMRIX-ASK ", so "TAMRIX-ASK eject" gives "eject".
                const std::string name = line.substr(11);
                run.Asked.push_back(name);
                std::string answer = "OK " + name;
                const auto handler = setup.Requests.find(name);
                // A missing or failing handler is noted and answered with FAILED, so the guest
                // gets a reply and the remaining cases can still run.
                try {
                    if (handler == setup.Requests.end()) throw std::runtime_error("no handler");
                    handler->second(monitor);
                } catch (const std::exception& failure) {
                    run.HostErrors += name + ": " + failure.what() + "\n";
                    answer = "FAILED " + name;
                }
                SendAll(controlFd, answer + "\n");
            }
        }
    } catch (const std::exception& failure) {
        run.HostErrors += std::string(failure.what()) + "\n";
    }
    // When ended is true, the process has already been waited for and its id may belong to another
    // one, so it must not be killed then.
    if (!ended) {
        ::kill(qemu, SIGKILL);
        ::waitpid(qemu, &status, 0);
    }
    if (monitorFd >= 0) ::close(monitorFd);
    if (controlFd >= 0) ::close(controlFd);
    if (terminalFd >= 0) ::close(terminalFd);
    run.Seconds = std::chrono::duration<double>(Clock::now() - started).count();
    // Read only after QEMU is gone, so nothing more can be added to either file.
    run.Console = ReadAll(log) + ReadAll(workDir + "qemu.out");
    Parse(run);
    fs::remove(initramfs);
    return run;
}

}  // namespace tamrix::test
