#!/usr/bin/env bash
# The SDL driver on a real display when memory runs out (probe/sdl_driver_memory.cpp makes
# every allocation fail around a present, a clipboard round trip and a pump): the calls fail,
# nothing ends the program, and the lost frame is presented once memory is back.
#
#   tests/desktop/memory.sh
set -uo pipefail
source "$(dirname "$0")/lib.sh"
desk_probe sdl_driver_memory
desk_begin memory
# At scale 2 a present copies into SDL's framebuffer, which takes memory; at scale 1 on X11 the
# pixels go to the server from the layer's own surface and no present can lose its frame.
QUILL_SCALE=2 "$probe" 2>&1 | tee "$work/out" | grep -v '^[0-9]* passed'
status=${PIPESTATUS[0]}
while read -r line; do
  case $line in ok:*) passed=$((passed + 1)) ;; FAIL:*) failed=$((failed + 1)) ;; esac
done <"$work/out"
check "the program ends normally (exit code $status)" test "$status" = 0
finish
