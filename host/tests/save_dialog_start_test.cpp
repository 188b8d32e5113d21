/*
 * Splits a default path into the folder a save dialog starts in and the name it proposes. The
 * folder check is passed in as a function, so the test answers it from a fixed set and needs no
 * such folders on disk.
 */
#include "core/save_dialog_start.hpp"

#include <set>

#include <gtest/gtest.h>

namespace quillbox::core {
namespace {

TEST(SaveDialogStartTest, SplitsTheDefaultPathIntoFolderAndProposedName) {
  const std::set<std::string> folders{"/home/ada/Documents", "/home/ada/Documents/", "exports", "/"};
  const auto is_folder = [&](const std::string& path) { return folders.contains(path); };
  struct Case {
    std::string default_path;
    std::optional<std::string> folder;
    std::optional<std::string> name;
  };
  // A path that is itself a folder is kept whole and proposes no name. Otherwise the last part
  // becomes the name, even if the folder before it does not exist: `/missing/folder/` gives
  // `/missing` and `folder`.
  const Case cases[] = {
      {"accounts.csv", std::nullopt, "accounts.csv"},
      {"", std::nullopt, std::nullopt},
      {"/home/ada/Documents", "/home/ada/Documents", std::nullopt},
      {"/home/ada/Documents/", "/home/ada/Documents/", std::nullopt},
      {"exports", "exports", std::nullopt},
      {"/", "/", std::nullopt},
      {"/home/ada/Documents/accounts.csv", "/home/ada/Documents", "accounts.csv"},
      {"/missing/folder/accounts.csv", "/missing/folder", "accounts.csv"},
      {"exports/accounts.csv", "exports", "accounts.csv"},
      {"/accounts.csv", "/", "accounts.csv"},
      {"/missing/folder/", "/missing", "folder"},
  };
  for (const Case& c : cases) {
    const SaveDialogStart start = save_dialog_start(c.default_path, is_folder);
    EXPECT_EQ(start.folder, c.folder) << c.default_path;
    EXPECT_EQ(start.name, c.name) << c.default_path;
  }
}

}  // namespace
}  // namespace quillbox::core
