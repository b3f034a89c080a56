// Saves on a disk that is really full: a 520 KiB file system (tmpfs) holding an earlier picture of
// 297,002 bytes, too small for the new one of 574,710. Mounting needs root and a kernel that lets
// the test have its own mount namespace; elsewhere the test is skipped and says why (the file size
// limit, tested elsewhere, stands in for a full disk then).
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "ChildProcess.h"
#include "TempDrive.h"
#include "kernel/DriveMapping.h"

namespace {

using quill::testing::TempDrive;

// Opens, writes and closes as the program's Save does; the error of the first step that failed.
DWORD Save(const char* name, const std::string& bytes) {
  HANDLE file = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  DWORD written = 0;
  DWORD error = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ? 0 : GetLastError();
  if (!CloseHandle(file) && error == 0) error = GetLastError();
  return error;
}

// In a child with a mount namespace of its own, so the small disk goes away with it whatever
// happens: mounts a 520 KiB tmpfs on `folder` and runs `body` with the drive on it.
std::string OnASmallDisk(const std::string& folder, const std::function<std::string(const std::string&)>& body) {
  return quill::testing::RunInChild([&]() -> std::string {
    if (::geteuid() != 0) return "skip: mounting a small file system needs root";
    if (::unshare(CLONE_NEWNS) != 0) return std::string("skip: no mount namespace here: ") + std::strerror(errno);
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=520k") != 0)
      return std::string("skip: mounting a tmpfs is not permitted here: ") + std::strerror(errno);
    const std::string root = folder + "/drive_c";
    ::setenv("QUILLMARK_DRIVE_C", root.c_str(), 1);
    quill::kernel::ResetDriveMapping();
    if (quill::kernel::DriveRoot().empty()) return "no drive on the small disk";
    return body(root + "/Users/Administrator/Desktop");
  });
}

TEST(FullDisk, ASaveThatDoesNotFitLeavesTheEarlierPictureByteForByte) {
  TempDrive drive;
  const std::string disk = drive.Base() + "/small";
  std::filesystem::create_directory(disk);
  std::string verdict = OnASmallDisk(disk, [](const std::string& desktop) -> std::string {
    std::string earlier(297002, '\0');
    for (size_t i = 0; i < earlier.size(); ++i) earlier[i] = static_cast<char>(i * 7);
    TempDrive::Write(desktop + "/GPS.jpg", earlier);
    if (TempDrive::Read(desktop + "/GPS.jpg") != earlier) return "the earlier picture did not fit";
    const std::string fresh(574710, 'n');

    DWORD error = Save("C:\\Users\\Administrator\\Desktop\\GPS.jpg", fresh);
    if (error != ERROR_DISK_FULL) return "over the earlier picture: error " + std::to_string(error);
    if (TempDrive::Read(desktop + "/GPS.jpg") != earlier) return "the earlier picture changed";
    error = Save("C:\\Users\\Administrator\\Desktop\\new.jpg", fresh);
    if (error != ERROR_DISK_FULL) return "a new name: error " + std::to_string(error);
    if (TempDrive::List(desktop) != std::vector<std::string>{"GPS.jpg"})
      return "the folder holds " + std::to_string(TempDrive::List(desktop).size()) + " entries";

    // What fits is still saved, in full.
    const std::string small(100000, 's');
    error = Save("C:\\Users\\Administrator\\Desktop\\GPS.jpg", small);
    if (error != 0 || TempDrive::Read(desktop + "/GPS.jpg") != small) return "a Save that fits failed";
    return std::string();
  });
  if (verdict.rfind("skip: ", 0) == 0) GTEST_SKIP() << verdict.substr(6);
  EXPECT_EQ(verdict, "");
}

}  // namespace
