#!/usr/bin/env bash
# A real screen reader on the real window: Orca, in a D-Bus session of its own and with speech
# turned off (what it would say still goes to its debug log), hears the window come up and is
# then taken through every control with Tab. It must say a button's name and role, a radio box's
# name and role, and an entry box's label, role and text, with the name box's description. The
# spoken lines are printed, so a person can read what a blind user hears.
#
#   tests/desktop/screen-reader.sh [path/to/quillmark]
set -uo pipefail
ACCESS_ARGS=("$@")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/probe/dbus_session.sh"
access_session screen-reader orca
bin=${1:-}
source "$here/lib.sh"
desk_begin screen-reader
log=$work/orca.log
spoken() { sed -n "s/^.* - SPEECH OUTPUT: '\(.*\)'{.*$/\1/p" "$log" 2>/dev/null; }
said() { [[ "$(spoken)" == *"$1"* ]]; }

start_program "$bin" "$work/log" || { check "the program starts" false; finish; }
# Orca writes its debug log through a buffer; its customisations (read from its preferences
# folder at start-up) make it write each line as it comes, so the test can wait for it.
mkdir -p "$work/orca-prefs"
echo 'import orca.debug; orca.debug.debugFile.reconfigure(line_buffering=True)' >"$work/orca-prefs/orca-customizations.py"
orca --replace --disable speech --user-prefs "$work/orca-prefs" --debug-file="$log" >"$work/orca.out" 2>&1 </dev/null &
orca=$!
check "Orca finds the window and its focused button" qm_wait said "预览 push button"

# Each Tab moves the focus on; the next line is waited for before the next key.
tab_to() { keys Tab && qm_wait said "$1"; }
check "a Tab to the longitude box: its label, role and text" tab_to "经度 entry 35.123456"
check "the latitude box" tab_to "纬度 entry 115.123456"
check "the Save button: its name and role" tab_to "保存 push button"
check "the name box, with its text and the description below it" tab_to "自动保存在桌面"
check "the name box's label and text" said "文件名 entry"
check "a radio box: its name" tab_to "精度保留5位"
check "and its role" said "radio button"
check "the other radio box" tab_to "精度保留6位"
preview_again() { [ "$(spoken | grep -c '预览 push button')" -ge 2 ]; }
keys Tab
check "and round to Preview again" qm_wait preview_again

echo "-- what Orca said:"
spoken | sed 's/^/   /'
# Orca's own shutdown waits for services this session does not have: it is stopped outright.
kill -KILL "$orca" 2>/dev/null
wait "$orca" 2>/dev/null
stop_program
check "the program ends with exit code 0" test "$QM_EXIT" = 0
finish
