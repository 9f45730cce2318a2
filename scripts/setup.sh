#!/usr/bin/env bash
# Installs the Debian packages that svi's build, the program and its tests
# need.  Safe to run again: it installs only what is missing, with sudo when
# not run as root.
#
#   scripts/setup.sh          the desktop build and its tests
#   scripts/setup.sh --web    also what the browser build needs (scripts/web.sh)
set -euo pipefail

web=0
for arg in "$@"; do
  case "$arg" in
    --web) web=1 ;;
    *) echo "usage: scripts/setup.sh [--web]" >&2; exit 2 ;;
  esac
done

packages=(
  build-essential cmake ninja-build pkg-config   # the build
  z80asm z80dasm                                  # the project's Z80 programs
  libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core   # window, sound, keyboard, text layer
  googletest libgtest-dev                         # the test suites
  xvfb xauth imagemagick libxtst6                 # tests of the real window, screenshots, keys typed there
  librsvg2-bin                                    # the icon's PNG sizes, drawn from its SVG
  man-db desktop-file-utils shared-mime-info      # checks of the installed man page, desktop entry, MIME types
  sox                                             # reading WAV recordings back in the tests
  clang libclang-rt-dev                           # the fuzz targets (libFuzzer comes with libclang-rt)
)
if [ "$web" -eq 1 ]; then
  packages+=(
    emscripten                                    # the compiler of the browser build (its acorn comes with node-acorn)
    python3                                       # the web server of scripts/web.sh
    chromium                                      # the browser of the page's tests
  )
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
