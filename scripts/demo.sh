#!/usr/bin/env bash
# Sets up what is missing, builds svi and starts it on the project's demo
# program.  Extra arguments go to svi (for example -video 1 or -pal 1).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
# Only the program and the demo ROM: the tests and the benchmarks are
# built by scripts/test.sh (or a plain cmake --build build).
cmake --build build --target svi demo_rom
exec build/svi -go -rom build/roms/demo.rom "$@"
