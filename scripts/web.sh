#!/usr/bin/env bash
# Sets up what is missing, builds svi for a web browser into build-web/
# (index.html, svi.js, svi.wasm and the page's own script and style, with
# the project's ROMs in build-web/roms/ for trying it) and serves that
# folder at http://127.0.0.1:8080/ until Ctrl+C.
#
#   scripts/web.sh            build and serve
#   scripts/web.sh --build    only build
set -euo pipefail
cd "$(dirname "$0")/.."

serve=1
for arg in "$@"; do
  case "$arg" in
    --build) serve=0 ;;
    *) echo "usage: scripts/web.sh [--build]" >&2; exit 2 ;;
  esac
done

scripts/setup.sh --web
# Debian's emscripten finds Debian's acorn there whichever node runs it.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-web

if [ "$serve" -eq 1 ]; then
  echo "svi is at http://127.0.0.1:8080/ (Ctrl+C ends the server)"
  exec python3 -m http.server 8080 --bind 127.0.0.1 --directory build-web
fi
