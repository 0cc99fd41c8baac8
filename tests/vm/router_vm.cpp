#include "router_vm.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <stdexcept>

#include "files.h"
#include "paths.h"

namespace tamrix::test {
namespace {

namespace fs = std::filesystem;

// The modules the Debian kernel needs to read a floppy's FAT volume.
const std::vector<std::string> kFloppyModules = {"floppy", "fat", "vfat", "nls_cp437", "nls_ascii"};
// A boot takes about 10 s under TCG; a stuck one is ended here.
constexpr int kBootTimeLimitSeconds = 240;

std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

void Run(const std::string& command) {
    const int status = std::system(command.c_str());
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("command failed: " + command);
}

struct Kernel {
    std::string Image;    // /boot/vmlinuz-VERSION
    std::string Modules;  // /lib/modules/VERSION/
};

// The newest installed Debian kernel that has its modules.
Kernel FindKernel() {
    std::vector<std::string> versions;
    for (const auto& entry : fs::directory_iterator("/boot")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("vmlinuz-", 0) != 0) continue;
        const std::string version = name.substr(8);
        if (fs::exists("/lib/modules/" + version + "/modules.dep")) versions.push_back(version);
    }
    if (versions.empty()) throw std::runtime_error("no kernel with modules under /boot (linux-image-amd64)");
    std::sort(versions.begin(), versions.end());
    return {"/boot/vmlinuz-" + versions.back(), "/lib/modules/" + versions.back() + "/"};
}

// The module files to load, each after the modules it depends on.
std::vector<std::string> ModulesInLoadOrder(const Kernel& kernel) {
    std::map<std::string, std::pair<std::string, std::vector<std::string>>> byName;  // name -> path, deps
    auto nameOf = [](const std::string& path) {
        std::string name = fs::path(path).filename().string();
        return name.substr(0, name.find('.'));
    };
    std::ifstream dep(kernel.Modules + "modules.dep");
    for (std::string line; std::getline(dep, line);) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::istringstream rest(line.substr(colon + 1));
        std::vector<std::string> deps;
        for (std::string d; rest >> d;) deps.push_back(nameOf(d));
        byName[nameOf(line.substr(0, colon))] = {line.substr(0, colon), deps};
    }
    std::vector<std::string> order;
    std::function<void(const std::string&)> add = [&](const std::string& name) {
        const auto found = byName.find(name);
        if (found == byName.end()) throw std::runtime_error("the kernel has no module " + name);
        for (const std::string& d : found->second.second) add(d);
        const std::string& path = found->second.first;
        if (std::find(order.begin(), order.end(), path) == order.end()) order.push_back(path);
    };
    for (const std::string& name : kFloppyModules) add(name);
    for (const std::string& path : order)
        if (fs::path(path).extension() != ".ko") throw std::runtime_error("compressed module " + path);
    return order;
}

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
    fs::remove_all(root);
    for (const char* dir : {"bin", "dev", "proc", "tmp", "etc", "lib/modules", "floppy", "router"})
        fs::create_directories(root + dir);
    fs::copy_file("/bin/busybox", root + "bin/busybox");
    Run("for applet in $(/bin/busybox --list); do [ \"$applet\" = busybox ] || ln -s busybox " + Quote(root + "bin/") +
        "\"$applet\"; done");
    if (::mknod((root + "dev/console").c_str(), S_IFCHR | 0600, makedev(5, 1)) != 0)
        throw std::runtime_error("cannot make dev/console");

    std::string order;
    for (const std::string& path : ModulesInLoadOrder(kernel)) {
        const std::string file = fs::path(path).filename().string();
        fs::copy_file(kernel.Modules + path, root + "lib/modules/" + file);
        order += file + "\n";
    }
    WriteAll(root + "etc/modules.order", order);
    std::string keyList;
    for (const std::string& key : keys) keyList += key + "\n";
    WriteAll(root + "etc/tamrix.keys", keyList);
    WriteAll(root + "etc/tamrix.password", password);
    fs::permissions(root + "etc/tamrix.password", fs::perms::owner_read | fs::perms::owner_write);
    WriteAll(root + "etc/passwd", "root:x:0:0::/:/bin/sh\nnobody:x:65534:65534::/tmp/source:/bin/sh\n");
    WriteAll(root + "etc/group", "root:x:0:\nnogroup:x:65534:\n");
    fs::copy_file(SourceDir() + "tests/vm/router_init.sh", root + "init");
    fs::permissions(root + "init", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);

    const std::string image = workDir + "initramfs.cpio";
    Run("cd " + Quote(root) + " && find . | cpio -o -H newc --quiet > " + Quote(image));
    return image;
}

std::string FromHex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

void Parse(const std::string& nonce, RouterBoot& boot) {
    std::istringstream console(boot.Console);
    for (std::string line; std::getline(console, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto start = line.find("TAMRIX-");
        if (start == std::string::npos) continue;
        std::istringstream words(line.substr(start + 7));
        std::string word, first, second;
        words >> word >> first;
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
            if (second == "unset") {
                boot.Values[first] = std::nullopt;
            } else {
                boot.Values[first] = FromHex(second);
            }
        }
    }
}

}  // namespace

RouterBoot BootRouter(const std::string& floppyImage, const std::vector<std::string>& keys,
                      const std::string& adminPassword, const std::string& workDir) {
    const Kernel kernel = FindKernel();
    const std::string initramfs = MakeInitramfs(kernel, keys, adminPassword, workDir);
    const std::string disk = workDir + "drive-a.img";
    fs::copy_file(floppyImage, disk, fs::copy_options::overwrite_existing);
    const std::string log = workDir + "console.log";
    fs::remove(log);

    const std::string nonce = Nonce();
    const std::string command =
        "timeout -s KILL " + std::to_string(kBootTimeLimitSeconds) +
        " qemu-system-x86_64 -nodefaults -machine pc -accel tcg -m 256 -display none -monitor none -no-reboot"
        " -serial file:" +
        Quote(log) + " -kernel " + Quote(kernel.Image) + " -initrd " + Quote(initramfs) + " -append " +
        Quote("console=ttyS0 panic=-1 quiet tamrix.nonce=" + nonce) +
        " -drive if=floppy,format=raw,file=" + Quote(disk) + " </dev/null >" + Quote(workDir + "qemu.out") + " 2>&1";
    const auto started = std::chrono::steady_clock::now();
    std::system(command.c_str());
    RouterBoot boot;
    boot.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    boot.Console = ReadAll(log) + ReadAll(workDir + "qemu.out");
    Parse(nonce, boot);
    return boot;
}

}  // namespace tamrix::test
