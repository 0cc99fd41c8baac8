// SPDX-License-Identifier: GPL-3.0-or-later
// Boots a floppy the way the router does: the Debian kernel under QEMU with
// a BusyBox initramfs made here, the floppy in drive A:. The initramfs's
// first process mounts the disk, unpacks the driver archive, sources the
// configuration with BusyBox sh and checks the admin password; this reads
// back what it printed on the serial console.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tamrix::test {

struct RouterBoot {
    // The verdict line carried the nonce of this boot: the init script ran
    // to its end ("auth-ok" or "auth-bad"), or stopped where it names.
    bool Finished = false;
    std::string Verdict;
    int TarStatus = -1;
    std::string TarErrors;
    std::vector<std::string> Entries;  // as BusyBox tar lists the archive
    int SourceStatus = -1;             // of the shell that sourced the file
    std::string SourceOutput;          // what sourcing it printed: nothing, for a sound file
    // Every key asked for, with its value in the router's shell; nothing
    // when the file left it unset.
    std::map<std::string, std::optional<std::string>> Values;
    std::string Console;  // the whole serial log, to show on a failure
    double Seconds = 0;   // from QEMU's start to its end
};

// Boots a copy of floppyImage (native path). keys are the variables to print;
// adminPassword is what the wizard was given, which only the init script
// sees. workDir (native, ending in "/") receives the initramfs, the copy and
// the console log. Throws std::runtime_error when the machine cannot be set up.
RouterBoot BootRouter(const std::string& floppyImage, const std::vector<std::string>& keys,
                      const std::string& adminPassword, const std::string& workDir);

}  // namespace tamrix::test
