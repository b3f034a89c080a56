# Sourced first by the real-window tests that talk to the accessibility bus: each runs in a D-Bus
# session of its own (the bus launcher of at-spi2-core is started in it on demand, and goes with
# it), and is skipped, with the reason, when what it needs is not installed.
#
#   access_session NAME TOOL...   re-runs the calling script inside a new session bus, once;
#                                 ends it as skipped when dbus-run-session, the bus launcher,
#                                 pyatspi for /usr/bin/python3 or one of the TOOLs is missing
access_session() {
  local name=$1 missing= tool
  shift
  [ -n "${QUILL_ACCESS_SESSION:-}" ] && return 0
  command -v dbus-run-session >/dev/null || missing="dbus-run-session (dbus)"
  [ -x /usr/libexec/at-spi-bus-launcher ] || missing="at-spi-bus-launcher (at-spi2-core)"
  /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || missing="pyatspi (python3-pyatspi)"
  for tool in "$@"; do command -v "$tool" >/dev/null || missing="$tool"; done
  if [ -n "$missing" ]; then
    source "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"
    skip "$name: needs $missing (make deps)"
    finish
  fi
  # The bus's own chatter (services it activates, the registry saying it runs) is not the test's.
  QUILL_ACCESS_SESSION=1 exec dbus-run-session -- bash "$0" "${ACCESS_ARGS[@]}" \
    > >(grep --line-buffered -v '^SpiRegistry daemon is running') 2> >(grep -v '^dbus-daemon\[' >&2)
}
