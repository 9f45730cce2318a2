#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang (AddressSanitizer
# and UndefinedBehaviorSanitizer on, in build-fuzz/) and runs each for
# SECONDS seconds (default 60), the targets side by side, at most
# FUZZ_JOBS (default 5) at a time.  Each starts from its seed corpus in
# tests/fuzz/corpus/NAME and from what earlier runs found, kept in
# build-fuzz/corpus/NAME.  Exits non-zero on any finding: a crash, a
# sanitizer report, a hang, a failed oracle.  The input that caused it is
# left in build-fuzz/findings/; put it into tests/fuzz/corpus/NAME/ once
# the fault is mended, so every later run checks it again.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(config args tape image startup disk_image font80 pad_mappings replay state run_progress)
jobs=${FUZZ_JOBS:-5}

# Longest input per target: a machine image is 180675 bytes, a full machine
# state of an SVI-328 85,077 and one with a single-sided disk 257,110; the
# rest are small files or the patterns that files are made of (a disk input
# is a pattern and the commands, with the runs of bytes they write; a
# replay's input is frames, its head and state made by the target).
declare -A max_len=([config]=4096 [args]=1024 [tape]=4096 [image]=181000 [startup]=256 [disk_image]=8192 [font80]=256 [pad_mappings]=4096 [replay]=8192 [state]=260000 [run_progress]=1024)

if ! command -v clang++ >/dev/null ||
   ! echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
       clang++ -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null; then
  echo "fuzz.sh: clang++ with libFuzzer is needed (scripts/setup.sh installs it)" >&2
  exit 2
fi

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSVI_SANITIZE=ON -DSVI_FUZZ=ON -DSVI_WERROR=ON >/dev/null
cmake --build build-fuzz --target fuzzers

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export UBSAN_OPTIONS=print_stacktrace=1
mkdir -p build-fuzz/findings build-fuzz/logs
# The targets write and sync files on every input: in memory where the
# system has a tmpfs, so that the disk does not set the pace.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  scratch_root=$(mktemp -d /dev/shm/svi-fuzz.XXXXXX)
else
  scratch_root=$(mktemp -d "$PWD/build-fuzz/scratch.XXXXXX")
fi
trap 'rm -rf "$scratch_root"' EXIT

run_target() {
  local name=$1
  # Absolute names: each target works in a scratch folder of its own.
  local here=$PWD
  local corpus=$here/build-fuzz/corpus/$name scratch=$scratch_root/$name
  mkdir -p "$corpus" "$scratch"
  TMPDIR=$scratch build-fuzz/fuzz/fuzz_"$name" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="${max_len[$name]}" \
    -print_final_stats=1 -artifact_prefix="$here"/build-fuzz/findings/"$name"- \
    "$corpus" "$here"/tests/fuzz/corpus/"$name" >build-fuzz/logs/"$name".log 2>&1
}

pids=()
for name in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
  run_target "$name" &
  pids+=($!)
done

failed=0
for k in "${!targets[@]}"; do
  name=${targets[$k]}
  status=0
  wait "${pids[$k]}" || status=$?
  log=build-fuzz/logs/$name.log
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ "$status" -eq 0 ]; then
    printf '%-8s %10s executions in %ss, nothing found\n' "$name" "${runs:-?}" "$seconds"
  else
    failed=1
    printf '%-8s FINDING after %s executions (exit %s), see %s\n' "$name" "${runs:-?}" "$status" "$log"
    grep -E 'ERROR|oracle failed|SUMMARY|Test unit written' "$log" | head -5 | sed 's/^/         /'
  fi
done
exit $failed
