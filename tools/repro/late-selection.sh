#!/usr/bin/env bash
# Runs real-window test scripts with an xclip whose claim of a selection reaches the X server
# 0.4 s after its command has returned, as happens now and then on a loaded machine (xclip goes
# into the background before its claim is sent). A script that sends input right after putting
# text on a selection, without waiting for the claim (qm_offer does), fails here every time
# instead of once in many runs.
#
#   tools/repro/late-selection.sh [SCRIPT...]    (entry-mouse entry-menu ime-ibus by default)
#   QUILLMARK=path/to/quillmark                   (build/bin/quillmark by default)
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
real=$(command -v xclip) || { echo "late-selection.sh: xclip is missing (make deps)" >&2; exit 2; }
shim=$(mktemp -d)
trap 'rm -rf "$shim"' EXIT
cat >"$shim/xclip" <<SHIM
#!/usr/bin/env bash
for arg in "\$@"; do
  if [ "\$arg" = -i ]; then
    data=\$(cat; echo .)
    ( sleep 0.4; printf '%s' "\${data%.}" | "$real" "\$@" ) >/dev/null 2>&1 &
    exit 0
  fi
done
exec "$real" "\$@"
SHIM
chmod +x "$shim/xclip"
scripts=("$@")
[ $# -gt 0 ] || scripts=(entry-mouse entry-menu ime-ibus)
status=0
for script in "${scripts[@]}"; do
  PATH=$shim:$PATH bash "$root/tests/desktop/$script.sh" "${QUILLMARK:-$root/build/bin/quillmark}" || status=1
done
exit $status
