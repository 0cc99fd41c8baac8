// SPDX-License-Identifier: GPL-3.0-or-later
// Times whole processes, for the benchmarks that race our command against
// an outside tool doing the same work.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

// Seconds the command took from spawn to exit; ends the benchmark when it
// cannot start or does not succeed, since a failed run times nothing.
inline double TimeProcess(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", argv[0]);
        std::exit(1);
    }
    return seconds;
}

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

inline double Best(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

// Runs the two commands in turn, `runs` times each, so both meet the same
// state of the machine, and prints one line per command and the ratio.
inline void Race(const char* title, const std::vector<std::string>& ours, const std::vector<std::string>& theirs,
                 const char* theirName, int runs) {
    std::vector<double> a, b;
    TimeProcess(ours);  // warm the caches for both
    TimeProcess(theirs);
    for (int i = 0; i < runs; ++i) {
        a.push_back(TimeProcess(ours));
        b.push_back(TimeProcess(theirs));
    }
    std::printf("%-34s %10s %10s %10s\n", title, "median ms", "best ms", "ratio");
    std::printf("%-34s %10.3f %10.3f\n", "  ours", Median(a) * 1e3, Best(a) * 1e3);
    std::printf("  %-32s %10.3f %10.3f\n", theirName, Median(b) * 1e3, Best(b) * 1e3);
    std::printf("  %-32s %10.2f %10.2f   (ours / theirs; below 1 is faster)\n\n", "ratio", Median(a) / Median(b),
                Best(a) / Best(b));
}

// A fresh folder for the benchmark's files, ending in "/".
inline std::string ScratchFolder(const char* name) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name + "-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return pattern + "/";
}

// Deterministic bytes, so every run packs the same data.
inline std::string Bytes(std::size_t length, unsigned seed) {
    std::string bytes(length, '\0');
    unsigned x = seed * 2654435761u + 1;
    for (char& c : bytes) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    return bytes;
}

// Processes that only sleep, as a busy machine has them, each holding a few
// descriptors and mappings of its own; all ended and reaped when destroyed.
// Each is a program of its own (cat, waiting on a pipe that never brings a
// byte), never a fork of the benchmark left running: a fork would share the
// benchmark's pages, and every page the build then writes would be copied
// for it first, which no process beside the program on a busy machine costs.
class SleepingProcesses {
public:
    explicit SleepingProcesses(int count) {
        int alive[2];
        if (::pipe(alive) != 0) std::exit(1);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, alive[0], 0);
        posix_spawn_file_actions_addclose(&actions, alive[1]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        char program[] = "cat";
        char* argv[] = {program, nullptr};
        for (int i = 0; i < count; ++i) {
            pid_t pid = 0;
            if (posix_spawnp(&pid, program, &actions, nullptr, argv, environ) != 0) break;
            pids_.push_back(pid);
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(alive[0]);
        alive_ = alive[1];
    }
    ~SleepingProcesses() {
        // Each cat ends at the pipe's end.
        ::close(alive_);
        for (pid_t pid : pids_) ::kill(pid, SIGKILL);
        for (pid_t pid : pids_) ::waitpid(pid, nullptr, 0);
    }
    SleepingProcesses(const SleepingProcesses&) = delete;
    SleepingProcesses& operator=(const SleepingProcesses&) = delete;
    std::size_t Count() const { return pids_.size(); }

private:
    std::vector<pid_t> pids_;
    int alive_ = -1;
};

// The processes of the machine now.
inline int ProcessCount() {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc"))
        count += entry.path().filename().string().find_first_not_of("0123456789") == std::string::npos;
    return count;
}

// Medians of paired runs, A then B then A ..., and the median of the
// pairs' ratios, so both meet the same state of the machine.
struct Paired {
    double ours = 0, theirs = 0, ratio = 0;
};

// The seconds of paired runs, as they are taken.
struct PairedRuns {
    std::vector<double> ours, theirs, ratio;
    void Add(double a, double b) {
        ours.push_back(a);
        theirs.push_back(b);
        ratio.push_back(a / b);
    }
    Paired Medians() const { return {Median(ours), Median(theirs), Median(ratio)}; }
};

inline void AddPairedRuns(const std::vector<std::string>& ours, const std::vector<std::string>& theirs, int runs,
                          PairedRuns& into) {
    TimeProcess(ours);
    TimeProcess(theirs);
    for (int i = 0; i < runs; ++i) {
        const double a = TimeProcess(ours);
        into.Add(a, TimeProcess(theirs));
    }
}

inline Paired RacePaired(const std::vector<std::string>& ours, const std::vector<std::string>& theirs, int runs) {
    PairedRuns taken;
    AddPairedRuns(ours, theirs, runs, taken);
    return taken.Medians();
}

}  // namespace bench
