#!/usr/bin/env bash
# RetroArch itself loads svi's libretro core and runs it: Debian's retroarch,
# on a virtual X server of its own, starts the core with no content on the
# project's demo program in place of the BASIC ROM, runs N frames and writes
# a screenshot of the last one; that picture must be the one svi -snap
# writes after as many frames.
#
# Use: retroarch_run.sh BUILD_DIR [N...]
#   BUILD_DIR holds svi, svi_libretro.so, svi_libretro.info and roms/demo.rom.
# Everything RetroArch reads and writes is in a temporary folder (its
# configuration, home, system and save folders), removed at the end; the
# user's own configuration is never read.  When the pictures differ, both
# are kept in the current folder as retroarch_N.png and svi_N.bmp.
set -euo pipefail

build=${1:?"use: retroarch_run.sh BUILD_DIR [N...]"}
build=$(cd "$build" && pwd)
shift
# RetroArch's --max-frames N runs N retro_run calls, each one frame of the
# machine, and shoots the last; svi -frames N quits after frame N: the same
# frame.  The demo's text screen blinks its cursor every 16 frames, frames
# 16-30 in one phase and 31-46 in the other, so frames 30 and 31 show that
# they are: a count one off either way puts the cursor of one of them in the
# other phase (48 pixels).
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(30 31)

core=$build/svi_libretro.so
svi=$build/svi
demo=$build/roms/demo.rom

fail() {
  echo "retroarch_run.sh: $*" >&2
  exit 1
}

# What the run needs, with the package or the target that gives it.
need_program() {
  command -v "$1" >/dev/null || fail "$1 is not installed: install Debian's $2 package (scripts/setup.sh --tests does)"
}
need_program retroarch retroarch
need_program dbus-run-session dbus-daemon
need_program xvfb-run xvfb
need_program xauth xauth
need_program compare imagemagick
for f in "$core:svi_libretro" "$build/svi_libretro.info:svi_libretro" "$svi:svi" "$demo:demo_rom"; do
  [ -f "${f%:*}" ] || fail "${f%:*} is missing: build the target ${f##*:} first"
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/svi-retroarch.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home" "$tmp/system" "$tmp/saves" "$tmp/states" "$tmp/shots"
cp "$demo" "$tmp/system/SVI.ROM"
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home
# Nothing of the user's session is reached: the session bus is the run's
# own (dbus-run-session), the X server too (xvfb-run).
unset XDG_RUNTIME_DIR DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY

# What a run without a screen, a sound card or a user needs on Debian 12:
# - a session bus (dbus-run-session): RetroArch asks Feral's GameMode for
#   its state over D-Bus even with gamemode off, and with no bus at all
#   libdbus aborts it (dbus_connection_unref on a null connection); the bus
#   is the run's own, so nothing reaches the user's session;
# - the screenshot of the core's own frame (video_gpu_screenshot off), not
#   of the window, where it is scaled;
# - OpenGL on Mesa's software rasteriser through GLX, Xvfb having no
#   graphics card (and no Wayland to try first);
# - no sound (audio_enable off): 1.14 fails to start even its null driver;
# - no MIDI, no pads, no screensaver to suspend;
# - the menu, its notifications and overlays kept off the screen, and the
#   run not paused when the window has no focus (Xvfb has no window manager);
# - the core information file found beside the core;
# - nothing written back into the configuration.
cat >"$tmp/retroarch.cfg" <<EOF
gamemode_enable = "false"
video_driver = "gl"
video_context_driver = "x"
video_gpu_screenshot = "false"
video_vsync = "false"
video_threaded = "false"
video_fullscreen = "false"
video_shader_enable = "false"
video_font_enable = "false"
menu_enable_widgets = "false"
menu_driver = "rgui"
input_overlay_enable = "false"
pause_nonactive = "false"
suspend_screensaver_enable = "false"
audio_driver = "null"
audio_enable = "false"
midi_driver = "null"
input_joypad_driver = "null"
camera_driver = "null"
location_driver = "null"
history_list_enable = "false"
savestate_auto_load = "false"
savestate_auto_save = "false"
system_directory = "$tmp/system"
savefile_directory = "$tmp/saves"
savestate_directory = "$tmp/states"
screenshot_directory = "$tmp/shots"
libretro_info_path = "$build"
config_save_on_exit = "false"
EOF

# A core built with AddressSanitizer and UndefinedBehaviorSanitizer (the
# check build) needs their run-time libraries, and ASan's must come first
# of all: RetroArch is not built with them, so they are preloaded, the very
# files the core was linked with.  RetroArch's own leaks are not the core's:
# leak checking is off for the run.
preload=$(ldd "$core" | awk '$1 ~ /^lib(asan|ubsan)\.so/ { print $3 }' | paste -sd ' ' -)
sanitizer_env=()
if [ -n "$preload" ]; then
  # The last of a repeated option counts: detect_leaks=0 goes after the
  # caller's options (scripts/test.sh asks for leak checks everywhere).
  sanitizer_env=(LD_PRELOAD="$preload" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
                 UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}print_stacktrace=1")
fi

# compare -metric AE: the number of pixels that differ in the region WxH+X+Y.
differ() {
  compare -metric AE "$1[$3]" "$2[$3]" null: 2>&1 || true
}

check_frame() {
  local n=$1
  local shot=$tmp/shots/retroarch_$n.png log=$tmp/retroarch_$n.log snap=$tmp/SVI_$n.BMP status=0
  show_log() {
    echo "---- RetroArch's log ----" >&2
    tail -n 60 "$log" >&2
  }
  keep() {
    cp "$shot" "retroarch_$n.png" 2>/dev/null || true
    cp "$snap" "svi_$n.bmp" 2>/dev/null || true
    fail "$* (the pictures are kept in $PWD as retroarch_$n.png and svi_$n.bmp)"
  }

  # RetroArch starts in well under a second here; 25 seconds is a hang.
  # timeout signals its whole process group: the bus, Xvfb and RetroArch.
  local limit=25
  timeout --kill-after=5 "$limit" \
    dbus-run-session -- \
    xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" \
    env "${sanitizer_env[@]}" \
    retroarch --config "$tmp/retroarch.cfg" --verbose -L "$core" \
              --max-frames "$n" --max-frames-ss --max-frames-ss-path "$shot" \
    >"$log" 2>&1 || status=$?
  [ "$status" -ne 124 ] || { show_log; fail "retroarch still ran after $limit seconds"; }
  [ "$status" -eq 0 ] || { show_log; fail "retroarch ended with status $status"; }
  if grep -q -E "AddressSanitizer|runtime error:" "$log"; then
    show_log
    fail "the core made a sanitizer report inside RetroArch"
  fi
  grep -q "Emulation stopped after $n frames" "$log" || { show_log; fail "the core did not run $n frames"; }
  [ -s "$shot" ] || { show_log; fail "RetroArch wrote no screenshot"; }

  # svi's own picture after as many frames, with no window and no sound card.
  (cd "$tmp" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
     "$svi" -go -rom "$demo" -sound 0 -speed 0 -frames "$n" -snap "$snap" >"svi_$n.log" 2>&1) ||
    { cat "$tmp/svi_$n.log" >&2; fail "svi -frames $n -snap failed"; }

  local size
  size=$(identify -format '%wx%h' "$shot")
  [ "$size" = 256x192 ] || keep "RetroArch's screenshot is $size, not the machine's 256x192"
  # Inside the text mode's side borders (8 pixels each) the pictures are the
  # same pixel for pixel.  The borders are the backdrop entry: the screen
  # (and so RetroArch) shows it in the backdrop colour, the text background,
  # while a -snap file shows that entry as black.
  local inside
  inside=$(differ "$shot" "$snap" 240x192+8+0)
  [ "$inside" = 0 ] || keep "RetroArch's frame $n differs from svi's in $inside pixels"

  # The demo's picture is really there: text on a background that is not
  # black, and the borders all in the background's colour.
  local colours background seen border
  colours=$(identify -format '%k' "$shot")
  [ "$colours" -ge 2 ] || keep "RetroArch's frame $n has $colours colour: the demo's picture is not on it"
  background=$(convert "$snap" -format '%[pixel:p{247,191}]' info:)
  case $background in
    "srgb(0,0,0)" | black) keep "svi's frame $n has a black background: the demo's picture is not on it" ;;
  esac
  for border in 8x192+0+0 8x192+248+0; do
    seen=$(convert "$shot[$border]" -unique-colors -format '%w %[pixel:p{0,0}]' info:)
    [ "$seen" = "1 $background" ] || keep "RetroArch's side border $border is not all the background $background: $seen"
  done
  echo "RetroArch's frame $n is svi's frame $n"
}

for n in "${counts[@]}"; do
  check_frame "$n"
done
