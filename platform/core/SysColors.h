// The system colours (GetSysColor's table). They live here, below both the drawing and the window
// side, because both paint with them: the window frame and the controls as much as a brush made
// from a colour index.
#pragma once

#include "win/base.h"

namespace quill {

inline constexpr int kSysColorCount = 31;

// The colour of a COLOR_* index; black for an index the table does not have.
COLORREF SysColor(int index);

}  // namespace quill
