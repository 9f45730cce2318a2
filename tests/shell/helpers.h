// Helpers for in-process tests of the settings and of the files: running
// code that may end the process, and working in a fresh folder.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "support/run_svi.h"

struct Ended {
    int status;          // exit status; kReturned when the code came back
    std::string output;  // standard output
};

constexpr int kReturned = 99;

// Runs code that may end the process (as the option and configuration
// errors do) in a child process, and collects its exit status and
// everything it printed on standard output.
template <class F>
Ended runToEnd(F code) {
    std::fflush(stdout);
    int out[2];
    if (pipe(out) != 0) return {-1, "pipe failed"};
    pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        dup2(out[1], STDOUT_FILENO);
        close(out[1]);
        code();
        std::fflush(stdout);
        _exit(kReturned);
    }
    close(out[1]);
    Ended ended{-1, ""};
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) ended.output.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ended;
}

// Makes a fresh folder the current one while it lives.
class InTempDir {
public:
    InTempDir() {
        if (!getcwd(old_, sizeof old_) || chdir(dir_.path().c_str()) != 0) ADD_FAILURE() << "cannot change folder";
    }
    ~InTempDir() {
        if (chdir(old_) != 0) ADD_FAILURE() << "cannot change back";
    }
    InTempDir(const InTempDir&) = delete;
    InTempDir& operator=(const InTempDir&) = delete;

private:
    TempDir dir_;
    char old_[4096] = "";
};
