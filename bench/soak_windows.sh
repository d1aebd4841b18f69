#!/bin/bash
# The windows soak on a desktop of its own, as the program meets one: a private X server
# (xvfb-run), a private session bus (the media controls offer themselves there) and a private
# PulseAudio server with one null sink, so every device plays into the real sound sink.
# Usage: bench/soak_windows.sh [build-dir] [--warm-up=W] [--tick-ms=M] N FILE...
#   e.g. bench/soak_windows.sh build 1000 tests/fixtures/media/clip.mpg
set -e
if [ -z "$QUILLBOX_SOAK_DESKTOP" ]; then
    export QUILLBOX_SOAK_DESKTOP=1
    exec dbus-run-session -- xvfb-run -a -s "-noreset -screen 0 1280x1024x24" "$0" "$@"
fi

build=build
if [ -d "$1" ]; then
    build=$1
    shift
fi
soak="$build/bench/quillbox_soak"

runtime=$(mktemp -d)
trap 'kill "$pulse" 2>/dev/null; wait "$pulse" 2>/dev/null; rm -rf "$runtime"' EXIT
export HOME="$runtime" XDG_RUNTIME_DIR="$runtime" PULSE_RUNTIME_PATH="$runtime"
export PULSE_SERVER="unix:$runtime/pulse" PULSE_SINK=soak
pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit -n --use-pid-file=no \
    --log-target=stderr --log-level=0 \
    -L "module-null-sink sink_name=soak" \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$runtime/pulse" \
    -L module-always-sink >/dev/null 2>&1 &
pulse=$!
for _ in $(seq 100); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.05
done
pactl info >/dev/null 2>&1 || { echo "PulseAudio did not start" >&2; exit 1; }

"$soak" windows "$@"
