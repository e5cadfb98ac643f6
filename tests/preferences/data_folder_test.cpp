/*
 * Checks which data folder is chosen from two environment values and that it gets created on first
 * use. The first test passes the values straight to dataFolderFrom, while the others change the
 * real XDG_DATA_HOME through a scoped guard and ask for the default folder.
 */
#include "platform/services/data_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "temp_folder.h"

namespace tw {
namespace {

TEST(DataFolder, FollowsXdgThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // An empty or relative xdg counts as unset: "relative/data" with home "/home/p" must give
  // "/home/p/.local/share/trapworlds".
  const Case cases[] = {
      {"/data", "/home/p", "/data/trapworlds"},
      {nullptr, "/home/p", "/home/p/.local/share/trapworlds"},
      {"", "/home/p", "/home/p/.local/share/trapworlds"},
      {"relative/data", "/home/p", "/home/p/.local/share/trapworlds"},
      {"/数据 folder", nullptr, "/数据 folder/trapworlds"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(dataFolderFrom(c.xdg, c.home), std::filesystem::path(c.expected))
        << (c.xdg ? c.xdg : "(unset)");
  EXPECT_THROW(dataFolderFrom(nullptr, nullptr), DataFolderError);
  EXPECT_THROW(dataFolderFrom("relative", ""), DataFolderError);
}

// Sets XDG_DATA_HOME for one test and puts the old value back.
class ScopedXdgDataHome {
 public:
  // The old value is copied before setenv, which may invalidate getenv's pointer. If the variable
  // was unset, old_ stays empty and the destructor unsets it again.
  explicit ScopedXdgDataHome(const std::string& value) {
    if (const char* old = std::getenv("XDG_DATA_HOME")) old_ = old;
    setenv("XDG_DATA_HOME", value.c_str(), 1);
  }
  ~ScopedXdgDataHome() {
    if (old_)
      setenv("XDG_DATA_HOME", old_->c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
  }

 private:
  std::optional<std::string> old_;
};

TEST(DataFolder, DefaultFolderIsCreatedAndHoldsThePreferencesFile) {
  auto root = testing_support::freshTestFolder() / "share";
  ScopedXdgDataHome xdg(root.string());
  EXPECT_EQ(defaultPreferencesPath(), root / "trapworlds" / "preferences.db");
  EXPECT_TRUE(std::filesystem::is_directory(root / "trapworlds"));
}

TEST(DataFolder, AFolderThatCannotBeCreatedIsAnErrorNamingIt) {
  // A regular file as the parent makes folder creation fail for every user, root included.
  auto file = testing_support::freshTestFolder() / "a-file";
  testing_support::writeBytes(file, "x");
  ScopedXdgDataHome xdg(file.string());
  try {
    defaultDataFolder();
    ADD_FAILURE() << "created a folder inside a file";
  } catch (const DataFolderError& e) {
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace tw
