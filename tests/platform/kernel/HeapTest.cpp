// The process heap answers for any pointer without touching memory it did not hand out: a pointer
// from elsewhere, or one already freed, fails instead of being read around or freed.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>
#include <windows.h>

#include <cstring>

namespace {

TEST(ProcessHeap, BlocksKnowTheirSizeAndGoBackOnce) {
  HANDLE heap = GetProcessHeap();
  for (size_t bytes : {size_t{0}, size_t{1}, size_t{17}, size_t{600000}}) {
    auto* block = static_cast<uint8_t*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, bytes));
    ASSERT_NE(block, nullptr) << bytes;
    EXPECT_EQ(HeapSize(heap, 0, block), bytes);
    if (bytes) {
      EXPECT_EQ(block[bytes - 1], 0);
    }
    EXPECT_TRUE(HeapFree(heap, 0, block));
    // A second free, or a size asked afterwards, fails without reading the freed block.
    EXPECT_FALSE(HeapFree(heap, 0, block));
    EXPECT_EQ(HeapSize(heap, 0, block), static_cast<size_t>(-1));
  }
  EXPECT_TRUE(HeapFree(heap, 0, nullptr));
  int notAHeap = 0;
  void* block = HeapAlloc(heap, 0, 8);
  EXPECT_EQ(HeapAlloc(&notAHeap, 0, 8), nullptr);
  EXPECT_FALSE(HeapFree(&notAHeap, 0, block));
  EXPECT_TRUE(HeapFree(heap, 0, block));
}

// A pointer to the first byte of a page whose previous page cannot be read: a heap that looked in
// front of the pointer for its bookkeeping would crash here.
TEST(ProcessHeap, APointerItDidNotGiveIsRefusedUntouched) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  void* mapping = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mapping, MAP_FAILED);
  ASSERT_EQ(mprotect(mapping, page, PROT_NONE), 0);
  auto* foreign = static_cast<uint8_t*>(mapping) + page;
  std::memset(foreign, 0x41, page);
  HANDLE heap = GetProcessHeap();
  EXPECT_FALSE(HeapFree(heap, 0, foreign));
  EXPECT_EQ(HeapSize(heap, 0, foreign), static_cast<size_t>(-1));
  // A pointer into the middle of a live block is not a block either.
  auto* block = static_cast<uint8_t*>(HeapAlloc(heap, 0, 64));
  EXPECT_FALSE(HeapFree(heap, 0, block + 16));
  EXPECT_EQ(HeapSize(heap, 0, block), 64u);
  EXPECT_TRUE(HeapFree(heap, 0, block));
  munmap(mapping, 2 * page);
}

}  // namespace
