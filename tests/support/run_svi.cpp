/*
 * Runs a program as a child process with given input, arguments, folder and environment, and
 * collects its output and exit status, with file helpers for the tests beside it. The constructor
 * starts the child and writes what the input pipe takes at once. finish() then feeds the rest
 * while reading the output, up to a time limit, and reaps the child. ended_ records that the child
 * was reaped, and a descriptor of -1 means closed, so the destructor cleans up only what is left.
 */
#include "support/run_svi.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

SviProcess::SviProcess(const std::vector<std::string>& args, const std::string& input, const std::string& cwd,
                       const std::vector<std::string>& env, const std::string& program)
    : input_(input) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
        dup2(in[0], STDIN_FILENO);
        // Standard output and standard error share one pipe, so the text arrives in the order it
        // was written.
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        close(in[0]);
        // If the child kept this write end, its own standard input would never come to an end.
        close(in[1]);
        close(out[0]);
        close(out[1]);
        // _exit() skips the exit handlers and buffered output copied from the test program. The
        // folder changes before the exec, so a relative program path is looked up from cwd.
        if (chdir(cwd.c_str()) != 0) _exit(126);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Applied after the dummy drivers, so a test can name others. putenv() keeps the pointer,
        // which stays valid until the exec replaces the process.
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        std::string name = program.empty() ? SVI_BINARY : program;
        std::vector<char*> argv;
        argv.push_back(name.data());
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(name.c_str(), argv.data());
        _exit(127);
    }
    close(in[0]);
    // Without this the parent would hold a write end itself, and reading out_ would never reach
    // the end.
    close(out[1]);
    in_ = in[1];
    out_ = out[0];
    // What fits into the pipe goes in now, so the program can start before
    // finish() is called; the rest is fed by finish().
    fcntl(in_, F_SETFL, O_NONBLOCK);
    ssize_t put = input_.empty() ? 0 : write(in_, input_.data(), input_.size());
    if (put > 0) written_ = static_cast<size_t>(put);
    // Closing the pipe gives the program the end of its input. With empty input this happens
    // straight away.
    if (written_ == input_.size()) {
        close(in_);
        in_ = -1;
    }
}

SviProcess::~SviProcess() {
    if (running()) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (in_ >= 0) close(in_);
    if (out_ >= 0) close(out_);
}

// Reaps the child when it has ended. The result is kept, as a process can be waited for only once.
bool SviProcess::running() {
    if (!ended_ && waitpid(pid_, &waitStatus_, WNOHANG) == pid_) ended_ = true;
    return !ended_;
}

// Checks first because the number of a reaped process may be given to another one.
void SviProcess::signal(int sig) {
    if (running()) kill(pid_, sig);
}

SviRun SviProcess::finish(int boundSeconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(boundSeconds);
    // Feed the input and read the output together so neither pipe fills up.
    SviRun run;
    char buffer[4096];
    while (out_ >= 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            kill(pid_, SIGKILL);
            run.output += "\n[killed: still running after " + std::to_string(boundSeconds) + " s]\n";
            break;
        }
        pollfd fds[2] = {{out_, POLLIN, 0}, {in_, POLLOUT, 0}};
        // Waits at most a second and never past the deadline; after a timeout the loop checks the
        // time again.
        int n = poll(fds, in_ >= 0 ? 2 : 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (n < 0) break;
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            ssize_t got = read(out_, buffer, sizeof buffer);
            // Zero bytes means that every write end is closed, normally because the program has
            // ended.
            if (got <= 0) break;
            run.output.append(buffer, static_cast<size_t>(got));
        }
        if (in_ >= 0 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t put = write(in_, input_.data() + written_, input_.size() - written_);
            if (put > 0) written_ += static_cast<size_t>(put);
            // A failed write also closes the input: the rest is dropped, but output is still
            // collected.
            if (put <= 0 || written_ == input_.size()) {
                close(in_);
                in_ = -1;
            }
        }
    }
    if (in_ >= 0) close(in_);
    if (out_ >= 0) close(out_);
    in_ = out_ = -1;
    if (!ended_) waitpid(pid_, &waitStatus_, 0);
    ended_ = true;
    // A child ended by a signal, such as the SIGKILL at the time limit, has no exit status and
    // gives -1.
    run.status = WIFEXITED(waitStatus_) ? WEXITSTATUS(waitStatus_) : -1;
    return run;
}

SviRun runSvi(const std::vector<std::string>& args, const std::string& input, const std::string& cwd,
              const std::vector<std::string>& env) {
    return SviProcess(args, input, cwd, env).finish();
}

SviRun runProgram(const std::string& program, const std::vector<std::string>& args, const std::string& input,
                  const std::string& cwd, const std::vector<std::string>& env) {
    return SviProcess(args, input, cwd, env, program).finish();
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "svi-test-XXXXXX").string();
    // mkdtemp() replaces the X characters in place, so pattern then holds the real name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The overload with an error code does not throw for a failed removal, as a destructor must
    // not.
    std::filesystem::remove_all(path_, ignored);
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Returns the absolute path with links resolved and one slash at its end; "/" stays as it is. A
// folder that cannot be resolved comes back unchanged.
std::string realFolder(const std::string& folder) {
    char real[PATH_MAX];
    if (!realpath(folder.c_str(), real)) return folder;
    std::string text = real;
    return text.back() == '/' ? text : text + "/";
}

std::string romPath(const std::string& name) { return std::string(SVI_ROM_DIR) + "/" + name + ".rom"; }

// Runs svi for one frame with the given option and looks for the write-protect message. A bad exit
// status marks the test as failed, but the search is still made.
bool heldForAnotherSvi(const std::string& cwd, const char* option, const char* name) {
    SviRun r = runSvi({"-rom", romPath("spine"), "-sound", "0", "-speed", "0", "-frames", "1", option, name}, "x", cwd);
    if (r.status != 0) ADD_FAILURE() << r.output;
    return r.output.find(std::string(name) + " is in use by another svi running now, so it is opened "
                                             "write-protected\n") != std::string::npos;
}
