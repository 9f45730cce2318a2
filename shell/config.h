// The configuration file svi.cfg: media folders and named configurations.
#pragma once

constexpr int kMaxConfigs = 128;
constexpr int kMaxConfigArgs = 32;
constexpr int kConfigArgSize = 32;   // 31 characters + NUL

struct ConfigRecord {
    int argc;                                      // arguments + 1 (slot 0 stays empty)
    int used;                                      // non-zero once applied
    char name[64];                                 // as written in the file
    char args[kMaxConfigArgs + 1][kConfigArgSize]; // slot 0 empty, 1..32 the arguments
    char* argv[kMaxConfigArgs + 1];                // argv[k] -> args[k]
};

extern ConfigRecord cfg[kMaxConfigs];
extern int noCfgs;

void readconfig();
char* trim(char* text);
