#include "services/fs_operations.hpp"

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "temp_folder.hpp"

namespace quillbox::services {
namespace {

using testing::TempFolder;

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

TEST(FsOperationsTest, ReadReturnsTheBytesAsStored) {
  const TempFolder root;
  // A byte-order mark and invalid UTF-8 come back untouched: decoding is the page's part.
  const std::string raw("\xEF\xBB\xBF{\"a\":\xFF\xFE}\0tail", 15);
  for (const std::string& contents : {raw, std::string(), std::string(200'000, 'x')}) {
    const std::string file = root.write("file.bin", contents);
    const auto read = read_file_bytes(file);
    ASSERT_TRUE(read.has_value()) << read.error();
    EXPECT_EQ(*read, bytes_of(contents));
  }
}

TEST(FsOperationsTest, ReadFailuresCarryTheSystemReason) {
  const TempFolder root;
  const std::string missing = root / "missing.csv";
  const auto missing_read = read_file_bytes(missing);
  ASSERT_FALSE(missing_read.has_value());
  EXPECT_EQ(missing_read.error(),
            "failed to open file at path: " + missing + " with error: No such file or directory (os error 2)");

  const std::string folder = root.make_folder("folder");
  const auto folder_read = read_file_bytes(folder);
  ASSERT_FALSE(folder_read.has_value());
  EXPECT_EQ(folder_read.error(),
            "failed to read file as text at path: " + folder + " with error: Is a directory (os error 21)");
}

TEST(FsOperationsTest, WriteReplacesTheWholeFile) {
  const TempFolder root;
  const std::string file = root.write("config.json", "{\n  \"theme\": \"light\",\n  \"padding\": true\n}");
  ASSERT_TRUE(write_file_bytes(file, bytes_of("{}")).has_value());
  EXPECT_EQ(testing::read_all(file), "{}");

  ASSERT_TRUE(write_file_bytes(file, {}).has_value());
  EXPECT_EQ(testing::read_all(file), "");

  const std::string created = root / "new.json";
  ASSERT_TRUE(write_file_bytes(created, bytes_of("[\"パスワード\"]")).has_value());
  EXPECT_EQ(testing::read_all(created), "[\"パスワード\"]");
}

TEST(FsOperationsTest, WriteFailuresCarryTheSystemReason) {
  const TempFolder root;
  const std::string in_missing_folder = root / "missing/accounts.csv";
  const auto missing = write_file_bytes(in_missing_folder, bytes_of("x"));
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error(), "failed to open file at path: " + in_missing_folder +
                                 " with error: No such file or directory (os error 2)");
  EXPECT_FALSE(std::filesystem::exists(root / "missing"));

  const std::string folder = root.make_folder("folder");
  const auto onto_folder = write_file_bytes(folder, bytes_of("x"));
  ASSERT_FALSE(onto_folder.has_value());
  EXPECT_EQ(onto_folder.error(), "failed to open file at path: " + folder + " with error: Is a directory (os error 21)");
}

TEST(FsOperationsTest, WriteOntoAFullDeviceIsReportedNotSwallowed) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  const auto full = write_file_bytes("/dev/full", bytes_of("x"));
  ASSERT_FALSE(full.has_value());
  EXPECT_EQ(full.error(),
            "failed to write bytes to file at path: /dev/full with error: No space left on device (os error 28)");
}

TEST(FsOperationsTest, ExistsAnswersWithoutFailing) {
  const TempFolder root;
  const std::string file = root.write("config.json", "{}");
  const std::string folder = root.make_folder("folder");
  const std::string dangling = root.link("dangling", root / "nothing");
  const std::string linked_file = root.link("alias", file);
  struct Case {
    std::string path;
    bool exists;
  };
  for (const Case& c : {Case{file, true}, Case{folder, true}, Case{linked_file, true}, Case{root / "missing", false},
                        Case{dangling, false}, Case{file + "/below-a-file", false}}) {
    EXPECT_EQ(path_exists(c.path), c.exists) << c.path;
  }
}

TEST(FsOperationsTest, MakeDirectoryCreatesExactlyOneLevel) {
  const TempFolder root;
  const std::string folder = root / "com.tarnwick.quillbox";
  const mode_t previous_mask = ::umask(022);
  const auto created = make_directory(folder);
  ::umask(previous_mask);
  ASSERT_TRUE(created.has_value()) << created.error();
  struct stat status {};
  ASSERT_EQ(::stat(folder.c_str(), &status), 0);
  EXPECT_TRUE(S_ISDIR(status.st_mode));
  EXPECT_EQ(status.st_mode & 07777, 0755u);

  const auto again = make_directory(folder);
  ASSERT_FALSE(again.has_value());
  EXPECT_EQ(again.error(), "failed to create directory at path: " + folder + " with error: File exists (os error 17)");

  const std::string file = root.write("file", "x");
  const auto over_file = make_directory(file);
  ASSERT_FALSE(over_file.has_value());
  EXPECT_EQ(over_file.error(), "failed to create directory at path: " + file + " with error: File exists (os error 17)");

  const std::string nested = root / "missing/child";
  const auto without_parent = make_directory(nested);
  ASSERT_FALSE(without_parent.has_value());
  EXPECT_EQ(without_parent.error(),
            "failed to create directory at path: " + nested + " with error: No such file or directory (os error 2)");
  EXPECT_FALSE(std::filesystem::exists(root / "missing"));
}

}  // namespace
}  // namespace quillbox::services
