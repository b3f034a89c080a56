// The remembered font record is read from a folder the user owns, at every start, before the
// window exists: whatever lies there (a pipe, a link to a device, a huge file, a folder, a record
// naming something odd) must be ignored promptly, and the next write must replace it whole.
//
// Each read runs in a child process: a read that hangs (the old reader waited forever on a pipe)
// or eats memory without end (a link to /dev/zero) is stopped after a generous time and counted as
// a failure, instead of taking the whole suite with it.
#include "gdi/text/FontCache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

namespace {

using quill::text::FontFile;
namespace fs = std::filesystem;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

enum class Outcome { Ignored, Found, Wrong, Hung, Crashed };

const char* Name(Outcome o) {
  switch (o) {
    case Outcome::Ignored: return "ignored";
    case Outcome::Found: return "found the font";
    case Outcome::Wrong: return "found something else";
    case Outcome::Hung: return "did not return within a minute";
    case Outcome::Crashed: return "crashed";
  }
  return "?";
}
void PrintTo(Outcome o, std::ostream* os) { *os << Name(o); }

// Reads `cache` in a child process. Found only when the record names `font` with face index 3.
Outcome ReadInChild(const std::string& cache, const std::string& font) {
  pid_t child = ::fork();
  if (child < 0) return Outcome::Crashed;
  if (child == 0) {
#if !defined(__SANITIZE_ADDRESS__)
    // A reader that swallows a device whole runs out of room here instead of out of the machine.
    // (AddressSanitizer reserves far more address space than this allows.)
    rlimit limit{size_t{2} << 30, size_t{2} << 30};
    ::setrlimit(RLIMIT_AS, &limit);
#endif
    std::optional<FontFile> got = quill::text::ReadFontCache(cache);
    ::_exit(!got ? 0 : (got->path == font && got->index == 3) ? 1 : 2);
  }
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return Outcome::Hung;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!WIFEXITED(status)) return Outcome::Crashed;
  switch (WEXITSTATUS(status)) {
    case 0: return Outcome::Ignored;
    case 1: return Outcome::Found;
    default: return Outcome::Wrong;
  }
}

class FontCache : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quill-fontcache-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir = pattern;
    cache = dir + "/quillmark/default-font";
    font = dir + "/face.ttc";
    Write(font, "not really a font, but a regular file with a size and a time");
  }
  void TearDown() override { fs::remove_all(dir); }

  // What the writer puts down for `font`, face 3.
  std::string GoodRecord() {
    const std::string probe = dir + "/probe";
    quill::text::WriteFontCache(probe, FontFile{font, 3});
    std::string record = Read(probe);
    fs::remove(probe);
    return record;
  }

  std::string dir, cache, font;
};

TEST_F(FontCache, ARecordIsReadBackWhileTheFontFileIsUnchanged) {
  quill::text::WriteFontCache(cache, FontFile{font, 3});
  EXPECT_TRUE(fs::is_regular_file(cache));
  EXPECT_EQ(ReadInChild(cache, font), Outcome::Found);

  // Changed since it was found: size, then time.
  Write(font, "a different length");
  EXPECT_EQ(ReadInChild(cache, font), Outcome::Ignored);
  quill::text::WriteFontCache(cache, FontFile{font, 3});
  EXPECT_EQ(ReadInChild(cache, font), Outcome::Found);
  const auto older = fs::last_write_time(font) - std::chrono::hours(1);
  fs::last_write_time(font, older);
  EXPECT_EQ(ReadInChild(cache, font), Outcome::Ignored);
}

TEST_F(FontCache, WhateverElseLiesAtTheCacheNameIsIgnoredPromptly) {
  const std::string good = GoodRecord();
  ASSERT_FALSE(good.empty());
  const std::string badRecordTarget = dir + "/record-elsewhere";
  Write(badRecordTarget, good);
  const std::string fifo = dir + "/a-pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  struct Case {
    const char* what;
    std::function<void(const std::string& at)> make;
  };
  const Case cases[] = {
      {"a pipe nobody writes to", [](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
      {"a link to /dev/zero", [](const std::string& at) { fs::create_symlink("/dev/zero", at); }},
      {"a link to a sound record", [&](const std::string& at) { fs::create_symlink(badRecordTarget, at); }},
      {"a folder", [](const std::string& at) { fs::create_directory(at); }},
      {"a sound record followed by 300 MB of nothing",
       [&](const std::string& at) {
         Write(at, good);
         ASSERT_EQ(::truncate(at.c_str(), 300LL << 20), 0);  // sparse: takes no room on disk
       }},
      {"300 MB without a line break", [](const std::string& at) {
         Write(at, "/");
         ASSERT_EQ(::truncate(at.c_str(), 300LL << 20), 0);
       }},
      {"an empty file", [](const std::string& at) { Write(at, ""); }},
      {"a relative font path", [&](const std::string& at) { Write(at, "face.ttc" + good.substr(good.find('\n'))); }},
      {"a path with a NUL inside", [&](const std::string& at) {
         Write(at, font + std::string(1, '\0') + "x" + good.substr(good.find('\n')));
       }},
      {"a negative face index", [&](const std::string& at) {
         std::string bad = good;
         bad.insert(good.find('\n') + 1, "-");
         Write(at, bad);
       }},
      {"something after the record", [&](const std::string& at) { Write(at, good + "more\n"); }},
      {"a record naming a pipe", [&](const std::string& at) {
         std::string rest = good.substr(good.find('\n'));
         Write(at, fifo + rest);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir + "/quillmark");
    fs::create_directories(dir + "/quillmark");
    c.make(cache);
    EXPECT_EQ(ReadInChild(cache, font), Outcome::Ignored);
  }
}

TEST_F(FontCache, AWriteReplacesWhatLayThereWholeAndLeavesNoTrace) {
  const std::string linkTarget = dir + "/somebody-elses-file";
  Write(linkTarget, "keep me");
  struct Case {
    const char* what;
    std::function<void(const std::string& at)> make;
    bool replaced;
  };
  const Case cases[] = {
      {"a pipe", [](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, true},
      {"a link", [&](const std::string& at) { fs::create_symlink(linkTarget, at); }, true},
      {"a huge file", [](const std::string& at) { Write(at, "x"); ASSERT_EQ(::truncate(at.c_str(), 300LL << 20), 0); }, true},
      {"a folder", [](const std::string& at) { fs::create_directory(at); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir + "/quillmark");
    fs::create_directories(dir + "/quillmark");
    c.make(cache);
    quill::text::WriteFontCache(cache, FontFile{font, 3});
    if (c.replaced) {
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(cache)));
      EXPECT_EQ(ReadInChild(cache, font), Outcome::Found);
    } else {
      EXPECT_TRUE(fs::is_directory(fs::symlink_status(cache)));
    }
    // Only the record itself: no half-written file beside it.
    int entries = 0;
    for (const auto& e : fs::directory_iterator(dir + "/quillmark")) entries += e.path() != cache;
    EXPECT_EQ(entries, 0);
  }
  EXPECT_EQ(Read(linkTarget), "keep me");
}

}  // namespace
