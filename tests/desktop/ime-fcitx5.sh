#!/usr/bin/env bash
# Typing Chinese with fcitx5 and its pinyin into the real window (input-method.bash).
#
#   tests/desktop/ime-fcitx5.sh [path/to/quillmark]     DESK_KEEP=DIR keeps the work folder
IM=fcitx5
# fcitx5 composes the syllables themselves: "zhong guo ren min de yin hang jiu s" is 35 bytes,
# more than SDL's short event holds.
IME_LONG=zhongguorenmindeyinhangjius
source "$(cd "$(dirname "$0")" && pwd)/input-method.bash"
