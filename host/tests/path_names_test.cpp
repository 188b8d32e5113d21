/*
 * Checks how a path is split into base name, folder and extension, and whether it counts as
 * absolute. One table drives all four functions, so their answers for the same text can be
 * compared.
 */
#include "core/path_names.hpp"

#include <gtest/gtest.h>

namespace quillbox::core {
namespace {

TEST(PathNamesTest, TakesPathsApartAsText) {
  struct Case {
    std::string path;
    std::string basename;
    std::string dirname;
    std::string extension;
    bool absolute;
  };
  // The paths are not normalised: "a/.." has the base name "..", and the doubled slash in
  // "/home//ada" survives. A leading dot starts no extension, so ".profile" has none, and "file."
  // has an empty one.
  const Case cases[] = {
      {"/home/ada/Documents/accounts.csv", "accounts.csv", "/home/ada/Documents", "csv", true},
      {"accounts.CSV", "accounts.CSV", ".", "CSV", false},
      {"/accounts.csv", "accounts.csv", "/", "csv", true},
      {"/home/ada/", "ada", "/home", "", true},
      {"/home//ada//notes.txt", "notes.txt", "/home//ada", "txt", true},
      {"/", "/", "/", "", true},
      {"//", "/", "/", "", true},
      {"", ".", ".", "", false},
      {"archive.tar.gz", "archive.tar.gz", ".", "gz", false},
      {"/home/ada/.profile", ".profile", "/home/ada", "", true},
      {"../up/file.", "file.", "../up", "", false},
      {"a/..", "..", "a", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(path_basename(c.path), c.basename) << c.path;
    EXPECT_EQ(path_dirname(c.path), c.dirname) << c.path;
    EXPECT_EQ(path_extension(c.path), c.extension) << c.path;
    EXPECT_EQ(path_is_absolute(c.path), c.absolute) << c.path;
  }
}

}  // namespace
}  // namespace quillbox::core
