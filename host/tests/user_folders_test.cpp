/*
 * Checks how the data and documents folders are derived from the environment. The data folder is
 * computed from variables on each call, so those tests change the variables in this process and
 * put them back. The documents folder goes through GLib's cached settings, so its cases run in
 * child processes that report by exit code.
 */
#include "platform/user_folders.hpp"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "temp_folder.hpp"

namespace quillbox::platform {
namespace {

using testing::TempFolder;

// Sets (or, with nullopt, removes) an environment variable for one scope and restores it after.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name) {
    // Copied into a string at once, because the setenv that follows may invalidate the pointer
    // getenv returned. A variable that was unset leaves m_previous empty, and the destructor then
    // unsets it again.
    if (const char* old = std::getenv(name)) m_previous = old;
    apply(value);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() { apply(m_previous); }

 private:
  void apply(const std::optional<std::string>& value) {
    if (value) {
      ::setenv(m_name, value->c_str(), 1);
    } else {
      ::unsetenv(m_name);
    }
  }

  // Kept as a bare pointer, so the name must outlive the object; the callers pass literals.
  const char* m_name;
  std::optional<std::string> m_previous;
};

TEST(PathOperationsTest, AppDataDirFollowsTheXdgDataHome) {
  struct Case {
    std::optional<std::string> data_home;
    std::string home;
    std::string expected;
  };
  // Trailing slashes are dropped before the folder name is joined on, and "/" alone still gives a
  // single leading slash. An unset, empty or relative XDG_DATA_HOME counts as absent, and the path
  // then comes from HOME.
  for (const Case& c : {
           Case{"/x/data", "/home/u", "/x/data/com.tarnwick.quillbox"},
           Case{"/x/data//", "/home/u", "/x/data/com.tarnwick.quillbox"},
           Case{"/", "/home/u", "/com.tarnwick.quillbox"},
           Case{std::nullopt, "/home/u", "/home/u/.local/share/com.tarnwick.quillbox"},
           Case{std::nullopt, "/home/u/", "/home/u/.local/share/com.tarnwick.quillbox"},
           Case{"", "/home/u", "/home/u/.local/share/com.tarnwick.quillbox"},
           Case{"relative/data", "/home/u", "/home/u/.local/share/com.tarnwick.quillbox"},
       }) {
    const ScopedEnv data_home("XDG_DATA_HOME", c.data_home);
    const ScopedEnv home("HOME", c.home);
    const auto dir = app_data_dir();
    ASSERT_TRUE(dir.has_value()) << dir.error();
    EXPECT_EQ(*dir, c.expected) << c.data_home.value_or("(unset)") << " " << c.home;
  }
}

TEST(PathOperationsTest, AppDataDirNeitherNeedsNorCreatesTheFolder) {
  const TempFolder root;
  const ScopedEnv data_home("XDG_DATA_HOME", root / "share");
  const auto dir = app_data_dir();
  ASSERT_TRUE(dir.has_value()) << dir.error();
  EXPECT_EQ(*dir, root / "share/com.tarnwick.quillbox");
  // The parent "share" is checked, which shows that not even the way to the folder was created.
  EXPECT_FALSE(std::filesystem::exists(root / "share"));
}

// GLib reads the user-dirs settings once per process, so each case runs in a fresh process
// (gtest re-runs this test in a child) with its own HOME and settings folder.
void expect_document_dir(const std::string& user_dirs, const std::string& expected_below_home) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // _Exit runs no destructors, so the child removes its folder by hand first. The printed line
  // appears in the failure message, since the exit code alone says only that the paths differed.
  // With XDG_CONFIG_HOME inside the temporary folder, the settings of whoever runs the test have
  // no influence.
  EXPECT_EXIT(
      {
        const TempFolder root;
        ::setenv("HOME", root.path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        if (!user_dirs.empty()) root.write("config/user-dirs.dirs", user_dirs);
        const std::string found = document_dir();
        const std::string expected = root / expected_below_home;
        std::fprintf(stderr, "found %s, expected %s\n", found.c_str(), expected.c_str());
        std::fflush(stderr);
        std::filesystem::remove_all(root.path());
        std::_Exit(found == expected ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(PathOperationsTest, DocumentDirIsTheUserDirsDocumentsFolder) {
  expect_document_dir("XDG_DOCUMENTS_DIR=\"$HOME/書類\"\n", "書類");
  // The documents entry is found after another one, and its trailing slash is dropped.
  expect_document_dir("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Papers/\"\n", "Papers");
}

// The empty text writes no settings file at all; the second case has a file without a documents
// entry. Both must end at the same folder.
TEST(PathOperationsTest, DocumentDirFallsBackToHomeDocuments) {
  expect_document_dir("", "Documents");
  expect_document_dir("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", "Documents");
}

}  // namespace
}  // namespace quillbox::platform
