#!/usr/bin/env bash
# Runs every real-window test script in this folder (each on its own virtual display under a
# window manager) and closes with one line that adds up their checks.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
total_passed=0 total_failed=0 status=0
for script in "$here"/*.sh; do
  case "$(basename "$script")" in lib.sh | run.sh) continue ;; esac
  out=$(mktemp)
  bash "$script" "$@" 2>&1 | tee "$out"
  code=${PIPESTATUS[0]}
  read -r p f < <(awk '/^[0-9]+ passed, [0-9]+ failed/ {p = $1; f = $3} END {print p + 0, f + 0}' "$out")
  rm -f "$out"
  total_passed=$((total_passed + p)) total_failed=$((total_failed + f))
  if [ "$code" != 0 ]; then
    status=1
    [ "$f" != 0 ] || total_failed=$((total_failed + 1))  # ended without reporting a failed check
  fi
done
echo "desktop: $total_passed passed, $total_failed failed"
exit $status
