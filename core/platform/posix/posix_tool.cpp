// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/posix_tool.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// Starts a program with posix_spawnp, its input from /dev/null and both output streams on one
// pipe, reads that pipe to its end and then collects the exit status, so the caller is blocked
// throughout. Descriptors meant for the child are first copied to higher numbers, then moved into
// place by the spawn's file actions. The copies and the pipe are close-on-exec; dup2 clears that
// flag on the child's numbers alone.
extern char** environ;

namespace tamrix::posix {

namespace {

// Copies of the descriptors above every number the tool is given, so that no
// dup2 of the spawn lands on a descriptor still to be passed.
std::vector<int> CopiesAboveChildNumbers(const std::vector<int>& fds) {
    std::vector<int> copies;
    // Two descriptors will become 3 and 4 in the child, so their copies start at 5.
    const int lowest = 3 + static_cast<int>(fds.size());
    for (int fd : fds) {
        const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, lowest);
        if (copy < 0) {
            // Closing may overwrite errno, which RunTool reads once it sees too few copies.
            const int err = errno;
            for (int c : copies) ::close(c);
            errno = err;
            return {};
        }
        copies.push_back(copy);
    }
    return copies;
}

}  // namespace

ToolResult RunTool(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment,
                   const std::vector<int>& passedFds) {
    ToolResult result;
    const std::vector<int> passed = CopiesAboveChildNumbers(passedFds);
    if (passed.size() != passedFds.size()) {
        result.error = errno;
        return result;
    }
    struct ClosePassed {
        const std::vector<int>& fds;
        ~ClosePassed() {
            for (int fd : fds) ::close(fd);
        }
    } closePassed{passed};

    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        bool replaced = false;
        for (const std::string& extra : extraEnvironment) {
            // The length takes in the "=", so "MTOOLSRC=" does not also drop a variable whose name
            // merely begins that way.
            const std::size_t nameLength = extra.find('=') + 1;
            if (std::strncmp(*entry, extra.c_str(), nameLength) == 0) replaced = true;
        }
        if (!replaced) environment.emplace_back(*entry);
    }
    environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());

    // These pointers borrow the strings of argv and environment, which must stay unchanged until
    // the spawn returns.
    std::vector<char*> args, envp;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);

    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        result.error = errno;
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The output goes first: the pipe's write end may itself be number 3 or 4, which the loop
    // below overwrites.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    for (std::size_t i = 0; i < passed.size(); ++i)
        posix_spawn_file_actions_adddup2(&actions, passed[i], 3 + static_cast<int>(i));
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (rc != 0) {
        ::close(pipeFds[0]);
        result.error = rc;
        return result;
    }
    result.started = true;
    char buffer[4096];
    // Reading comes before waitpid, since a tool that filled the pipe would otherwise never exit.
    for (;;) {
        ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        result.output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace tamrix::posix
