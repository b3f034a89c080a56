// A test that changes the layer's environment (HOME, the XDG folders, the drive variable) in a
// private temporary folder; every variable is put back and the drive mapping forgotten afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kernel/DriveMapping.h"

namespace quill::testing {

class PrivateEnvironment : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quill-env-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    base_ = pattern;
    for (const char* name : {"QUILLMARK_DRIVE_C", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "HOME"}) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  void TearDown() override {
    for (auto& [name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
    kernel::ResetDriveMapping();
    std::error_code ignored;
    std::filesystem::remove_all(base_, ignored);
  }
  // A fresh HOME inside the private folder, with no drive variable and no XDG overrides: the
  // layer's defaults, as for a user who has never run the program.
  std::string UsePrivateHome() {
    std::string home = base_ + "/home";
    std::filesystem::create_directories(home);
    ::setenv("HOME", home.c_str(), 1);
    for (const char* name : {"QUILLMARK_DRIVE_C", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) ::unsetenv(name);
    kernel::ResetDriveMapping();
    return home;
  }

  std::string base_;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace quill::testing
