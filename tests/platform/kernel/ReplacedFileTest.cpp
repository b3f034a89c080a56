// What a replacing Save keeps of the file it replaces: its owner, group, mode, ACL and extended
// attributes, or, where the user cannot keep them all (another user's file), nothing is replaced:
// the Save is refused with access denied and the file stays exactly as it was. Whether the user
// may write the file is what the system says (effective ids, ACLs), not the owner's write bit.
//
// The saving user is an unprivileged one: the cases run in a child that drops root's ids to
// nobody (65534); the files belong to made-up users. Without root the cases are skipped.
#include <grp.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TempDrive.h"

namespace {

using quill::testing::TempDrive;

constexpr uid_t kSaver = 65534, kOther = 1001, kThird = 1002;

// An access ACL in the kernel's extended-attribute form: a version, then (tag, permissions, id)
// for the owner, one named user, the owning group, the mask and others.
std::string AclNamingUser(uid_t user, unsigned owner, unsigned named, unsigned group, unsigned mask, unsigned other) {
  struct Entry {
    uint16_t tag, perm;
    uint32_t id;
  };
  const uint32_t none = 0xFFFFFFFF;
  const Entry entries[] = {{0x01, static_cast<uint16_t>(owner), none}, {0x02, static_cast<uint16_t>(named), user},
                           {0x04, static_cast<uint16_t>(group), none}, {0x10, static_cast<uint16_t>(mask), none},
                           {0x20, static_cast<uint16_t>(other), none}};
  std::string bytes(4, '\0');
  const uint32_t version = 2;
  std::memcpy(bytes.data(), &version, 4);
  for (const Entry& e : entries) bytes.append(reinterpret_cast<const char*>(&e), sizeof e);
  return bytes;
}

// Everything a user could tell about a file without reading it.
struct Snapshot {
  struct stat status {};
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string bytes;
};

Snapshot Take(const std::string& path) {
  Snapshot s;
  ::lstat(path.c_str(), &s.status);
  char names[1024];
  ssize_t size = ::llistxattr(path.c_str(), names, sizeof names);
  for (ssize_t at = 0; size > 0 && at < size; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
    char value[512];
    ssize_t length = ::lgetxattr(path.c_str(), names + at, value, sizeof value);
    s.attributes.emplace_back(names + at, std::string(value, length > 0 ? static_cast<size_t>(length) : 0));
  }
  std::sort(s.attributes.begin(), s.attributes.end());
  s.bytes = TempDrive::Read(path);
  return s;
}

// What differs between two snapshots; with `sameFile`, the file itself must not have been touched
// (same inode, same bytes, and no change of status at all).
std::string Differences(const Snapshot& a, const Snapshot& b, bool sameFile) {
  std::string d;
  if (a.status.st_uid != b.status.st_uid) d += "owner; ";
  if (a.status.st_gid != b.status.st_gid) d += "group; ";
  if (a.status.st_mode != b.status.st_mode) d += "mode; ";
  if (a.attributes != b.attributes) d += "extended attributes or ACL; ";
  if (sameFile && (a.status.st_ino != b.status.st_ino || a.bytes != b.bytes || a.status.st_ctim.tv_nsec != b.status.st_ctim.tv_nsec ||
                   a.status.st_ctim.tv_sec != b.status.st_ctim.tv_sec))
    d += "the file itself; ";
  return d;
}

struct OwnerCase {
  const char* what;
  uid_t owner;
  gid_t group;
  mode_t mode;
  // An ACL that lets a named user read and write (the saving user, when the file is another
  // user's), and an extended attribute.
  bool withAcl;
  bool saves;        // the Save goes through (else: refused with access denied)
};

const OwnerCase kCases[] = {
    {"another user's file the saver may not write", kOther, kOther, 0644, false, false},
    {"another user's file anyone may write", kOther, kOther, 0666, false, false},
    {"another user's file an ACL lets the saver write", kOther, kOther, 0640, true, false},
    {"the saver's own file, in a group the saver is not in", kSaver, kOther, 0664, false, false},
    {"the saver's own file, with an ACL and attributes", kSaver, kSaver, 0640, true, true},
};

TEST(ReplacedFile, KeepsOwnerGroupModeAclAndAttributesOrIsRefusedAndLeftExactlyAsItWas) {
  if (::geteuid() != 0) GTEST_SKIP() << "making other users' files and dropping to another user needs root";
  TempDrive drive;
  const std::string path = drive.Desktop() + "/GPS.jpg";
  ASSERT_EQ(::chmod(drive.Desktop().c_str(), 0777), 0);
  for (const OwnerCase& c : kCases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(path);
    TempDrive::Write(path, "earlier picture");
    ASSERT_EQ(::chown(path.c_str(), c.owner, c.group), 0);
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    if (c.withAcl) {
      const std::string acl = AclNamingUser(c.owner == kSaver ? kThird : kSaver, 6, 6, 4, 6, 0);
      if (::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
        GTEST_SKIP() << "this file system keeps no ACLs: " << std::strerror(errno);
      if (::setxattr(path.c_str(), "user.origin", "camera", 6, 0) != 0)
        GTEST_SKIP() << "this file system keeps no extended attributes: " << std::strerror(errno);
    }
    const Snapshot before = Take(path);

    std::string verdict = quill::testing::RunInChild([&]() -> std::string {
      if (::setgroups(0, nullptr) != 0 || ::setresgid(kSaver, kSaver, kSaver) != 0 ||
          ::setresuid(kSaver, kSaver, kSaver) != 0)
        return "could not become the saving user";
      SetLastError(0);
      const bool saved = quill::testing::SaveFile("C:\\Users\\Administrator\\Desktop\\GPS.jpg", "new picture");
      if (saved != c.saves) return saved ? "saved" : "refused with error " + std::to_string(GetLastError());
      if (!saved && GetLastError() != ERROR_ACCESS_DENIED) return "refused with error " + std::to_string(GetLastError());
      return std::string();
    });
    EXPECT_EQ(verdict, "");
    const Snapshot after = Take(path);
    EXPECT_EQ(after.bytes, c.saves ? "new picture" : "earlier picture");
    EXPECT_EQ(Differences(before, after, !c.saves), "");
    EXPECT_EQ(TempDrive::List(drive.Desktop()), std::vector<std::string>{"GPS.jpg"});
  }
}

// Root may give a file any owner: another user's file, with its ACL and attributes, is replaced
// and keeps them all (before, the group bits, which hold an ACL's mask, became the group's own).
TEST(ReplacedFile, RootReplacesAnotherUsersFileAndKeepsEverythingItHad) {
  if (::geteuid() != 0) GTEST_SKIP() << "making another user's file needs root";
  TempDrive drive;
  const std::string path = drive.Desktop() + "/GPS.jpg";
  TempDrive::Write(path, "earlier picture");
  ASSERT_EQ(::chown(path.c_str(), kOther, kOther), 0);
  const std::string acl = AclNamingUser(kThird, 6, 6, 4, 6, 0);  // the group may only read
  if (::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0 ||
      ::setxattr(path.c_str(), "user.origin", "camera", 6, 0) != 0)
    GTEST_SKIP() << "this file system keeps no ACLs or extended attributes: " << std::strerror(errno);
  const Snapshot before = Take(path);
  ASSERT_TRUE(quill::testing::SaveFile("C:\\Users\\Administrator\\Desktop\\GPS.jpg", "new picture"));
  const Snapshot after = Take(path);
  EXPECT_EQ(after.bytes, "new picture");
  EXPECT_NE(after.status.st_ino, before.status.st_ino);
  EXPECT_EQ(Differences(before, after, false), "");
}

}  // namespace
