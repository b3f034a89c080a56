#!/usr/bin/env bash
# Without a session bus (DBUS_SESSION_BUS_ADDRESS unset, no user bus in XDG_RUNTIME_DIR), running
# the program starts none: asked for the session bus, the D-Bus library would launch a
# dbus-daemon for the X display (through dbus-launch), and that one outlives the program. Nor is
# the screen-reader bridge loaded: nobody could listen to it.
#
#   tests/desktop/bus.sh [path/to/quillmark]
set -uo pipefail
bin=${1:-}
source "$(dirname "$0")/lib.sh"
command -v dbus-launch >/dev/null || { echo "bus.sh: dbus-launch is missing (make deps)" >&2; exit 2; }
desk_begin bus
unset DBUS_SESSION_BUS_ADDRESS
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 -p "$XDG_RUNTIME_DIR"

# The dbus-daemons started for this display (other tests on the machine may run their own).
ours() {
  local pid
  for pid in $(pgrep -x dbus-daemon); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "DISPLAY=$DISPLAY" && echo "$pid"
  done
}

start_program "$bin" "$work/log" || finish
# Nor does it load the screen-reader bridge (ATK and GLib) when no screen reader can hear it.
check "the screen-reader bridge is not loaded without a bus" \
  bash -c "! grep -q -e quillmark-atk -e libatk /proc/$QM_PID/maps"
stop_program
left=$(ours | tr '\n' ' ')
check "no dbus-daemon is left for the display ($left)" test -z "$left"
# One that a faulty build left goes with this test.
for pid in $left; do kill "$pid" 2>/dev/null; done
check "the program ends with exit code 0" test "$QM_EXIT" = 0
finish
