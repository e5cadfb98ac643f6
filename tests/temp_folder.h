#pragma once
// Scratch folders for tests. Every test process gets its own root under the system temporary folder
// (mkdtemp), so the dev and asan runs and several checkouts testing at once never share a file, and
// nothing lands in the working directory. The root goes when the process ends, unless a test failed:
// then it stays for a look and its path is printed.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>

namespace tw::testing_support {

class ProcessScratchRoot {
 public:
  ProcessScratchRoot() {
    std::string pattern = (std::filesystem::path(::testing::TempDir()) / "tw_tests.XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a scratch folder " + pattern);
    path_ = pattern;
  }
  ~ProcessScratchRoot() {
    if (::testing::UnitTest::GetInstance()->Failed()) {
      std::fprintf(stderr, "test files kept in %s\n", path_.c_str());
      return;
    }
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ProcessScratchRoot(const ProcessScratchRoot&) = delete;
  ProcessScratchRoot& operator=(const ProcessScratchRoot&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline const std::filesystem::path& processScratchRoot() {
  static const ProcessScratchRoot root;
  return root.path();
}

/// A fresh, empty folder for the running test, named after it so a kept root is easy to read.
inline std::filesystem::path freshTestFolder() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  auto folder = processScratchRoot() / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

/// Where a test puts files made for people to look at or listen to (pictures, sounds): the folder
/// named by TW_TEST_OUTPUT when it is set (an absolute path: ctest runs each test in a folder that must
/// stay empty), so they outlive the run; the test's fresh folder otherwise.
inline std::filesystem::path keepsakeFolder() {
  if (const char* chosen = std::getenv("TW_TEST_OUTPUT"); chosen && *chosen) {
    std::filesystem::create_directories(chosen);
    return chosen;
  }
  return freshTestFolder();
}

inline std::string readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace tw::testing_support
