// Runs build/svi as a process, the way a user would, and collects what it
// printed and its exit status.
#pragma once

#include <string>
#include <vector>

struct SviRun {
    int status = -1;      // exit status, or -1 if the program did not exit normally
    std::string output;   // standard output and standard error, interleaved
};

// Runs the program with args in folder cwd, feeding input on standard input
// (then end of input).  SDL's dummy video and audio drivers are used unless
// env overrides them ("NAME=value" entries).
SviRun runSvi(const std::vector<std::string>& args, const std::string& input = "",
              const std::string& cwd = ".", const std::vector<std::string>& env = {});

// Runs any program the same way; a name without '/' is looked up in PATH.
SviRun runProgram(const std::string& program, const std::vector<std::string>& args,
                  const std::string& input = "", const std::string& cwd = ".",
                  const std::vector<std::string>& env = {});

// svi (or another program) started and left running, for a test that acts on it
// while it runs (sends it a signal), then collects it with finish().
class SviProcess {
public:
    // An empty program name runs build/svi.
    SviProcess(const std::vector<std::string>& args, const std::string& input = "",
               const std::string& cwd = ".", const std::vector<std::string>& env = {},
               const std::string& program = "");
    ~SviProcess();   // a program still running is killed
    SviProcess(const SviProcess&) = delete;
    SviProcess& operator=(const SviProcess&) = delete;

    bool running();             // not ended yet
    void signal(int sig);
    // Feeds the rest of the input, reads the output and waits for the end.
    // A program still running after boundSeconds is killed (status -1), so
    // that a program that hangs fails its test instead of hanging it.
    SviRun finish(int boundSeconds = 300);

private:
    int pid_ = -1;
    int in_ = -1, out_ = -1;   // our ends of its standard input and output
    std::string input_;
    size_t written_ = 0;       // bytes of input_ fed so far
    int waitStatus_ = 0;
    bool ended_ = false;       // waitStatus_ holds how it ended
};

// A fresh empty folder under the system's temporary folder, removed with
// its contents when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Whole-file helpers for fixtures.
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
std::string romPath(const std::string& name);   // an assembled ROM of roms/

// Whether build/svi, started for one frame in folder cwd with the medium
// given by option (-disk1 NAME, -tape NAME), says that another svi running
// now holds it.
bool heldForAnotherSvi(const std::string& cwd, const char* option, const char* name);
// The folder's absolute path with links resolved and a closing '/', as
// svi names the folders it looked in.
std::string realFolder(const std::string& folder);
