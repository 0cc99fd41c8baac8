// SPDX-License-Identifier: GPL-3.0-or-later
// mkauth run as a process, native and (where configured) 32-bit, its output
// compared with our own MD5Crypt for the same password bytes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "files.h"
#include "hash/md5crypt.h"
#include "paths.h"

// POSIX leaves the declaration of environ to the program that uses it.
extern char** environ;

namespace {

struct Outcome {
    int status = -1;  // exit status, or -1 when the program did not exit normally
    std::string out, err;
};

using tamrix::test::ReadAll;

// Runs program with exactly these arguments (no shell), standard output and
// error going to files, extra "NAME=value" entries added to the environment.
Outcome Spawn(const std::string& program, const std::vector<std::string>& args,
              const std::vector<std::string>& extraEnv = {}, const char* stdoutPath = nullptr) {
    // ctest runs each test as its own process, several at once.
    static int serial = 0;
    // The process id keeps parallel test processes apart, and the serial number keeps apart the
    // calls within one process.
    const std::string dir =
        tamrix::test::MakeScratchDir("mkauth_" + std::to_string(getpid()) + "_" + std::to_string(++serial));
    const std::string outPath = stdoutPath ? stdoutPath : dir + "out", errPath = dir + "err";

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A program that tried to read its input would meet the end at once instead of waiting for a
    // terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

    // The pointers lead into program and args themselves, which outlive the spawn. The casts are
    // there because posix_spawn wants char* elements. Both this list and envp must end in a null
    // pointer.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) envp.push_back(*e);
    for (const auto& e : extraEnv) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    Outcome run;
    pid_t pid = 0;
    // posix_spawn returns the error number itself rather than setting errno, and it takes the path
    // as given, with no search through PATH.
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(0, rc) << "cannot start " << program;
    if (rc != 0) return run;
    int wstatus = 0;
    // The wait comes before the files are read, as their contents are complete only once the
    // program has ended.
    EXPECT_EQ(pid, waitpid(pid, &wstatus, 0));
    if (WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
    // A caller's own stdoutPath is not read back: /dev/full yields zero bytes without end when
    // read.
    if (!stdoutPath) run.out = ReadAll(outPath);
    run.err = ReadAll(errPath);
    std::filesystem::remove_all(dir);
    return run;
}

// "a,b" gives two names. Without the macro, or with an empty one, the list is empty and no Mkauth
// test is generated.
std::vector<std::string> ConfiguredPrograms() {
    std::vector<std::string> names;
#ifdef TAMRIX_MKAUTH_PROGRAMS
    std::stringstream list(TAMRIX_MKAUTH_PROGRAMS);
    for (std::string name; std::getline(list, name, ',');) names.push_back(name);
#endif
    return names;
}

const char kUsage[] = "Usage: mkauth <password>\n";

class Mkauth : public ::testing::TestWithParam<std::string> {
protected:
    std::string program = tamrix::test::AppDir() + GetParam();
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so a missing program is
        // reported once and clearly.
        ASSERT_TRUE(std::filesystem::exists(program)) << program << " was configured but not built";
    }
};

TEST_P(Mkauth, PrintsTheMD5CryptStringOfItsOneArgument) {
    const std::string passwords[] = {
        "password", "", "with blanks  inside", "  around  ", "caf\xe9 \xff\x80", std::string(300, 'k'),
    };
    for (const auto& pw : passwords) {
        const Outcome run = Spawn(program, {pw});
        EXPECT_EQ(0, run.status) << '"' << pw << '"';
        // "$1$$" is the MD5 crypt marker followed by an empty salt. MD5Crypt returns only the hash
        // that comes after it, so the test adds the prefix and the line end.
        EXPECT_EQ("$1$$" + tamrix::MD5Crypt(pw) + "\n", run.out) << '"' << pw << '"';
        EXPECT_EQ("", run.err) << '"' << pw << '"';
    }
}

TEST_P(Mkauth, WrongNumberOfArgumentsPrintsOnlyTheUsageLine) {
    // The two empty strings show that arguments are counted whatever they contain; one empty
    // string is a valid password in the test above.
    const std::vector<std::vector<std::string>> cases = {{}, {"a", "b"}, {"", ""}, {"x", "y", "z"}};
    for (const auto& args : cases) {
        const Outcome run = Spawn(program, args);
        EXPECT_EQ(1, run.status) << args.size() << " arguments";
        EXPECT_EQ("", run.out) << args.size() << " arguments";
        EXPECT_EQ(kUsage, run.err) << args.size() << " arguments";
    }
}

TEST_P(Mkauth, AHashThatCannotBeWrittenIsAFailure) {
    // /dev/full opens normally but refuses every write as if the disk were full. The status is 2,
    // which sets this failure apart from the 1 of wrong usage.
    const Outcome run = Spawn(program, {"password"}, {}, "/dev/full");
    EXPECT_EQ(2, run.status);
    EXPECT_EQ("mkauth: unable to write the MD5 hash\n", run.err);
}

// The program's name becomes the end of the test's name, so GoogleTest needs it to be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Programs, Mkauth, ::testing::ValuesIn(ConfiguredPrograms()),
                         [](const auto& tested) { return tested.param; });
// Without this GoogleTest adds a failing test when the list of programs is empty.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Mkauth);

TEST(MkauthWithoutMD5, NoUsableCryptResultPrintsTheFailureAndNothingElse) {
#ifndef TAMRIX_MKAUTH_FAKECRYPT
    GTEST_SKIP() << "mkauth is not part of this build";
#else
    for (const char* answer : {"null", "*0", "*"}) {
        const Outcome run = Spawn(TAMRIX_MKAUTH_FAKECRYPT, {"password"}, {std::string("MKAUTH_FAKE_CRYPT=") + answer});
        EXPECT_EQ(2, run.status) << answer;
        EXPECT_EQ("", run.out) << answer;
        EXPECT_EQ("mkauth: unable to compute the MD5 hash\n", run.err) << answer;
    }
    // The counterpart to the loop: the same program prints a usable answer unchanged, so the
    // failures above come from the answers and not from the program being unable to succeed.
    const Outcome usable = Spawn(TAMRIX_MKAUTH_FAKECRYPT, {"password"}, {"MKAUTH_FAKE_CRYPT=$1$$abc"});
    EXPECT_EQ(0, usable.status);
    EXPECT_EQ("$1$$abc\n", usable.out);
#endif
}

}  // namespace
