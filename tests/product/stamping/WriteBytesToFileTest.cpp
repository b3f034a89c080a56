/*
 * Checks WriteBytesToFile against a TempDrive, a temporary tree where the Administrator desktop
 * path used here lands at Desktop(). Each test compares the returned result with what the host
 * files then hold: the blocks joined in order, an older file cut to the new length, and nothing
 * created or changed when the name, the open or a write fails.
 */
#include "stamping/WriteBytesToFile.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/TempDrive.h"

namespace {

using quill::testing::TempDrive;

// The size is passed explicitly, so embedded zero bytes are kept, which the block that starts with
// two control bytes below needs.
ImageBytes Bytes(const std::string& s) { return ImageBytes::CopyOf(s.data(), s.size()); }

class WriteBytesToFileTest : public ::testing::Test {
 protected:
  TempDrive drive;
  const char* desktopFile = "C:\\Users\\Administrator\\Desktop\\out.jpg";
  std::string HostFile() const { return drive.Desktop() + "/out.jpg"; }
};

TEST_F(WriteBytesToFileTest, AnEmptyNameFailsAndTouchesNothing) {
  const ImageBytes data = Bytes("data");
  EXPECT_FALSE(WriteBytesToFile("", {&data}));
  EXPECT_FALSE(WriteBytesToFile(nullptr, {&data}));
  EXPECT_EQ(TempDrive::List(drive.Root()), std::vector<std::string>{"Users"});
  EXPECT_TRUE(TempDrive::List(drive.Desktop()).empty());
}

TEST_F(WriteBytesToFileTest, WritesTheBlocksInOrderAndSkipsEmptyOnes) {
  const ImageBytes a = Bytes("BM"), empty, b = Bytes(std::string("\x00\x01rest", 6));
  EXPECT_TRUE(WriteBytesToFile(desktopFile, {&a, &empty, &b}));
  // The expected 8 bytes are 2 + 0 + 6: the empty block adds nothing between the other two.
  EXPECT_EQ(TempDrive::Read(HostFile()), std::string("BM\x00\x01rest", 8));
}

TEST_F(WriteBytesToFileTest, AnEmptyBlockLeavesAFileOfLengthZero) {
  TempDrive::Write(HostFile(), "an older, longer picture");
  const ImageBytes empty;
  EXPECT_TRUE(WriteBytesToFile(desktopFile, {&empty}));
  EXPECT_TRUE(TempDrive::Exists(HostFile()));
  // An empty result shows that the older 24-byte contents were cut, not left behind a zero-length
  // write.
  EXPECT_EQ(TempDrive::Read(HostFile()), "");
}

TEST_F(WriteBytesToFileTest, AFailedOpenWritesNothing) {
  const ImageBytes data = Bytes("data");
  EXPECT_FALSE(WriteBytesToFile("C:\\Users\\Somebody\\Desktop\\out.jpg", {&data}));
  EXPECT_FALSE(WriteBytesToFile("C:\\Users\\Administrator\\Desktop\\a|b.jpg", {&data}));
  EXPECT_TRUE(TempDrive::List(drive.Desktop()).empty());
}

// A write that fails half-way (the size limit leaves room for the first block and part of the
// second) is reported, closes the file, and leaves the earlier file of that name as it was.
TEST_F(WriteBytesToFileTest, AFailedWriteClosesTheFileAndLeavesTheEarlierOne) {
  TempDrive::Write(HostFile(), "earlier");
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A limit of 6 bytes fits the 4-byte first block and only 2 bytes of the 5-byte second one, so
    // the write fails part-way.
    struct rlimit limit = {6, 6};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const ImageBytes first = Bytes("1234"), second = Bytes("56789");
    // Exit status 0 means the write was reported failed and no file object stayed open; 1 marks a
    // reported success and 2 a file left open.
    bool ok = WriteBytesToFile(desktopFile, {&first, &second});
    ::_exit(ok ? 1 : quill::CountLiveObjects().files != 0 ? 2 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(TempDrive::Read(HostFile()), "earlier");
  EXPECT_EQ(TempDrive::List(drive.Desktop()), std::vector<std::string>{"out.jpg"});
}

}  // namespace
