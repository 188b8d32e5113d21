/*
 * Checks that the page files built into the program match the staged folder, and that lookups of
 * unknown or damaged entries find nothing. The first tests use the generated table; the others use
 * a hand-made table and an empty one.
 */
#include "core/page_files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "page_table.hpp"
#include "support/page_table_fixture.hpp"
#include "support/temp_dir.hpp"

namespace quillbox::core {
namespace {

namespace fs = std::filesystem;

std::string as_text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(PageFiles, EveryStagedFileIsFoundUnderItsKeyWithItsExactBytes) {
  const PageFiles files(generated::page_file_table());
  std::size_t staged = 0;
  for (const auto& entry : fs::recursive_directory_iterator(QUILLBOX_PAGE_DIR)) {
    if (!entry.is_regular_file()) continue;
    ++staged;
    // Keys start with "/" and use forward slashes, whatever separator the platform has.
    const std::string key = "/" + fs::relative(entry.path(), QUILLBOX_PAGE_DIR).generic_string();
    const auto bytes = files.lookup(key);
    ASSERT_TRUE(bytes) << key;
    EXPECT_EQ(as_text(*bytes), test::read_file(entry.path())) << key;
  }
  // Slots with an empty key hold no file and are skipped. Equal counts show that the table has no
  // entry beyond the staged files, which the loop above could not notice.
  std::size_t in_table = 0;
  for (const auto& slot : files.slots()) in_table += slot.key.empty() ? 0 : 1;
  EXPECT_EQ(in_table, staged);
  EXPECT_TRUE(files.lookup("/index.html"));
  EXPECT_TRUE(files.lookup("/main.js"));
}

TEST(PageFiles, KeysThatNameNoFileAreAbsent) {
  const PageFiles files(generated::page_file_table());
  for (const char* key : {"", "/", "index.html", "/index.htm", "/index.html/", "/INDEX.HTML", "/missing.js"}) {
    EXPECT_FALSE(files.lookup(key)) << key;
  }
}

TEST(PageFiles, DataThatDoesNotDecodeCountsAsAbsent) {
  auto truncated = test::compress(std::string(5000, 'a') + "tail");
  // Half of a compressed stream starts correctly but ends too early, unlike the garbage entry,
  // which is wrong from its first bytes.
  truncated.resize(truncated.size() / 2);
  const test::FixtureTable table({
      {"/good.js", test::compress("let ok = 1;")},
      {"/garbage.js", {0xff, 0xff, 0xff, 0xff, 0x00, 0x12}},
      {"/truncated.js", truncated},
      {"/empty.js", {}},
  });
  const PageFiles files = table.files();
  // Asserted rather than expected, because the next line dereferences the result.
  ASSERT_TRUE(files.lookup("/good.js"));
  EXPECT_EQ(as_text(*files.lookup("/good.js")), "let ok = 1;");
  for (const char* key : {"/garbage.js", "/truncated.js", "/empty.js"}) EXPECT_FALSE(files.lookup(key)) << key;
}

TEST(PageFiles, AnEmptyTableFindsNothing) {
  const PageFiles files(PageFileTable{});
  EXPECT_FALSE(files.lookup("/index.html"));
}

}  // namespace
}  // namespace quillbox::core
