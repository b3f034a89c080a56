#include "core/Diagnostics.h"

#include <atomic>
#include <cstdio>

#include "quill/layer.h"

namespace quill {

namespace {
// Read by a test thread while the user-interface thread of a program under test may report.
std::atomic<size_t> g_reports{0};
}  // namespace

void ReportMisuse(const char* what) {
  g_reports.fetch_add(1, std::memory_order_relaxed);
  std::fprintf(stderr, "quill: misuse: %s\n", what);
}

size_t CountMisuseReports() { return g_reports.load(std::memory_order_relaxed); }

void ResetMisuseCount() { g_reports.store(0, std::memory_order_relaxed); }

}  // namespace quill
