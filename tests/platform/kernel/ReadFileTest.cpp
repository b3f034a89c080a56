// ReadFile and GetFileSizeEx: what a reader of a file on the drive gets, the end of the file
// included, and what a read that the host interrupts or fails reports.
#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "HostCallShim.h"
#include "TempDrive.h"

namespace {

using quill::testing::HostCall;
using quill::testing::HostCallShim;
using quill::testing::TempDrive;

HANDLE OpenToRead(const char* name) {
  return CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

class ReadFileTest : public ::testing::Test {
 protected:
  TempDrive drive;
};

// A read takes what it asks for while the file has it; at the end it gets what is left, and after
// that nothing, and each of those is success.
TEST_F(ReadFileTest, ReadsInOrderAndCountsShortAtTheEnd) {
  TempDrive::Write(drive.Root() + "/data.bin", "hello world");
  HANDLE file = OpenToRead("C:\\DATA.BIN");
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  LARGE_INTEGER size{};
  ASSERT_TRUE(GetFileSizeEx(file, &size));
  EXPECT_EQ(size.QuadPart, 11);

  char buffer[32] = {};
  DWORD got = 99;
  ASSERT_TRUE(ReadFile(file, buffer, 5, &got, nullptr));
  EXPECT_EQ(std::string(buffer, got), "hello");
  ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &got, nullptr));
  EXPECT_EQ(std::string(buffer, got), " world");
  got = 99;
  ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &got, nullptr));
  EXPECT_EQ(got, 0u);
  EXPECT_TRUE(CloseHandle(file));
}

// The host's interruptions are made good; a read that fails reports what it had read before.
TEST_F(ReadFileTest, InterruptedReadsAreMadeAgainAndAFailedOneReportsItsCount) {
  TempDrive::Write(drive.Root() + "/data.bin", "hello world");
  struct Case {
    const char* what;
    int error;          // the errno the chosen read calls fail with
    size_t failFrom;    // the first read call (counting from 0) that fails
    size_t failCount;   // how many in a row
    bool ok;
    DWORD count;
    DWORD lastError;
  } cases[] = {
      {"three interruptions", EINTR, 0, 3, true, 11, ERROR_SUCCESS},
      {"an I/O error at the end", EIO, 1, 1, false, 11, ERROR_READ_FAULT},
      {"an I/O error at once", EIO, 0, 1, false, 0, ERROR_READ_FAULT},
  };
  for (const Case& c : cases) {
    HANDLE file = OpenToRead("C:\\data.bin");
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    HostCallShim shim;
    size_t reads = 0;
    shim.fault = [&](const HostCall& call, size_t) {
      if (call.name != "read") return 0;
      const size_t index = reads++;
      return index >= c.failFrom && index < c.failFrom + c.failCount ? c.error : 0;
    };
    char buffer[32] = {};
    DWORD got = 99;
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(ReadFile(file, buffer, sizeof buffer, &got, nullptr), c.ok ? TRUE : FALSE) << c.what;
    EXPECT_EQ(got, c.count) << c.what;
    EXPECT_EQ(std::string(buffer, got), std::string("hello world").substr(0, got)) << c.what;
    EXPECT_EQ(GetLastError(), c.lastError) << c.what;
    EXPECT_TRUE(CloseHandle(file));
  }
}

TEST_F(ReadFileTest, HandlesThatCannotReadFail) {
  TempDrive::Write(drive.Root() + "/data.bin", "hello");
  HANDLE closed = OpenToRead("C:\\data.bin");
  ASSERT_TRUE(CloseHandle(closed));
  HANDLE writer = CreateFileA("C:\\data.bin", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  HANDLE reader = OpenToRead("C:\\data.bin");  // refused: the writer shares nothing
  EXPECT_EQ(reader, INVALID_HANDLE_VALUE);
  int local = 0;
  struct Case {
    const char* what;
    HANDLE handle;
    DWORD error;
  } cases[] = {
      {"a closed handle", closed, ERROR_INVALID_HANDLE},
      {"INVALID_HANDLE_VALUE", INVALID_HANDLE_VALUE, ERROR_INVALID_HANDLE},
      {"null", nullptr, ERROR_INVALID_HANDLE},
      {"an address", static_cast<HANDLE>(&local), ERROR_INVALID_HANDLE},
      {"a handle opened for writing", writer, ERROR_ACCESS_DENIED},
  };
  for (const Case& c : cases) {
    char buffer[8];
    DWORD got = 99;
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(ReadFile(c.handle, buffer, sizeof buffer, &got, nullptr)) << c.what;
    EXPECT_EQ(got, 0u) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
  LARGE_INTEGER size{};
  EXPECT_FALSE(GetFileSizeEx(closed, &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_TRUE(CloseHandle(writer));
  EXPECT_EQ(TempDrive::Read(drive.Root() + "/data.bin"), "hello");
}

}  // namespace
