// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/diskmade.h"

#include "config/configfile.h"

namespace tamrix {

// Builds the message in two steps: where the disk went, then the next thing to do, which is left
// out when `boots` is false. A target of another kind than the floppy drive is worded as an image
// file.
std::string DiskMadeText(const TWrittenDisk& disk, const std::string& localIP, bool boots) {
    const bool floppy = disk.Kind == TDiskTargetKind::FloppyDrive;
    std::string text =
        floppy ? "Written to the floppy in " + disk.Name + "." : "Written to the image file " + disk.Name + ".";
    if (!boots) return text;
    if (floppy)
        return text +
               "\nNext: take the floppy out, put it into the router PC's floppy drive and start that PC from it. "
               "Once it has started, log in at its console as root with the admin password, or from a computer "
               "on the local network with \"telnet " +
               localIP + "\".";
    // The command words take the name as a shell reads it back.
    const std::string image = ShellValue(disk.Name);
    // Both commands take the quoted `image`, while the first sentence shows the name as it is.
    // conv=fsync makes dd flush the data to the device before it ends.
    return text + "\nNext: write it onto a floppy with \"sudo dd if=" + image +
           " of=/dev/fd0 bs=18k conv=fsync\" (the README tells how to check the copy), or start it in a virtual "
           "machine that boots from a floppy image, such as \"qemu-system-i386 -m 32 -drive file=" +
           image + ",format=raw,if=floppy\".";
}

}  // namespace tamrix
