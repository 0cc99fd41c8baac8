// SPDX-License-Identifier: GPL-3.0-or-later
#include "options.h"

namespace tamrix::mkdisk {

// Turns the argument words into a TOptions, stopping at the first mistake with a sentence in
// message. One pass from left to right splits "--name=value" and compares the name with the known
// options; the lambdas value and flag share the loop index and the inline value, so an option can
// also take the next word. Once the words are used up, the rule that spans two options is checked:
// one of --answers and --from-disk, not both. HelpText joins common lines with those SystemHelp()
// supplies, the same table that gives the parser its further help word.
bool ParseOptions(const std::vector<std::string>& args, TOptions& options, std::string& message) {
    bool answersGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> inlineValue;
        // Only words that begin with "--" are split, and at the first "=": "--data=a=b" gives
        // "--data" and "a=b", while "-q=1" stays whole and is refused as an unknown option.
        if (const std::size_t equals = arg.find('='); arg.rfind("--", 0) == 0 && equals != std::string::npos) {
            inlineValue = arg.substr(equals + 1);
            arg.resize(equals);
        }
        // The value of an option that takes one: after "=" or as the next word.
        auto value = [&](std::string& out) {
            if (inlineValue) {
                out = *inlineValue;
            } else if (i + 1 < args.size()) {
                // Moving the loop's own index keeps the value from being read again as an option.
                // The word is taken whatever it looks like, so "--drive --quiet" names a drive
                // "--quiet".
                out = args[++i];
            } else {
                message = "option " + arg + " needs a value";
                return false;
            }
            // Catches "--drive=" as well as an empty next word, so an optional field that is set
            // holds some text.
            if (out.empty()) {
                message = "option " + arg + " needs a value";
                return false;
            }
            return true;
        };
        auto flag = [&](bool& out) {
            // Tests that "=" was there, not what follows it, so "--quiet=" is refused too.
            if (inlineValue) {
                message = "option " + arg + " takes no value";
                return false;
            }
            out = true;
            return true;
        };

        if (arg == "--answers") {
            if (!value(options.Answers)) return false;
            answersGiven = true;
        } else if (arg == "--from-disk") {
            std::string disk;
            if (!value(disk)) return false;
            options.FromDisk = disk;
        } else if (arg == "--drive") {
            std::string drive;
            if (!value(drive)) return false;
            options.Drive = drive;
        } else if (arg == "--data") {
            std::string folder;
            if (!value(folder)) return false;
            options.Data = folder;
        } else if (arg == "--keep-temp") {
            std::string folder;
            if (!value(folder)) return false;
            options.KeepTemp = folder;
        } else if (arg == "--dry-run") {
            if (!flag(options.DryRun)) return false;
        } else if (arg == "--quiet" || arg == "-q") {
            if (!flag(options.Quiet)) return false;
        } else if (arg == "--overwrite") {
            if (!flag(options.Overwrite)) return false;
        } else if (arg == "--admin-password-stdin") {
            // HelpWord is nullptr on a system without such a word, and a std::string must not be
            // compared with a null pointer, so the pointer is tested first.
            if (!flag(options.AdminPasswordStdin)) return false;
        } else if (arg == "--help" || arg == "-h" || (SystemHelp().HelpWord && arg == SystemHelp().HelpWord)) {
            // Returning here skips the later words and the demand for an answers file: "--help
            // --bogus" succeeds, "--bogus --help" fails.
            options.Help = true;
            return true;
        } else if (arg == "--version") {
            options.Version = true;
            return true;
        } else if (arg == "--list-drives") {
            options.ListDrives = true;
            return true;
        } else {
            message = (arg.rfind('-', 0) == 0 ? "unknown option " : "unexpected argument ") + arg;
            return false;
        }
    }
    if (answersGiven && options.FromDisk) {
        message = "--answers and --from-disk cannot be given together";
        return false;
    }
    if (!answersGiven && !options.FromDisk) {
        message = "the answers file is missing: --answers FILE";
        return false;
    }
    return true;
}

// Interrupts ends the sentence left open after "3 verification failed,", so each system's text has
// to read on from there.
std::string HelpText() {
    const TSystemHelp& system = SystemHelp();
    return std::string(system.Usage) +
           "\n"
           "Builds the Tamrix router's boot floppy from an answers file, as the Tamrix\n"
           "Disk Creator window does, and reads it back to verify it.\n"
           "\n"
           "  --answers FILE          the answers, an INI file with the sections [lan],\n"
           "                          [admin], [logging], [internet], [dhcp] and [cards]\n" +
           system.Drive +
           "  --dry-run               print the configuration file, the module list, the\n"
           "                          archive's contents and the space budget; write\n"
           "                          nothing to drive A:\n"
           "  --quiet                 one line per stage, no progress line\n"
           "  --overwrite             write over a disk that holds files this program did\n"
           "                          not write (without it, such a disk is refused)\n"
           "  --admin-password-stdin  read the admin password from standard input (asked\n"
           "                          twice on a terminal) instead of [admin] auth\n" +
           system.KeepTemp + system.Data +
           "  --help                  this text\n"
           "  --version               the version, the licence and the libraries\n"
           "\n"
           "Exit status: 0 built and verified, 1 usage or answers error, 2 build failed\n"
           "(or the disk given to --from-disk cannot be opened), 3 verification failed,\n" +
           system.Interrupts;
}

}  // namespace tamrix::mkdisk
