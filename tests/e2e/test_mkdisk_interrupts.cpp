// SPDX-License-Identifier: GPL-3.0-or-later
// tamrix-mkdisk stopped half-way and fed what the router cannot use: real
// signals at a build held in the middle of its image write, Ctrl-C on a
// terminal (a pty) at the password prompt, a reader that went away, a build
// killed outright and the next run after it, endless and odd standard input,
// and TEMP folders that cannot work.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "files.h"
#include "hash/md5crypt.h"
#include "paths.h"
#include "runshell.h"

namespace tamrix::test {
namespace {

namespace fs = std::filesystem;

const std::string kAuth = "$1$$" + MD5Crypt("secret");
const char kISPPassword[] = "isp-secret";

std::string PPPoEAnswers(bool withAuth = true) {
    return std::string("[admin]\n") + (withAuth ? "auth = " + kAuth + "\n" : "") +
           "[internet]\ntype = pppoe\nusername = joe\npassword = " + kISPPassword +
           "\ndns1 = 192.0.2.1\n[cards]\nlocal_driver = ne2k-pci\ninternet_driver = e100\n";
}

// Every file below a folder whose bytes hold the text.
std::vector<std::string> FilesHolding(const std::string& folder, const std::string& text) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && ReadAll(entry.path()).find(text) != std::string::npos)
            found.push_back(entry.path());
    return found;
}

struct Ended {
    int status = -1;     // the exit status; -1 when a signal ended the process
    std::string output;  // standard error, and standard output where it was not redirected
};

// tamrix-mkdisk as a child of the test, with the given environment on top of
// the test's own. Standard input from `input` (a path), standard output to
// the descriptor given or into the captured output.
class Command {
public:
    Command(const std::string& scratch, const std::vector<std::string>& args, const std::vector<std::string>& env,
            const std::string& input = "/dev/null", int out = -1)
        : FErrors(scratch + "errors.txt") {
        std::vector<std::string> argv{AppDir() + "tamrix-mkdisk"};
        argv.insert(argv.end(), args.begin(), args.end());
        FPid = ::fork();
        if (FPid != 0) return;
        for (const std::string& setting : env) ::putenv(const_cast<char*>(setting.c_str()));
        const int in = ::open(input.c_str(), O_RDONLY);
        const int err = ::open(FErrors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(in, 0);
        ::dup2(out >= 0 ? out : err, 1);
        ::dup2(err, 2);
        std::vector<char*> pointers;
        for (std::string& arg : argv) pointers.push_back(arg.data());
        pointers.push_back(nullptr);
        ::execv(pointers[0], pointers.data());
        ::_exit(127);
    }
    pid_t Pid() const { return FPid; }
    Ended Wait() {
        int status = 0;
        ::waitpid(FPid, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(FErrors)};
    }

private:
    std::string FErrors;
    pid_t FPid = -1;
};

bool WaitFor(const std::string& path) {
    for (int i = 0; i < 400; ++i) {
        if (fs::exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}

std::vector<std::string> RunFolders(const std::string& temp) {
    std::vector<std::string> folders;
    for (const auto& entry : fs::directory_iterator(temp))
        if (entry.path().filename().string().rfind("tamrix-", 0) == 0) folders.push_back(entry.path());
    return folders;
}

class MkdiskInterruptTest : public ::testing::Test {
protected:
    void SetUp() override {
        scratch =
            MakeScratchDir(std::string("interrupt_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        temp = scratch + "temp/";
        fs::create_directories(temp);
        answers = scratch + "router.ini";
        WriteFile(answers, PPPoEAnswers());
        floppy = scratch + "floppy.img";
    }
    std::string TempSetting() const { return "TEMP=" + scratch + "temp"; }
    // The build held in its image write, about 600 KB into the floppy.
    std::vector<std::string> Stalled() const {
        return {"LD_PRELOAD=" TAMRIX_READBACK_SHIM,
                "ASAN_OPTIONS=verify_asan_link_order=0",
                "TAMRIX_SHIM_TARGET=" + floppy,
                "TAMRIX_SHIM_STALL=600000",
                "TAMRIX_SHIM_STALLED=" + scratch + "stalled",
                TempSetting()};
    }
    std::string scratch, temp, answers, floppy;
};

// A signal in the middle of the image write: the temporary folder with the
// ISP password goes, the image file this run created goes, the message says
// that the floppy is incomplete, and the status tells the signal.
TEST_F(MkdiskInterruptTest, ASignalHalfWayLeavesNoSecretAndNoHalfDisk) {
    struct Case {
        int signal;
        const char* name;
        bool targetExisted;
    };
    const Case cases[] = {
        {SIGINT, "SIGINT", false}, {SIGTERM, "SIGTERM", false}, {SIGHUP, "SIGHUP", false}, {SIGTERM, "SIGTERM", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + std::string(c.targetExisted ? " onto an existing image" : ""));
        fs::remove(scratch + "stalled");
        fs::remove(floppy);
        if (c.targetExisted) WriteFile(floppy, std::string(1474560, '\0'));
        Command command(scratch, {"--answers", answers, "--drive", floppy, "--quiet"}, Stalled());
        ASSERT_TRUE(WaitFor(scratch + "stalled"));
        ASSERT_FALSE(RunFolders(temp).empty()) << "the build keeps its files in a folder of its own";
        ::kill(command.Pid(), c.signal);
        const Ended ended = command.Wait();

        EXPECT_EQ(ended.status, 128 + c.signal) << ended.output;
        const std::string said = std::string("tamrix-mkdisk: the build was interrupted (") + c.name +
                                 "); the floppy in drive A: is incomplete" +
                                 (c.targetExisted ? "." : ", and the image file this run created was removed.");
        EXPECT_NE(ended.output.find(said), std::string::npos) << ended.output;
        EXPECT_EQ(ended.output.find("successfully created"), std::string::npos) << ended.output;
        EXPECT_TRUE(RunFolders(temp).empty());
        EXPECT_TRUE(FilesHolding(temp, kISPPassword).empty());
        EXPECT_EQ(fs::exists(floppy), c.targetExisted);
    }
}

// A reader that went away (a closed pipe) stops the run as a signal does,
// before drive A: is touched, and says so on standard error.
TEST_F(MkdiskInterruptTest, AClosedPipeStopsTheRunAndSaysSo) {
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    ::close(pipe[0]);
    Command command(scratch, {"--answers", answers, "--drive", floppy, "--quiet"}, {TempSetting()}, "/dev/null",
                    pipe[1]);
    ::close(pipe[1]);
    const Ended ended = command.Wait();
    EXPECT_EQ(ended.status, 128 + SIGPIPE) << ended.output;
    EXPECT_NE(ended.output.find("the build was interrupted (SIGPIPE); nothing was written to drive A:."),
              std::string::npos)
        << ended.output;
    EXPECT_FALSE(fs::exists(floppy));
    EXPECT_TRUE(RunFolders(temp).empty());
}

// A build killed outright (SIGKILL cannot be caught) leaves its folder; the
// next run of this user clears it.
TEST_F(MkdiskInterruptTest, TheNextRunClearsWhatAKilledBuildLeft) {
    Command killed(scratch, {"--answers", answers, "--drive", floppy, "--quiet"}, Stalled());
    ASSERT_TRUE(WaitFor(scratch + "stalled"));
    ::kill(killed.Pid(), SIGKILL);
    killed.Wait();
    ASSERT_EQ(RunFolders(temp).size(), 1u);
    EXPECT_FALSE(FilesHolding(temp, kISPPassword).empty()) << "the killed build's configuration is still there";

    const Ended next =
        Command(scratch, {"--answers", answers, "--drive", scratch + "other.img", "--dry-run"}, {TempSetting()}).Wait();
    EXPECT_EQ(next.status, 0) << next.output;
    EXPECT_TRUE(RunFolders(temp).empty());
    EXPECT_TRUE(FilesHolding(temp, kISPPassword).empty());
}

// Ctrl-C on the terminal while the password is asked for: the echo comes
// back on, and nothing is left.
TEST_F(MkdiskInterruptTest, CtrlCAtThePasswordPromptGivesTheEchoBack) {
    WriteFile(answers, PPPoEAnswers(false));
    int master = -1;
    const std::string mkdisk = AppDir() + "tamrix-mkdisk";
    const std::string tempSetting = TempSetting();
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::putenv(const_cast<char*>(tempSetting.c_str()));
        ::execl(mkdisk.c_str(), mkdisk.c_str(), "--answers", answers.c_str(), "--drive", floppy.c_str(),
                "--admin-password-stdin", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::string screen;
    auto readFor = [&](int milliseconds) {
        pollfd ready{master, POLLIN, 0};
        char chunk[512];
        while (::poll(&ready, 1, milliseconds) > 0) {
            const ssize_t got = ::read(master, chunk, sizeof chunk);
            if (got <= 0) break;
            screen.append(chunk, static_cast<std::size_t>(got));
            if (screen.find("Admin password: ") != std::string::npos) return;
        }
    };
    readFor(10000);
    ASSERT_NE(screen.find("Admin password: "), std::string::npos) << screen;
    termios asking{};
    ASSERT_EQ(::tcgetattr(master, &asking), 0);
    EXPECT_EQ(asking.c_lflag & ECHO, 0u) << "the password is asked for without echo";
    ASSERT_EQ(::write(master, "\x03", 1), 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    readFor(500);
    termios after{};
    ASSERT_EQ(::tcgetattr(master, &after), 0);
    ::close(master);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGINT) << screen;
    EXPECT_NE(after.c_lflag & ECHO, 0u) << "the terminal's echo stays off";
    EXPECT_NE(screen.find("the build was interrupted (SIGINT); nothing was written to drive A:."), std::string::npos)
        << screen;
    EXPECT_TRUE(RunFolders(temp).empty());
    EXPECT_FALSE(fs::exists(floppy));
}

// Standard input that no router login could match is refused, and an endless
// one is not read without end.
TEST_F(MkdiskInterruptTest, PasswordInputTheRouterCannotUseIsRefused) {
    WriteFile(answers, PPPoEAnswers(false));
    WriteFile(scratch + "nul.txt", std::string("se\0cret\n", 8));
    WriteFile(scratch + "long.txt", std::string(512, 'p') + "\n");
    WriteFile(scratch + "longest.txt", std::string(511, 'p') + "\r\n");
    struct Case {
        std::string input;
        int status;
        std::string said;
    };
    const Case cases[] = {
        {"/dev/zero", 1, "--admin-password-stdin: the line is longer than any password the router accepts (511 bytes)"},
        {scratch + "nul.txt", 1, "--admin-password-stdin: the password holds a NUL byte, which no login can type"},
        {scratch + "long.txt", 1,
         "--admin-password-stdin: The supplied password is too long. The router accepts passwords of at most 511 "
         "bytes."},
        {scratch + "longest.txt", 0, "== tamrix.cfg"},
    };
    for (const Case& c : cases) {
        const Ended ended =
            Command(scratch, {"--answers", answers, "--drive", floppy, "--dry-run", "--admin-password-stdin"},
                    {TempSetting()}, c.input, -1)
                .Wait();
        EXPECT_EQ(ended.status, c.status) << c.input << "\n" << ended.output;
        EXPECT_NE(ended.output.find(c.said), std::string::npos) << c.input << "\n" << ended.output;
    }
    EXPECT_TRUE(RunFolders(temp).empty());
}

// TEMP is made absolute at start, and one that cannot work is refused at
// start by its name; nothing reaches drive A: then.
TEST_F(MkdiskInterruptTest, TempIsTakenAbsoluteOrRefusedByName) {
    WriteFile(scratch + "plainfile", "x");
    fs::create_directories(scratch + "work/tmp");
    const std::string lineFeed = scratch + "line\nfeed";
    fs::create_directories(lineFeed);
    struct Case {
        std::string temp;
        int status;
        std::string said;
    };
    const Case cases[] = {
        {".", 0, "== tamrix.cfg"},
        {"tmp", 0, "== tamrix.cfg"},
        // The name is shown with its line break as \x0A: nothing printed can steer the terminal.
        {lineFeed, 2,
         "The temporary folder \"" + scratch + "line\\x0Afeed\" has a line break or another control character"},
        {scratch + "plainfile", 2,
         "The temporary folder \"" + scratch +
             "plainfile\" cannot hold this program's files. Set TEMP to a folder "
             "you may write to ("},
        {scratch + "missing", 2, "The temporary folder \"" + scratch + "missing\" cannot hold this program's files."},
    };
    for (const Case& c : cases) {
        const std::string setting = "TEMP=" + c.temp;
        // The relative ones are taken from where the command starts.
        const std::string relativeTo = scratch + "work";
        pid_t pid = ::fork();
        if (pid == 0) {
            ::chdir(relativeTo.c_str());
            ::putenv(const_cast<char*>(setting.c_str()));
            const int err = ::open((scratch + "errors.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(err, 1);
            ::dup2(err, 2);
            const std::string mkdisk = AppDir() + "tamrix-mkdisk";
            ::execl(mkdisk.c_str(), mkdisk.c_str(), "--answers", answers.c_str(), "--drive", floppy.c_str(),
                    "--dry-run", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        const std::string output = ReadAll(scratch + "errors.txt");
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.status) << c.temp << "\n" << output;
        EXPECT_NE(output.find(c.said), std::string::npos) << c.temp << "\n" << output;
    }
    EXPECT_FALSE(fs::exists(floppy));
    EXPECT_TRUE(RunFolders(scratch + "work").empty());
    EXPECT_TRUE(RunFolders(scratch + "work/tmp").empty());
}

}  // namespace
}  // namespace tamrix::test
