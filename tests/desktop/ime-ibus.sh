#!/usr/bin/env bash
# Typing Chinese with ibus and ibus-libpinyin into the real window (input-method.bash).
#
#   tests/desktop/ime-ibus.sh [path/to/quillmark]     DESK_KEEP=DIR keeps the work folder
IM=ibus
# Pinyin for eleven characters, 33 bytes of composition: more than SDL's short event holds.
IME_LONG=zhongguorenmindeyinhangjiushizhongguo
source "$(cd "$(dirname "$0")" && pwd)/input-method.bash"
