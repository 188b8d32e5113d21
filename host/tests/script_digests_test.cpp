// The script digests the build keeps beside the page files.
#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "page_table.hpp"
#include "support/temp_dir.hpp"

namespace quillbox {
namespace {

namespace fs = std::filesystem;

// Computed here independently of the generator: SHA-256 of the text with CR LF as LF, Base64.
std::string expected_digest(std::string content) {
  // A carriage return is dropped only when a line feed follows: `x\ry\r\n` becomes `x\ry\n`, and
  // one at the very end of the text stays.
  std::string normalised;
  for (std::size_t i = 0; i < content.size(); ++i) {
    if (content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n') continue;
    normalised += content[i];
  }
  // Goes in as the size of the buffer and comes back as the number of bytes written, which is what
  // the Base64 call then encodes.
  gsize length = 32;
  guint8 digest[32];
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(checksum, reinterpret_cast<const guchar*>(normalised.data()), static_cast<gssize>(normalised.size()));
  g_checksum_get_digest(checksum, digest, &length);
  g_checksum_free(checksum);
  gchar* encoded = g_base64_encode(digest, length);
  std::string text = std::string("'sha256-") + encoded + "'";
  g_free(encoded);
  return text;
}

// Directory iteration has no fixed order, so the relative paths are sorted first and the digests
// computed afterwards. Sorting the digests themselves would lose the file name order the test
// checks.
std::vector<std::string> staged_script_digests(const fs::path& folder) {
  std::vector<std::string> keys;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().extension() == ".js") {
      keys.push_back(fs::relative(entry.path(), folder).generic_string());
    }
  }
  std::ranges::sort(keys);
  std::vector<std::string> digests;
  for (const auto& key : keys) digests.push_back(expected_digest(test::read_file(folder / key)));
  return digests;
}

TEST(ScriptDigests, OnePerStagedScriptInFileNameOrder) {
  const std::vector<std::string> generated_digests(generated::script_digests().begin(),
                                                   generated::script_digests().end());
  EXPECT_EQ(generated_digests, staged_script_digests(QUILLBOX_PAGE_DIR));
  // 8 characters for the opening quote and `sha256-`, 44 for 32 bytes in Base64, and 1 for the
  // closing quote make 53.
  for (const auto& digest : generated_digests) EXPECT_EQ(digest.size(), 53u) << digest;
}

TEST(ScriptDigests, TheGeneratorDigestsCrLfAsLfAndKeepsLoneCarriageReturns) {
  const test::TempDir page;
  // Written before a.js, so the order expected below cannot simply come from the order of
  // creation.
  page.write("b.js", "x\ry\r\n");
  page.write("a.js", "one\r\ntwo\r\n");
  page.write("index.html", "<html>\r\n</html>");
  const test::TempDir out;
  // The single quotes keep a path with spaces together as one shell argument.
  const std::string command = std::string("'") + QUILLBOX_PAGE_TABLE_GENERATOR + "' '" + page.path().string() + "' '" +
                              out.path().string() + "' '" + QUILLBOX_WINDOW_ICON + "' '" +
                              QUILLBOX_PERMISSION_FILE + "'";
  // Nothing below makes sense without the generated source, so a failed run ends the test here.
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string source = test::read_file(out.path() / "page_table.cpp");
  const std::string first = expected_digest("one\ntwo\n");
  const std::string second = expected_digest("x\ry\n");
  const auto first_at = source.find(first);
  const auto second_at = source.find(second);
  ASSERT_NE(first_at, std::string::npos);
  ASSERT_NE(second_at, std::string::npos);
  EXPECT_LT(first_at, second_at);  // a.js before b.js
  EXPECT_EQ(source.find(expected_digest("<html>\n</html>")), std::string::npos);  // only scripts
}

}  // namespace
}  // namespace quillbox
