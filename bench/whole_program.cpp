// Whole-program throughput: build/svi headless and unthrottled (-speed 0,
// no sound) on the demo program, timed over a fixed number of frames, once
// with each processor mode (-cpu 0, -cpu 1).
// Prints emulated frames per host second and the ratio to the real
// machine's 50 frames per second.  With "disk" as third argument, a disk
// is inserted in drive 1 (the disk card fitted); with "boot" the ROM is
// the disk boot ROM and the disk the project's check disk, whose program
// drives the controller over and over.
//
// Options after those go to svi as they are: "-col80 1 -view 80" measures
// it with the 80-column card's screen shown.  An empty ROM argument is the
// demo.
//
//   build/bench/whole_program [frames] [rom] [disk|boot] [svi options...]
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Runs svi on `rom` for `frames` frames with -cpu `cpu`; returns the host
// seconds, or a negative number when svi did not run to the end.
// With a disk, it goes in drive 1.
double runSvi(const std::string& rom, int frames, const char* cpu, const std::string& disk,
              const std::vector<const char*>& options) {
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
        std::vector<const char*> args = {SVI_BINARY, "-rom",   rom.c_str(),       "-speed", "0", "-sound",
                                         "0",         "-frames", framesArg.c_str(), "-cpu",   cpu};
        if (!disk.empty()) args.insert(args.end(), {"-disk1", disk.c_str()});
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(nullptr);
        execv(SVI_BINARY, const_cast<char* const*>(args.data()));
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
    std::string rom = argc > 2 && argv[2][0] ? argv[2] : std::string(SVI_ROM_DIR) + "/demo.rom";
    if (access(rom.c_str(), R_OK) != 0) rom = std::string(SVI_ROM_DIR) + "/spine.rom";
    std::string mode = argc > 3 ? argv[3] : "";
    int firstOption = mode == "disk" || mode == "boot" ? 4 : 3;
    std::vector<const char*> options(argv + (argc > firstOption ? firstOption : argc), argv + argc);
    std::string shownOptions;
    for (const char* o : options) shownOptions.append(" ").append(o);
    char folder[] = "/tmp/svi-bench-XXXXXX";
    std::string disk;
    if (mode == "disk" || mode == "boot") {
        if (!mkdtemp(folder)) return 1;
        disk = std::string(folder) + "/BENCH.DSK";
        std::string bytes(172032, '\xE5');
        if (mode == "boot") {
            rom = std::string(SVI_ROM_DIR) + "/disk_boot.rom";
            FILE* t = std::fopen((std::string(SVI_ROM_DIR) + "/disk_check.trk0").c_str(), "rb");
            if (!t || std::fread(bytes.data(), 1, 2304, t) != 2304) return 1;
            std::fclose(t);
        }
        FILE* f = std::fopen(disk.c_str(), "wb");
        if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) return 1;
        std::fclose(f);
    }
    const std::string shown = rom + (disk.empty() ? "" : " with a disk");
    for (const char* cpu : {"0", "1"}) {
        double seconds = runSvi(rom, frames, cpu, disk, options);
        if (seconds < 0) return 1;
        double perSecond = frames / seconds;
        std::printf("whole program -cpu %s%s on %s: %d frames in %.3f s = %.0f frames/s = %.1f x real time (50 frames/s)\n",
                    cpu, shownOptions.c_str(), shown.c_str(), frames, seconds, perSecond, perSecond / 50.0);
    }
    if (!disk.empty()) {
        std::remove(disk.c_str());
        rmdir(folder);
    }
    return 0;
}
