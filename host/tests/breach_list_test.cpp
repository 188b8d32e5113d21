#include "core/breach_list.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quillbox::core {
namespace {

// A list held in memory, which keeps how much any one read asked for and how much was read.
class MemoryList final : public ByteSource {
 public:
  explicit MemoryList(std::string bytes) : m_bytes(std::move(bytes)) {}

  std::uint64_t size() const override { return m_bytes.size(); }

  std::expected<std::size_t, std::string> read_at(std::uint64_t offset, std::span<char> into) const override {
    if (m_failing) return std::unexpected(std::string("Input/output error (os error 5)"));
    m_largest_read = std::max(m_largest_read, into.size());
    if (offset >= m_bytes.size()) return 0;
    const std::size_t count = std::min<std::size_t>(into.size(), m_bytes.size() - offset);
    std::copy_n(m_bytes.data() + offset, count, into.data());
    m_bytes_read += count;
    return count;
  }

  void fail_reads() { m_failing = true; }
  std::size_t largest_read() const { return m_largest_read; }
  std::uint64_t bytes_read() const { return m_bytes_read; }

 private:
  std::string m_bytes;
  bool m_failing = false;
  mutable std::size_t m_largest_read = 0;
  mutable std::uint64_t m_bytes_read = 0;
};

constexpr std::uint64_t line_count = 300'000;
// Hashes spread over the whole range, with room for an absent one between any two neighbours.
constexpr std::uint64_t stride = UINT64_MAX / (line_count + 1);

// The hash of line `n`, or `shift` past it, as 40 upper-case hexadecimal digits.
std::string hash_at(std::uint64_t n, std::uint64_t shift = 0) {
  char text[41];
  std::snprintf(text, sizeof text, "%016llX%024llX", static_cast<unsigned long long>((n + 1) * stride + shift),
                static_cast<unsigned long long>(n * 7919));
  return text;
}

std::uint64_t count_at(std::uint64_t n) { return n % 5000 + 1; }

std::string generated_list(std::string_view line_end) {
  std::string list;
  list.reserve(line_count * 50);
  for (std::uint64_t n = 0; n < line_count; ++n) {
    list += hash_at(n) + ":" + std::to_string(count_at(n));
    list += line_end;
  }
  return list;
}

std::string lower(std::string text) {
  std::ranges::transform(text, text.begin(), [](char c) { return c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c; });
  return text;
}

std::vector<std::uint64_t> counts_in(const ByteSource& list, const std::vector<std::string>& hashes) {
  auto counts = breach_counts(list, hashes);
  EXPECT_TRUE(counts.has_value());
  return counts.value_or(std::vector<std::uint64_t>{});
}

BreachListFault fault_of(const std::string& list_text) {
  const MemoryList list(list_text);
  auto counts = breach_counts(list, std::vector<std::string>{hash_at(0), hash_at(1, 1)});
  EXPECT_FALSE(counts.has_value()) << list_text.substr(0, 80);
  return counts ? BreachListFault::unreadable : counts.error().fault;
}

TEST(BreachListTest, FindsEveryKindOfLineInAGeneratedListWithEitherLineEnd) {
  const std::uint64_t last = line_count - 1;
  // Hash asked for, and the count expected (0: absent).
  const std::vector<std::pair<std::string, std::uint64_t>> cases = {
      {hash_at(0), count_at(0)},                          // the first line
      {hash_at(last), count_at(last)},                    // the last line
      {hash_at(1), count_at(1)},                          // the second line
      {hash_at(last - 1), count_at(last - 1)},            // the one before the last
      {hash_at(line_count / 2), count_at(line_count / 2)},
      {hash_at(123'457), count_at(123'457)},
      {hash_at(123'457, 1), 0},                           // between two present hashes
      {hash_at(0, UINT64_MAX - stride), 0},               // before the first
      {std::string(40, 'F'), 0},                          // after the last
      {std::string(40, '0'), 0},
      {lower(hash_at(4242)), count_at(4242)},             // asked in lower case
  };
  std::vector<std::string> hashes;
  std::vector<std::uint64_t> expected;
  for (const auto& [hash, count] : cases) {
    hashes.push_back(hash);
    expected.push_back(count);
  }
  for (const std::string_view line_end : {"\n", "\r\n"}) {
    const MemoryList list(generated_list(line_end));
    EXPECT_EQ(counts_in(list, hashes), expected) << (line_end.size() == 2 ? "CR LF" : "LF");
  }
}

TEST(BreachListTest, EveryLineOfASmallListIsFoundAndNothingBetween) {
  // Short lists take the read-through path alone; a few thousand lines take both.
  for (const std::uint64_t lines : {1, 2, 3, 300, 3000}) {
    std::string text;
    std::vector<std::string> hashes;
    std::vector<std::uint64_t> expected;
    for (std::uint64_t n = 0; n < lines; ++n) {
      text += hash_at(n) + ":" + std::to_string(count_at(n)) + "\r\n";
      hashes.push_back(hash_at(n));
      expected.push_back(count_at(n));
      hashes.push_back(hash_at(n, 1));
      expected.push_back(0);
    }
    const MemoryList list(text);
    EXPECT_EQ(counts_in(list, hashes), expected) << lines << " lines";
  }
}

TEST(BreachListTest, ALastLineCutShortIsLeftOutAndTheRestStillFound) {
  const std::string whole = generated_list("\r\n");
  const std::string last = hash_at(line_count - 1);
  const std::uint64_t before_last = line_count - 2;
  const std::size_t last_start = whole.rfind(last);
  // Where the download stopped in the last line: inside the hash, after the colon, before the LF.
  for (const std::size_t kept : {std::size_t{0}, std::size_t{17}, std::size_t{40}, std::size_t{41}}) {
    const MemoryList list(whole.substr(0, last_start + kept));
    EXPECT_EQ(counts_in(list, {last, hash_at(before_last), hash_at(0)}),
              (std::vector<std::uint64_t>{0, count_at(before_last), count_at(0)}))
        << kept << " characters of the last line kept";
  }
  // A last line that is whole but has no line end counts, with CR or without.
  for (const std::string_view end : {"", "\r"}) {
    const MemoryList list(whole.substr(0, whole.size() - 2) + std::string(end));
    EXPECT_EQ(counts_in(list, {last}), std::vector<std::uint64_t>{count_at(line_count - 1)});
  }
}

TEST(BreachListTest, AFileOfAnotherKindIsRefusedNotAnsweredWrongly) {
  const std::string list = generated_list("\n");
  std::string damaged_middle = list;
  // Where the first step of every search reads, and farther than one line on.
  damaged_middle.replace(list.size() / 2 - 10, 200, std::string(200, 'x'));
  std::string unsorted = "";
  for (const std::uint64_t n : {0, 2, 1, 3}) unsorted += hash_at(n) + ":1\n";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a CSV export", "name,url,username,password\nMail,https://mail.example,me,secret\n"},
      {"bytes without line ends", std::string(200'000, '\x7f')},
      {"a hash without its count", hash_at(0) + "\n" + hash_at(1) + ":3\n"},
      {"a count that is not a number", hash_at(0) + ":many\n"},
      {"a count too long for any list", hash_at(0) + ":" + std::string(25, '9') + "\n"},
      {"a hash of 39 digits", hash_at(0).substr(1) + ":4\n"},
      {"a hash that is not hexadecimal", "G" + hash_at(0).substr(1) + ":4\n"},
      {"the NTLM form, 32 digits", std::string(32, 'A') + ":4\n" + std::string(32, 'B') + ":4\n"},
      {"only a line cut short", hash_at(0).substr(0, 20)},
      {"lines out of order", unsorted},
      {"a line destroyed in the middle of a long list", damaged_middle},
  };
  for (const auto& [what, text] : cases) {
    EXPECT_EQ(fault_of(text), BreachListFault::not_a_list) << what;
  }
}

TEST(BreachListTest, AnEmptyFileIsAListWithoutEntries) {
  const MemoryList list("");
  EXPECT_EQ(counts_in(list, {hash_at(0)}), std::vector<std::uint64_t>{0});
}

TEST(BreachListTest, AFailedReadGivesTheSystemsReason) {
  MemoryList list(generated_list("\n"));
  list.fail_reads();
  auto counts = breach_counts(list, std::vector<std::string>{hash_at(0)});
  ASSERT_FALSE(counts.has_value());
  EXPECT_EQ(counts.error().fault, BreachListFault::unreadable);
  EXPECT_EQ(counts.error().reason, "Input/output error (os error 5)");
}

// The list is never loaded: each read is short, and a lookup reads a sliver of the file.
TEST(BreachListTest, LookupsReadBoundedStretchesOnly) {
  const MemoryList list(generated_list("\r\n"));
  std::vector<std::string> hashes;
  for (std::uint64_t n = 0; n < 1000; ++n) hashes.push_back(hash_at(n * 271, n % 2));
  ASSERT_TRUE(breach_counts(list, hashes).has_value());
  EXPECT_LE(list.largest_read(), 17u * 1024u);
  // About 40 KB a lookup: a few dozen short reads and one read-through, against a 15 MB file.
  EXPECT_LT(list.bytes_read() / hashes.size(), 64u * 1024u);
  EXPECT_GT(list.size(), 10u * 1024u * 1024u);
}

TEST(BreachListTest, ASha1HashIsFortyHexadecimalDigitsInEitherCase) {
  EXPECT_TRUE(is_sha1_hex(hash_at(7)));
  EXPECT_TRUE(is_sha1_hex(lower(hash_at(7))));
  EXPECT_FALSE(is_sha1_hex(hash_at(7).substr(1)));
  EXPECT_FALSE(is_sha1_hex(hash_at(7) + "0"));
  EXPECT_FALSE(is_sha1_hex("G" + hash_at(7).substr(1)));
  EXPECT_FALSE(is_sha1_hex(""));
}

}  // namespace
}  // namespace quillbox::core
