// Whole-program throughput: build/svi headless and unthrottled (-speed 0,
// no sound) on the demo program, timed over a fixed number of frames, once
// with each processor mode (-cpu 0, -cpu 1).
// Prints emulated frames per host second and the ratio to the real
// machine's 50 frames per second.
//
//   build/bench/whole_program [frames] [rom]
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

// Runs svi on `rom` for `frames` frames with -cpu `cpu`; returns the host
// seconds, or a negative number when svi did not run to the end.
double runSvi(const std::string& rom, int frames, const char* cpu) {
    std::string framesArg = std::to_string(frames);
    std::fflush(stdout);  // the child must not print the parent's buffered rows again
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The start key comes through a pipe (end of input would mean ESC).
        int fds[2];
        if (pipe(fds) != 0) _exit(126);
        if (write(fds[1], "x", 1) != 1) _exit(126);
        close(fds[1]);
        dup2(fds[0], STDIN_FILENO);
        FILE* out = std::freopen("/dev/null", "w", stdout);
        (void)out;
        execl(SVI_BINARY, SVI_BINARY, "-rom", rom.c_str(), "-speed", "0", "-sound", "0", "-frames",
              framesArg.c_str(), "-cpu", cpu, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "svi -cpu %s did not run to the end (status %d)\n", cpu, status);
        return -1;
    }
    return seconds;
}

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::atoi(argv[1]) : 5000;
    std::string rom = argc > 2 ? argv[2] : std::string(SVI_ROM_DIR) + "/demo.rom";
    if (access(rom.c_str(), R_OK) != 0) rom = std::string(SVI_ROM_DIR) + "/spine.rom";
    for (const char* cpu : {"0", "1"}) {
        double seconds = runSvi(rom, frames, cpu);
        if (seconds < 0) return 1;
        double perSecond = frames / seconds;
        std::printf("whole program -cpu %s on %s: %d frames in %.3f s = %.0f frames/s = %.1f x real time (50 frames/s)\n",
                    cpu, rom.c_str(), frames, seconds, perSecond, perSecond / 50.0);
    }
    return 0;
}
