// A virtual X server (Xvfb) of its own for a test or a benchmark: it picks
// a free display and says its number through a pipe, and is stopped (and
// waited for) by stop() or the destructor.  Xvfb has no graphics card:
// OpenGL there is Mesa's software rasteriser.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

class XvfbServer {
public:
    static constexpr const char* kProgram = "/usr/bin/Xvfb";
    static constexpr int kScreenW = 1280, kScreenH = 1024;

    static bool installed() { return access(kProgram, X_OK) == 0; }

    XvfbServer() = default;
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;
    ~XvfbServer() { stop(); }

    // Starts a server (stopping one started before); false when it does
    // not say its display within 10 seconds.
    bool start() {
        stop();
        int fds[2];
        if (pipe(fds) != 0) return false;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            std::string fd = std::to_string(fds[1]);
            std::string screen = std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x24";
            execl(kProgram, "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                  "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char number[16] = "";
        pollfd p{fds[0], POLLIN, 0};
        ssize_t n = pid_ > 0 && poll(&p, 1, 10000) == 1 ? read(fds[0], number, sizeof number - 1) : 0;
        close(fds[0]);
        if (n <= 0) return false;
        number[n] = 0;
        number[std::strcspn(number, "\n")] = 0;
        display_ = std::string(":").append(number);
        return true;
    }

    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = 0;
    }

    const std::string& display() const { return display_; }   // ":N" once started

private:
    pid_t pid_ = 0;
    std::string display_;
};
