// SPDX-License-Identifier: GPL-3.0-or-later
// What every test machine here is made of: the newest installed Debian
// kernel, the modules it needs loaded in order, and a BusyBox initramfs packed
// with cpio.
#pragma once

#include <string>
#include <vector>

namespace tamrix::test {

struct Kernel {
    std::string Image;    // /boot/vmlinuz-VERSION
    std::string Modules;  // /lib/modules/VERSION/
};

// The newest installed Debian kernel that has its modules. Throws
// std::runtime_error when there is none.
Kernel FindKernel();

// The module files (relative to Kernel::Modules) that load `names`, each
// after the modules it depends on.
std::vector<std::string> ModulesInLoadOrder(const Kernel& kernel, const std::vector<std::string>& names);

// A fresh folder `root` holding BusyBox with every applet in bin/, the
// console device, and the modules of `names` in lib/modules/ with their load
// order in etc/modules.order.
void MakeBusyBoxRoot(const std::string& root, const Kernel& kernel, const std::vector<std::string>& names);

// What a shell line printed on its standard output; throws
// std::runtime_error unless it exits 0.
std::string Captured(const std::string& command);
// A host file (absolute path) at the same path inside the guest's `root`.
void CopyIn(const std::string& root, const std::string& path);
// Every shared library the program loads, from the host's own folders.
void CopyLibrariesOf(const std::string& root, const std::string& program);
// The program and its libraries.
void CopyProgram(const std::string& root, const std::string& program);

// Packs `root` into the initramfs `image`.
void PackInitramfs(const std::string& root, const std::string& image);

// The text as one single-quoted shell word.
std::string ShellQuote(const std::string& text);
// Runs a shell line; throws std::runtime_error unless it exits 0.
void RunOrThrow(const std::string& command);

// Bytes written as two lower-case hexadecimal digits each, and back.
std::string FromHex(const std::string& hex);

// qemu-system-x86_64 and the options every machine here shares: a PC under
// software emulation (no accelerator is assumed), no display, no reboot.
std::string QemuCommand();

}  // namespace tamrix::test
