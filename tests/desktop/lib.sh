# Shared set-up of the real-window tests: a private virtual X display with the openbox window
# manager, a private drive and HOME, and the check/skip/finish bookkeeping. Sourced by every
# tests/desktop/*.sh script after it sets `bin` (default: the release program).
#
#   desk_begin NAME     starts the display and the window manager; sets work (a private folder,
#                       removed at exit unless DESK_KEEP names a folder to copy it to)
#   check WHAT CMD...   runs CMD; counts and prints "ok: WHAT" or "FAIL: WHAT"
#   skip WHAT           counts a check that cannot run here
#   finish              prints "N passed, N failed" and exits non-zero when a check failed
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
bin=${bin:-$root/build/bin/quillmark}
source "$root/tests/e2e/session.sh"

QUILL_XVFB_PID=
QM_PID=
work=
desk_cleanup() {
  [ -z "${QM_PID:-}" ] || kill "$QM_PID" 2>/dev/null || true
  qm_stop_wm
  [ -z "$QUILL_XVFB_PID" ] || "$root/tools/xvfb.sh" stop "$QUILL_XVFB_PID"
  if [ -n "$work" ]; then
    if [ -n "${DESK_KEEP:-}" ]; then mkdir -p "$DESK_KEEP" && cp -r "$work" "$DESK_KEEP/"; fi
    rm -rf "$work"
  fi
}
trap desk_cleanup EXIT

source "$root/tests/e2e/checks.sh"

desk_begin() {
  [ -x "$bin" ] || { echo "$1: $bin is not built (make build)" >&2; exit 2; }
  work=$(mktemp -d)
  mkdir -p "$work/home"
  export HOME=$work/home QUILLMARK_DRIVE_C=$work/drive
  unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
  eval "$("$root/tools/xvfb.sh" start)"
  qm_start_wm
  [ -n "$QM_WM_PID" ] || { echo "$1: needs the openbox window manager (make deps)" >&2; exit 2; }
  echo "== $1 on $DISPLAY under openbox"
}
