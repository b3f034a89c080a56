// Misuse of the layer is reported here: a handle that names no live object of its kind passed to
// a call that acts on one, and paired calls out of balance (EndPaint without BeginPaint,
// ReleaseDC of a DC that GetDC did not give, DeleteDC of a window DC, an object deleted or a DC
// given back while a program's object is still selected into it). Each report goes to standard
// error with what went wrong and is counted, so tests can prove a run had none
// (quill::CountMisuseReports). The call then fails with the platform's failure result, as on the
// platform, instead of ending the process.
#pragma once

namespace quill {

void ReportMisuse(const char* what);

}  // namespace quill
