// The breach list's search on any bytes (a planted, damaged or foreign file), placed between
// generated lines so the search bisects through them: it never reads out of bounds or loops, and
// on a list that a plain line-by-line reading finds whole and in order, it answers exactly what
// that reading answers.

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/breach_list.hpp"
#include "fuzz_support.hpp"

namespace {

using namespace quillbox;

class MemoryList final : public core::ByteSource {
 public:
  explicit MemoryList(const std::string& bytes) : m_bytes(bytes) {}
  std::uint64_t size() const override { return m_bytes.size(); }
  std::expected<std::size_t, std::string> read_at(std::uint64_t offset, std::span<char> into) const override {
    if (offset >= m_bytes.size()) return 0;
    const std::size_t count = std::min<std::size_t>(into.size(), m_bytes.size() - offset);
    std::copy_n(m_bytes.data() + offset, count, into.data());
    return count;
  }

 private:
  const std::string& m_bytes;
};

std::string upper(std::string text) {
  std::ranges::transform(text, text.begin(), [](char c) { return c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c; });
  return text;
}

// `HASH:COUNT` without its line end, or nothing.
std::optional<std::pair<std::string, std::uint64_t>> plain_line(std::string line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() < 42 || line.size() > 60 || line[40] != ':' || !core::is_sha1_hex(line.substr(0, 40))) return {};
  const std::string digits = line.substr(41);
  if (!std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) return {};
  return std::pair{upper(line.substr(0, 40)), std::stoull(digits)};
}

// The list read line by line: the counts by hash, or nothing when it is not a whole list in order.
std::optional<std::map<std::string, std::uint64_t>> plain_reading(const std::string& text) {
  std::map<std::string, std::uint64_t> counts;
  std::string previous;
  std::size_t start = 0;
  while (start < text.size()) {
    const auto end = text.find('\n', start);
    if (end == std::string::npos) {
      // A last line without a line end: whole, or cut short; too long to be either, no list.
      const std::string last = text.substr(start);
      if (last.size() > 62) return {};
      if (auto line = plain_line(last); line && line->first > previous) counts.insert(*line);
      else if (line) return {};
      break;
    }
    auto line = plain_line(text.substr(start, end - start));
    if (!line || line->first <= previous) return {};
    previous = line->first;
    counts.insert(*line);
    start = end + 1;
  }
  if (!text.empty() && counts.empty()) return {};
  return counts;
}

std::string hash_of(unsigned prefix, unsigned n) {
  char text[41];
  std::snprintf(text, sizeof text, "%02X%038u", prefix, n);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = fuzz::text_of(data, size);
  // 120 lines below every hash starting "01", 120 above every hash starting "FE", the input between:
  // more than the search reads through at its end, so it bisects first.
  std::string list;
  for (unsigned n = 0; n < 120; ++n) list += hash_of(0x00, n) + ":" + std::to_string(n + 1) + "\n";
  list += input;
  if (!input.empty() && input.back() != '\n') list += "\n";
  for (unsigned n = 0; n < 120; ++n) list += hash_of(0xFF, n) + ":" + std::to_string(n + 1) + "\r\n";

  std::vector<std::string> hashes = {hash_of(0x00, 0), hash_of(0x00, 119), hash_of(0xFF, 0), hash_of(0xFF, 119),
                                     hash_of(0x80, 0), std::string(40, '0'), std::string(40, 'F')};
  for (std::size_t at = input.find(':'); at != std::string_view::npos && hashes.size() < 24; at = input.find(':', at + 1)) {
    if (at < 40 || !core::is_sha1_hex(input.substr(at - 40, 40))) continue;
    std::string hash(input.substr(at - 40, 40));
    hashes.push_back(hash);
    hash.back() = hash.back() == '0' ? '1' : '0';
    hashes.push_back(hash);
  }

  const MemoryList source(list);
  const auto counts = core::breach_counts(source, hashes);
  const auto plain = plain_reading(list);
  if (!plain) return 0;
  fuzz::require(counts.has_value(), "a whole list in order is never refused");
  for (std::size_t n = 0; n < hashes.size(); ++n) {
    const auto found = plain->find(upper(hashes[n]));
    fuzz::require((*counts)[n] == (found == plain->end() ? 0 : found->second), "the search answers as the plain reading does");
  }
  return 0;
}
