#!/usr/bin/env bash
# Sets up what is missing, builds svi with AddressSanitizer and
# UndefinedBehaviorSanitizer (warnings are errors) and the web build
# (scripts/web.sh --build, with emscripten and chromium) and runs every test,
# the web page's in headless Chromium among them; then, where clang with
# libFuzzer is installed, each fuzz target for a few seconds on its corpus
# (scripts/fuzz.sh), so that an input that once found a fault is tried again.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --tests
# The page the browser tests load; the tests' fixture builds it again, so
# that ctest alone finds it up to date.
scripts/web.sh --build
cmake -S . -B build-check -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSVI_SANITIZE=ON -DSVI_WERROR=ON \
  -DSVI_WEB_TESTS=ON >/dev/null
cmake --build build-check
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
ctest --test-dir build-check --output-on-failure -j "$(nproc)"
if command -v clang++ >/dev/null; then
  scripts/fuzz.sh "${FUZZ_SECONDS:-5}"
else
  echo "clang++ not installed: fuzz targets not run"
fi
