/*
 * Each misuse report adds one to a counter kept in the layer context, which a reset leaves alone,
 * then prints to standard error; the count can be read and zeroed.
 */
#include "core/Diagnostics.h"

#include <cstdio>

#include "core/Layer.h"
#include "quill/layer.h"

namespace quill {

void ReportMisuse(const char* what) {
  Layer().MisuseReports().fetch_add(1, std::memory_order_relaxed);
  std::fprintf(stderr, "quill: misuse: %s\n", what);
}

size_t CountMisuseReports() { return Layer().MisuseReports().load(std::memory_order_relaxed); }

void ResetMisuseCount() { Layer().MisuseReports().store(0, std::memory_order_relaxed); }

}  // namespace quill
