// The folder only the application writes, on real folders: what stands at its path beforehand
// either is such a folder (kept with its contents) or goes.
#include "shell/private_folder.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "temp_folder.hpp"

namespace quillbox::shell {
namespace {

namespace fs = std::filesystem;

// Uses lstat, so a link to a private folder does not count as one. The mask takes in the setuid,
// setgid and sticky bits too, so mode 02700 fails as well as 0755.
bool is_private_folder(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == geteuid() &&
         (status.st_mode & 07777) == 0700;
}

TEST(PrivateFolder, LeavesAFolderOfItsOwnWhateverStoodThere) {
  struct Case {
    const char* reason;
    std::function<void(const testing::TempFolder&, const std::string& path)> prepare;
    // Whether the `compiled` file is expected at the path afterwards. It is false as well for the
    // cases that never put one there.
    bool contents_kept;
  };
  const Case cases[] = {
      {"nothing there yet, nor its parent", [](const auto&, const std::string&) {}, false},
      {"a private folder of its own is kept as it is",
       [](const auto& temp, const std::string& path) {
         // Writing the file comes first because it brings the folder into being. The mode is then
         // replaced outright, so the umask of the test run has no influence.
         temp.write("parent/store/compiled", "kept");
         fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace);
       },
       true},
      {"a folder others may read and enter",
       [](const auto& temp, const std::string& path) {
         // Same owner and same contents as the case before; only the mode, 0755 instead of 0700,
         // makes the folder go.
         temp.write("parent/store/compiled", "planted");
         fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec,
                         fs::perm_options::replace);
       },
       false},
      {"a file in its place", [](const auto& temp, const std::string&) { temp.write("parent/store", "a file"); },
       false},
      {"a link to a private folder elsewhere, which stays untouched",
       [](const auto& temp, const std::string&) {
         // The target itself would pass every check on owner and mode, so being reached through a
         // link is the only ground for replacing it.
         temp.write("elsewhere/compiled", "planted");
         fs::permissions(temp / "elsewhere", fs::perms::owner_all, fs::perm_options::replace);
         temp.link("parent/store", temp / "elsewhere");
       },
       false},
      {"a dangling link", [](const auto& temp, const std::string&) { temp.link("parent/store", "/nonexistent/store"); },
       false},
  };
  for (const Case& test : cases) {
    // A new folder for each case, so nothing one case prepared can affect the next.
    const testing::TempFolder temp;
    const std::string path = temp / "parent/store";
    test.prepare(temp, path);
    const auto made = ensure_private_folder(path);
    ASSERT_TRUE(made.has_value()) << test.reason << ": " << made.error();
    EXPECT_TRUE(is_private_folder(path)) << test.reason;
    EXPECT_EQ(fs::exists(path + "/compiled"), test.contents_kept) << test.reason;
    // Only the link case creates `elsewhere`. Its file must survive, which means that the link is
    // removed without being followed.
    if (fs::exists(temp / "elsewhere")) {
      EXPECT_TRUE(fs::exists(temp / "elsewhere/compiled")) << test.reason;
    }
  }
}

TEST(PrivateFolder, AFolderOfAnotherOwnerGoes) {
  if (geteuid() != 0) GTEST_SKIP() << "only a privileged user can give a folder to another owner";
  const testing::TempFolder temp;
  const std::string path = temp / "store";
  temp.write("store/compiled", "planted");
  // The mode is made correct before the owner changes, so the owner is the only thing wrong with
  // this folder.
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace);
  ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
  ASSERT_TRUE(ensure_private_folder(path).has_value());
  EXPECT_TRUE(is_private_folder(path));
  EXPECT_FALSE(fs::exists(path + "/compiled"));
}

TEST(PrivateFolder, SaysWhatStoodInTheWayWhenItCannotBeMade) {
  const testing::TempFolder temp;
  // A regular file stands where the parent folder is needed. Only what stands at the path itself
  // gives way, so the call fails, and its message must contain the parent's path.
  temp.write("parent", "a file where a parent folder should be");
  const auto made = ensure_private_folder(temp / "parent/store");
  ASSERT_FALSE(made.has_value());
  EXPECT_NE(made.error().find(temp / "parent"), std::string::npos) << made.error();
}

}  // namespace
}  // namespace quillbox::shell
