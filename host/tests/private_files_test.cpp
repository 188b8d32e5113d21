/*
 * Exercises make_tree_private and make_file_private on real files in a temporary folder. Folders
 * must end up as 0700 and files as 0600, links must not be followed, and a walk must respect its
 * entry and depth limits. The tests set starting modes, run the functions, and read the modes back
 * without following links.
 */
#include "services/private_files.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "temp_folder.hpp"

namespace quillbox::services {
namespace {

using testing::TempFolder;

// lstat reports on a link itself and not on its target. The failure value 01000000 lies outside
// the 07777 mask, so a missing path cannot equal an expected mode. The mask keeps the setuid,
// setgid and sticky bits, so any left behind show up.
mode_t mode_of(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return 01000000;
  return status.st_mode & 07777;
}

// Replaces the permission bits regardless of the umask and hands the path back, so that creating a
// file and setting its mode fit in one expression. It follows links, so pass the real path.
std::string with_mode(const std::string& path, mode_t mode) {
  std::filesystem::permissions(path, static_cast<std::filesystem::perms>(mode));
  return path;
}

TEST(PrivateFilesTest, ATreeLeftOpenBecomesPrivateWithoutFollowingLinks) {
  const TempFolder root;
  const std::string data = root.make_folder("data");
  const std::string outside_file = with_mode(root.write("outside/notes.txt", "n"), 0644);
  const std::string outside_folder = with_mode(root.make_folder("outside/shared"), 0755);
  const std::string outside_inner = with_mode(root.write("outside/shared/inner.txt", "i"), 0644);
  root.link("data/to-file", outside_file);
  root.link("data/to-folder", outside_folder);
  struct Case {
    const char* why;
    std::string path;
    mode_t left;
    mode_t expected;
  };
  // Parents stand before their contents. The paths are created while the array is initialised,
  // before the loop below changes a mode, so data/locked can be closed with its key already
  // inside.
  const Case cases[] = {
      {"the data folder", data, 0755, 0700},
      {"settings left readable", root.write("data/config.json", "{}"), 0644, 0600},
      {"special bits", root.write("data/planted.json", "x"), 06777, 0600},
      {"a sticky folder", root.make_folder("data/sticky"), 01777, 0700},
      {"a folder of an older version", root.make_folder("data/webkit/localstorage"), 0755, 0700},
      {"a file in it", root.write("data/webkit/localstorage/store.db", "s"), 0644, 0600},
      {"a folder nobody may enter", root.make_folder("data/locked"), 0000, 0700},
      {"a file in it", root.write("data/locked/key", "k"), 0640, 0600},
      {"already private", root.write("data/private.json", "p"), 0600, 0600},
  };
  // Innermost first, so a closed folder does not stop the fixture itself.
  for (auto c = std::rbegin(cases); c != std::rend(cases); ++c) with_mode(c->path, c->left);

  // data/locked starts at 0000, so an ordinary user must raise it to 0700 before the key inside
  // can be reached: mode first, then contents.
  make_tree_private(data);

  for (const Case& c : cases) EXPECT_EQ(mode_of(c.path), c.expected) << c.why << ": " << std::oct << mode_of(c.path);
  EXPECT_EQ(mode_of(outside_file), 0644u) << "a linked file";
  EXPECT_EQ(mode_of(outside_folder), 0755u) << "a linked folder";
  EXPECT_EQ(mode_of(outside_inner), 0644u) << "a file in a linked folder";
}

TEST(PrivateFilesTest, AStartingPointThatIsALinkOrNotTheRightKindIsLeftAlone) {
  const TempFolder root;
  const std::string folder = with_mode(root.make_folder("real-data"), 0755);
  const std::string file = with_mode(root.write("real-data/config.json", "{}"), 0644);
  // Four mismatches: a link to a folder, a link to a file, a folder given to the file function and
  // a file given to the tree function. None may change the target.
  make_tree_private(root.link("data", folder));
  make_file_private(root.link("passwords.json", file));
  make_file_private(folder);
  make_tree_private(file);
  EXPECT_EQ(mode_of(folder), 0755u);
  EXPECT_EQ(mode_of(file), 0644u);

  // The mirror itself, and a missing one, which is not created.
  const std::string mirror = with_mode(root.write("Documents/passwords.json", "[]"), 0644);
  make_file_private(mirror);
  make_file_private(root / "Documents/missing.json");
  make_tree_private(root / "missing");
  EXPECT_EQ(mode_of(mirror), 0600u);
  EXPECT_FALSE(std::filesystem::exists(root / "Documents/missing.json"));
}

TEST(PrivateFilesTest, TheWalkStopsAtItsLimits) {
  const TempFolder root;
  // One level entered: the starting folder's own entries change, nothing below them.
  const std::string top = with_mode(root.make_folder("deep/a"), 0755);
  const std::string below = with_mode(root.write("deep/a/b.json", "x"), 0644);
  make_tree_private(root / "deep", {.entries = 100, .depth = 1});
  EXPECT_EQ(mode_of(top), 0700u);
  EXPECT_EQ(mode_of(below), 0644u);

  // Three entries in all: the starting folder and two of its ten files.
  const std::string wide = root.make_folder("wide");
  for (int i = 0; i < 10; ++i) with_mode(root.write("wide/" + std::to_string(i), "x"), 0644);
  make_tree_private(wide, {.entries = 3, .depth = 32});
  int changed = 0;
  // Which files the walk meets first depends on directory order, so the changed ones are counted
  // and not named.
  for (int i = 0; i < 10; ++i) changed += mode_of(wide + "/" + std::to_string(i)) == 0600 ? 1 : 0;
  EXPECT_EQ(changed, 2);
}

}  // namespace
}  // namespace quillbox::services
