#!/usr/bin/env bash
# The desktop's scale setting enlarges the window by the nearest whole factor: Xft.dpi from the
# X resource database (as desktops set it with xrdb), GDK_SCALE, and QUILL_SCALE above all. The
# client area is 478 x 584 pixels unscaled.
#
#   tests/desktop/scale.sh [path/to/quillmark]
set -uo pipefail
bin=${1:-}
source "$(dirname "$0")/lib.sh"
command -v xrdb >/dev/null || { echo "scale.sh: xrdb is missing (make deps)" >&2; exit 2; }
export XVFB_SCREEN=2560x1600x24
desk_begin scale

client_size() { xwininfo -id "$QM_WIN" | awk '/^  Width/ {w = $2} /^  Height/ {h = $2} END {print w "x" h}'; }

# run_case FACTOR DPI [VARIABLE=VALUE...]: with Xft.dpi at DPI and the variables set for the
# program, its window comes up FACTOR times its size.
run_case() {
  local factor=$1 dpi=$2 size variable started=0
  shift 2
  echo "Xft.dpi: $dpi" | xrdb -override
  for variable in "$@"; do export "${variable?}"; done
  start_program "$bin" "$work/log" >/dev/null || started=$?
  for variable in "$@"; do unset "${variable%%=*}"; done
  [ $started = 0 ] || return 1
  size=$(client_size)
  stop_program
  [ "$size" = "$((478 * factor))x$((584 * factor))" ] || { echo "  client area $size"; return 1; }
}

check "Xft.dpi 96: factor 1" run_case 1 96
check "Xft.dpi 163 (1.7): factor 2" run_case 2 163
check "Xft.dpi 144 (1.5): factor 2" run_case 2 144
check "Xft.dpi 120 (1.25): factor 1" run_case 1 120
check "GDK_SCALE=2 over Xft.dpi 96: factor 2" run_case 2 96 GDK_SCALE=2
check "QUILL_SCALE=1 over Xft.dpi 192: factor 1" run_case 1 192 QUILL_SCALE=1
finish
