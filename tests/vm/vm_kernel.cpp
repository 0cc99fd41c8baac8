// SPDX-License-Identifier: GPL-3.0-or-later
#include "vm_kernel.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>

#include "files.h"

namespace tamrix::test {

namespace fs = std::filesystem;

// Nothing can be escaped inside single quotes, so each quote in the text closes the word, adds an
// escaped quote and opens it again: it's becomes 'it'\''s'. Empty text gives '', which the shell
// still counts as a word.
std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

void RunOrThrow(const std::string& command) {
    const int status = std::system(command.c_str());
    // The exit code means something only once WIFEXITED holds, so the tests keep this order; a
    // shell killed by a signal counts as failed.
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("command failed: " + command);
}

std::string FromHex(const std::string& hex) {
    std::string bytes;
    // Takes whole pairs only: "1f8b0" gives the two bytes 1f 8b and the odd last digit is dropped.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

Kernel FindKernel() {
    std::vector<std::string> versions;
    for (const auto& entry : fs::directory_iterator("/boot")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("vmlinuz-", 0) != 0) continue;
        const std::string version = name.substr(8);
        // ModulesInLoadOrder reads this modules.dep, so a kernel without one is passed over.
        if (fs::exists("/lib/modules/" + version + "/modules.dep")) versions.push_back(version);
    }
    if (versions.empty()) throw std::runtime_error("no kernel with modules under /boot (linux-image-amd64)");
    std::sort(versions.begin(), versions.end());
    return {"/boot/vmlinuz-" + versions.back(), "/lib/modules/" + versions.back() + "/"};
}

std::vector<std::string> ModulesInLoadOrder(const Kernel& kernel, const std::vector<std::string>& names) {
    std::map<std::string, std::pair<std::string, std::vector<std::string>>> byName;  // name -> path, deps
    // modules.dep spells "usb-storage" with a dash in its file name, as we do.
    auto nameOf = [](const std::string& path) {
        std::string name = fs::path(path).filename().string();
        // Cuts at the first dot, so x.ko and x.ko.xz are both found as x; the compressed one is
        // then refused by name at the end.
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
    // Depth first: a module's dependencies are placed before it, and the search of the list keeps
    // a dependency shared by two modules from being listed twice. If a needs b, asking for a and
    // then b gives b, a.
    std::function<void(const std::string&)> add = [&](const std::string& name) {
        const auto found = byName.find(name);
        if (found == byName.end()) throw std::runtime_error("the kernel has no module " + name);
        for (const std::string& d : found->second.second) add(d);
        const std::string& path = found->second.first;
        if (std::find(order.begin(), order.end(), path) == order.end()) order.push_back(path);
    };
    for (const std::string& name : names) add(name);
    for (const std::string& path : order)
        if (fs::path(path).extension() != ".ko") throw std::runtime_error("compressed module " + path);
    return order;
}

// Paths are appended to the root as plain text, so it must end in a slash. Whatever was in that
// folder is deleted first.
void MakeBusyBoxRoot(const std::string& root, const Kernel& kernel, const std::vector<std::string>& names) {
    fs::remove_all(root);
    for (const char* dir : {"bin", "dev", "proc", "sys", "tmp", "etc", "lib/modules"})
        fs::create_directories(root + dir);
    fs::copy_file("/bin/busybox", root + "bin/busybox");
    // The links are relative, so they resolve inside the guest as well; busybox itself is skipped
    // because its name is already taken by the real file.
    RunOrThrow("for applet in $(/bin/busybox --list); do [ \"$applet\" = busybox ] || ln -s busybox " +
               ShellQuote(root + "bin/") + "\"$applet\"; done");
    // Character device 5,1 is the system console, which the kernel opens for init's input and
    // output. Making the node needs root's rights.
    if (::mknod((root + "dev/console").c_str(), S_IFCHR | 0600, makedev(5, 1)) != 0)
        throw std::runtime_error("cannot make dev/console");
    std::string order;
    for (const std::string& path : ModulesInLoadOrder(kernel, names)) {
        const std::string file = fs::path(path).filename().string();
        // The kernel's folder tree is flattened here, so the order file lists bare file names.
        fs::copy_file(kernel.Modules + path, root + "lib/modules/" + file);
        order += file + "\n";
    }
    WriteAll(root + "etc/modules.order", order);
}

std::string Captured(const std::string& command) {
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot run " + command);
    std::string output;
    char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, got);
    // The output is read to its end before this, so the command never blocks on a full pipe or
    // loses its reader.
    if (::pclose(pipe) != 0) throw std::runtime_error("command failed: " + command);
    return output;
}

void CopyIn(const std::string& root, const std::string& path) {
    // Without relative_path the absolute right-hand side would replace the root, and the target
    // would be the host's own file.
    const fs::path inside = fs::path(root) / fs::path(path).relative_path();
    if (fs::exists(inside)) return;
    fs::create_directories(inside.parent_path());
    // A library is often a link to a versioned file; the contents are stored under the link's
    // name, which is the one the loader looks for.
    fs::copy_file(fs::canonical(path), inside);
}

void CopyLibrariesOf(const std::string& root, const std::string& program) {
    // ldd lists indirect dependencies too, so one pass is enough.
    std::istringstream lines(Captured("ldd " + ShellQuote(program)));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::vector<std::string> word;
        for (std::string w; words >> w;) word.push_back(w);
        std::string path;
        // Most lines read "name => /path (address)", so the path is the third word. The loader's
        // own line starts with its path, and the kernel's vdso has none and is skipped.
        if (word.size() >= 3 && word[1] == "=>") path = word[2];
        if (!word.empty() && word[0].front() == '/') path = word[0];
        if (!path.empty() && path.front() == '/') CopyIn(root, path);
    }
}

void CopyProgram(const std::string& root, const std::string& program) {
    CopyIn(root, program);
    CopyLibrariesOf(root, program);
}

void PackInitramfs(const std::string& root, const std::string& image) {
    // The archive needs names relative to the root, hence the cd. The image path must therefore be
    // absolute, and outside the root so that find does not pack the image into itself.
    RunOrThrow("cd " + ShellQuote(root) + " && find . | cpio -o -H newc --quiet > " + ShellQuote(image));
}

std::string QemuCommand() {
    // With -nodefaults each machine must add its own serial ports, drives and network cards. With
    // -no-reboot a guest that reboots ends QEMU.
    return "qemu-system-x86_64 -nodefaults -machine pc -accel tcg -m 256 -display none -no-reboot";
}

}  // namespace tamrix::test
