/*
 * Exercises reading, replacing, probing and creating on real files in a temporary folder. The
 * functions under test act on a core::ResolvedPath, made beforehand from the path text. The local
 * wrappers resolve and act in one step, which suits most tests; the name-swapping test keeps the
 * two steps apart to change the disk between them. Error texts are compared whole, including the
 * Linux error numbers. The umask belongs to the whole process, so tests that change it put it back
 * straight after the call.
 */
#include "services/fs_operations.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "temp_folder.hpp"

namespace quillbox::services {
namespace {

using testing::TempFolder;

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

// Throws because gtest's fatal checks do not work in a function with a result; gtest reports the
// exception as a failure of the test. Resolving has to succeed for missing files, missing parents
// and dangling links as well, so that the errors the tests compare come from the operation itself.
core::ResolvedPath resolved(const std::string& path) {
  auto target = core::resolve_for_access(path);
  if (!target) throw std::runtime_error("cannot resolve " + path);
  return std::move(*target);
}

// The qualifier is needed: inside this function the plain name finds the wrapper and hides the
// function under test. The path goes in twice, once resolved as the object to act on and once as
// text for the messages.
std::expected<std::vector<std::uint8_t>, std::string> read_file_bytes(const std::string& path) {
  return services::read_file_bytes(resolved(path), path);
}
std::expected<void, std::string> write_file_bytes(const std::string& path, std::span<const std::uint8_t> bytes) {
  return replace_file_bytes(resolved(path), path, bytes);
}
bool path_exists(const std::string& path) { return services::path_exists(resolved(path)); }
std::expected<void, std::string> make_directory(const std::string& path) {
  return services::make_directory(resolved(path), path);
}

// The mask 07777 drops the file type but keeps the set-user-ID, set-group-ID and sticky bits, so a
// leftover special bit makes a comparison fail. A failed stat gives 0, which no test here expects
// as a mode.
mode_t mode_of(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return 0;
  return status.st_mode & 07777;
}

TEST(FsOperationsTest, ReadReturnsTheBytesAsStored) {
  const TempFolder root;
  // A byte-order mark and invalid UTF-8 come back untouched: decoding is the page's part.
  const std::string raw("\xEF\xBB\xBF{\"a\":\xFF\xFE}\0tail", 15);
  // The three contents include an embedded zero byte, an empty file and 200,000 bytes, so a read
  // that stopped at a zero, refused empty files or filled only one small buffer would fail.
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
  // A folder is reported with the reading prefix and EISDIR, while a missing file gets the opening
  // prefix. Both prefixes are part of what is compared.
  EXPECT_EQ(folder_read.error(),
            "failed to read file as text at path: " + folder + " with error: Is a directory (os error 21)");
}

TEST(FsOperationsTest, WriteReplacesTheWholeFile) {
  const TempFolder root;
  const std::string file = root.write("config.json", "{\n  \"theme\": \"light\",\n  \"padding\": true\n}");
  // The new text is shorter than the old one, so writing over the start without dropping the rest
  // would leave a visible tail.
  ASSERT_TRUE(write_file_bytes(file, bytes_of("{}")).has_value());
  EXPECT_EQ(testing::read_all(file), "{}");

  // An empty span is a valid write that leaves an empty file, not a request to do nothing.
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
  // The failed write must not have created the missing parent as a side effect.
  EXPECT_FALSE(std::filesystem::exists(root / "missing"));

  const std::string folder = root.make_folder("folder");
  const auto onto_folder = write_file_bytes(folder, bytes_of("x"));
  ASSERT_FALSE(onto_folder.has_value());
  // Unlike a read, a write onto a folder already fails with the opening prefix.
  EXPECT_EQ(onto_folder.error(), "failed to open file at path: " + folder + " with error: Is a directory (os error 21)");
}

TEST(FsOperationsTest, OnlyRegularFilesAreReadOrReplaced) {
  const TempFolder root;
  const std::string pipe = root / "pipe";
  // Mode 0600 lets the owner open the pipe, so the refusal must be about the kind of file and not
  // its permissions.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // A pipe without a writer would keep a read waiting for ever.
  const auto pipe_read = read_file_bytes(pipe);
  ASSERT_FALSE(pipe_read.has_value());
  EXPECT_EQ(pipe_read.error(), "failed to open file at path: " + pipe + " with error: not a regular file");
  const auto pipe_write = write_file_bytes(pipe, bytes_of("x"));
  ASSERT_FALSE(pipe_write.has_value());
  EXPECT_EQ(pipe_write.error(), "failed to open file at path: " + pipe + " with error: not a regular file");

  // This device can be opened but fails every write with "no space left". Expecting "not a regular
  // file" shows that the target is turned away before a byte is written. It does not exist on
  // every system, hence the guard.
  if (std::filesystem::exists("/dev/full")) {
    const auto device = write_file_bytes("/dev/full", bytes_of("x"));
    ASSERT_FALSE(device.has_value());
    EXPECT_EQ(device.error(), "failed to open file at path: /dev/full with error: not a regular file");
  }
}

TEST(FsOperationsTest, TextReadsStopAtTheSizeLimit) {
  const TempFolder root;
  const std::string file = root / "huge.csv";
  // The limit is inclusive: exactly max_text_file_bytes is read in full, and one byte more is
  // refused with no partial result.
  for (const std::size_t size : {max_text_file_bytes, max_text_file_bytes + 1}) {
    {
      // Creates the file or empties the one from the previous round. The inner block closes the
      // stream before the file is resized by name.
      std::ofstream create(file, std::ios::binary | std::ios::trunc);
    }
    // Sparse: no real disk space is spent on it.
    std::filesystem::resize_file(file, size);
    const auto read = read_file_bytes(file);
    if (size <= max_text_file_bytes) {
      ASSERT_TRUE(read.has_value()) << read.error();
      EXPECT_EQ(read->size(), size);
    } else {
      ASSERT_FALSE(read.has_value());
      EXPECT_EQ(read.error(),
                "failed to read file as text at path: " + file + " with error: the file is larger than 32 MiB");
    }
  }
}

TEST(FsOperationsTest, WrittenFilesAndNewFoldersArePrivateWhateverWasThereBefore) {
  const TempFolder root;
  // A file left by an older version, shared or with special bits, or one the creation mask
  // would leave open: each comes out readable and writable by its owner alone.
  struct Case {
    const char* name;
    std::optional<mode_t> existing;  // none: the file is new
    mode_t mask;
  };
  // Mask 0277 would also take the owner's write bit from a new file: 0600 without 0277 leaves
  // 0400. Reaching 0600 therefore takes more than passing that mode at creation. An old file with
  // mode 0400 cannot be opened for writing by an ordinary owner, so its contents have to be
  // replaced without writing into it.
  for (const Case& c : {Case{"new.json", std::nullopt, 022}, Case{"new-masked.json", std::nullopt, 0277},
                        Case{"shared.json", 0644, 022}, Case{"group.csv", 0640, 022},
                        Case{"special.json", 06777, 022}, Case{"sticky.json", 01600, 077},
                        Case{"locked.json", 0400, 022}}) {
    const std::string file = root / c.name;
    if (c.existing) {
      root.write(c.name, "old");
      // The mode is set with chmod because one given at creation would be cut by the umask. The
      // check after it makes sure the special bits were really kept, without which the case would
      // prove nothing.
      ASSERT_EQ(::chmod(file.c_str(), *c.existing), 0) << c.name;
      ASSERT_EQ(mode_of(file), *c.existing) << c.name;
    }
    // Put back before the assertion that follows, since a failing ASSERT leaves the test and the
    // changed mask would then affect later tests.
    const mode_t previous_mask = ::umask(c.mask);
    const auto written = write_file_bytes(file, bytes_of("new"));
    ::umask(previous_mask);
    ASSERT_TRUE(written.has_value()) << c.name << ": " << written.error();
    EXPECT_EQ(mode_of(file), 0600u) << c.name;
    EXPECT_EQ(testing::read_all(file), "new") << c.name;
  }

  const mode_t previous_mask = ::umask(022);
  // With mask 022, a folder made with the usual 0777 would end up as 0755, so 0700 has to be
  // requested by make_directory itself.
  const std::string folder = root / "com.tarnwick.quillbox";
  ASSERT_TRUE(make_directory(folder).has_value());
  ::umask(previous_mask);
  EXPECT_EQ(mode_of(folder), 0700u);
}

TEST(FsOperationsTest, AWriteOrFolderCreationNeverGoesThroughAFinalLink) {
  const TempFolder root;
  const std::string docs = root.make_folder("Documents");
  const std::string other = root.write("Documents/other.json", "the user's own file");
  root.link("Documents/b.json", other);
  struct Case {
    const char* link;
    std::string target;
  };
  // Covers an absolute target, a relative one, a link to another link, and a link to nothing.
  // Following the last would create created.json, which is checked after the loop.
  for (const Case& c : {Case{"Documents/passwords.json", other}, Case{"Documents/relative.json", "other.json"},
                        Case{"Documents/chain.json", docs + "/b.json"},
                        Case{"Documents/dangling.json", docs + "/created.json"}}) {
    const std::string link = root.link(c.link, c.target);
    const auto written = write_file_bytes(link, bytes_of("[]"));
    ASSERT_FALSE(written.has_value()) << c.link;
    EXPECT_EQ(written.error(), "failed to open file at path: " + link +
                                   " with error: the path is a symbolic link, which is never written through");
    // Moving a finished file over the name would spare the target but destroy the link, so the
    // link has to survive as well.
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << c.link;
    // The name is already taken by the link itself, so the result is EEXIST even where the link
    // points to nothing.
    const auto made = make_directory(link);
    ASSERT_FALSE(made.has_value()) << c.link;
    EXPECT_EQ(made.error(), "failed to create directory at path: " + link + " with error: File exists (os error 17)");
  }
  EXPECT_EQ(testing::read_all(other), "the user's own file");
  EXPECT_FALSE(std::filesystem::exists(docs + "/created.json"));
  // A linked folder on the way is not a final link: the file in it is written as usual.
  root.link("linked-docs", docs);
  ASSERT_TRUE(write_file_bytes(root / "linked-docs/new.json", bytes_of("[]")).has_value());
  EXPECT_EQ(testing::read_all(docs + "/new.json"), "[]");
}

TEST(FsOperationsTest, AReaderNeverSeesAMixOfTwoWrites) {
  const TempFolder root;
  const std::string file = root.write("config.json", std::string(256 * 1024, 'a'));
  // The two contents differ in both letter and length, so a cut-short file and a mixture are each
  // recognisable. The file starts out equal to the first one, so reads made before any write count
  // as whole.
  const std::vector<std::uint8_t> contents[] = {std::vector<std::uint8_t>(256 * 1024, 'a'),
                                                std::vector<std::uint8_t>(128 * 1024, 'b')};
  std::atomic<bool> writing{true};
  std::thread writers[2];
  for (int w = 0; w < 2; ++w) {
    writers[w] = std::thread([&, w] {
      // The index (w + i) % 2 starts writer 0 with the first content and writer 1 with the second,
      // and each then alternates. Both contents thus keep competing over the 80 writes.
      for (int i = 0; i < 40; ++i) ASSERT_TRUE(write_file_bytes(file, contents[(w + i) % 2]).has_value());
    });
  }
  std::thread reader([&] {
    int torn = 0;
    while (writing) {
      const std::string seen = testing::read_all(file);
      const bool whole = seen == std::string(256 * 1024, 'a') || seen == std::string(128 * 1024, 'b');
      // Torn reads are counted and reported once after the loop, not as a separate failure for
      // each.
      if (!whole) ++torn;
    }
    EXPECT_EQ(torn, 0) << "reads that saw a cut-short or mixed file";
  });
  // The writers are joined before the flag is cleared, so the reader keeps checking until the last
  // write is done.
  for (std::thread& writer : writers) writer.join();
  writing = false;
  reader.join();
  // Nothing is left behind beside the file.
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(root.path())) ++entries;
  // Only config.json may remain; a temporary file forgotten by one of the writes would raise the
  // count.
  EXPECT_EQ(entries, 1u);
}

TEST(FsOperationsTest, TheCheckedObjectIsTheOneTouchedEvenWhenItsNameIsSwapped) {
  const TempFolder root;
  const std::string outside = root.write("outside/secret.txt", "secret");
  const std::string data = root.make_folder("data");
  const std::string file = root.write("data/config.json", "{}");

  // The final name becomes a link after the check: neither a read nor a write follows it.
  const core::ResolvedPath checked_file = resolved(file);
  std::filesystem::remove(file);
  std::filesystem::create_symlink(outside, file);
  EXPECT_FALSE(services::read_file_bytes(checked_file, file).has_value());
  EXPECT_FALSE(replace_file_bytes(checked_file, file, bytes_of("{\"theme\":\"dark\"}")).has_value());
  EXPECT_EQ(testing::read_all(outside), "secret");

  // The folder is swapped for a link elsewhere after the check: the write lands in the folder
  // that was checked, which has only moved.
  const std::string folder_file = data + "/sub/new.json";
  root.make_folder("data/sub");
  const core::ResolvedPath checked_folder = resolved(folder_file);
  std::filesystem::rename(data + "/sub", data + "/moved");
  // By name, data/sub/new.json now leads to outside/new.json. Only a hold on the folder itself,
  // taken when the path was resolved, can still reach data/moved.
  std::filesystem::create_symlink(root / "outside", data + "/sub");
  ASSERT_TRUE(replace_file_bytes(checked_folder, folder_file, bytes_of("x")).has_value());
  EXPECT_FALSE(std::filesystem::exists(root / "outside/new.json"));
  EXPECT_EQ(testing::read_all(data + "/moved/new.json"), "x");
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
  // A link counts as existing only if its target does, so "alias" is true and "dangling" is false.
  // A path below a regular file is plainly false, not an error.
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
  EXPECT_EQ(status.st_mode & 07777, 0700u);

  // Creating a folder that is already there is an error, so a caller that only wants it to exist
  // has to deal with this outcome.
  const auto again = make_directory(folder);
  ASSERT_FALSE(again.has_value());
  EXPECT_EQ(again.error(), "failed to create directory at path: " + folder + " with error: File exists (os error 17)");

  const std::string file = root.write("file", "x");
  const auto over_file = make_directory(file);
  ASSERT_FALSE(over_file.has_value());
  EXPECT_EQ(over_file.error(), "failed to create directory at path: " + file + " with error: File exists (os error 17)");

  // Parents are not created on the way: the call fails with ENOENT and leaves "missing" absent.
  const std::string nested = root / "missing/child";
  const auto without_parent = make_directory(nested);
  ASSERT_FALSE(without_parent.has_value());
  EXPECT_EQ(without_parent.error(),
            "failed to create directory at path: " + nested + " with error: No such file or directory (os error 2)");
  EXPECT_FALSE(std::filesystem::exists(root / "missing"));
}

}  // namespace
}  // namespace quillbox::services
