#include "core/breach_list.hpp"

#include <algorithm>
#include <array>
#include <optional>

namespace quillbox::core {
namespace {

constexpr std::size_t hash_digits = 40;
// The longest line the form allows: a hash, a colon, a count of up to 20 digits and CR LF.
constexpr std::size_t longest_line = hash_digits + 1 + 20 + 2;
// Below this many bytes between the bounds, the rest is read through in one go.
constexpr std::uint64_t scan_window = 4 * 1024;

using Digest = std::array<char, hash_digits>;

bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

char upper(char c) { return c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c; }

Digest digest_of(std::string_view hex) {
  Digest digest{};
  std::ranges::transform(hex.substr(0, hash_digits), digest.begin(), upper);
  return digest;
}

struct Line {
  Digest digest;
  std::uint64_t count;
};

BreachListError not_a_list() { return {BreachListFault::not_a_list, {}}; }

// One line's text without its line end: `HASH:COUNT`.
std::expected<Line, BreachListError> parse_line(std::string_view text) {
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  if (text.size() < hash_digits + 2 || text[hash_digits] != ':' || !is_sha1_hex(text.substr(0, hash_digits))) {
    return std::unexpected(not_a_list());
  }
  const std::string_view digits = text.substr(hash_digits + 1);
  if (digits.size() > 19 || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) {
    return std::unexpected(not_a_list());
  }
  std::uint64_t count = 0;
  for (const char c : digits) count = count * 10 + static_cast<std::uint64_t>(c - '0');
  return Line{digest_of(text), count};
}

class Reader {
 public:
  explicit Reader(const ByteSource& source) : m_source(source), m_size(source.size()) {}

  std::uint64_t size() const { return m_size; }

  std::expected<std::string, BreachListError> read(std::uint64_t offset, std::uint64_t length) const {
    std::string bytes(static_cast<std::size_t>(std::min(length, m_size - std::min(offset, m_size))), '\0');
    std::size_t filled = 0;
    while (filled < bytes.size()) {
      auto count = m_source.read_at(offset + filled, std::span<char>(bytes).subspan(filled));
      if (!count) return std::unexpected(BreachListError{BreachListFault::unreadable, count.error()});
      if (*count == 0) break;
      filled += *count;
    }
    bytes.resize(filled);
    return bytes;
  }

  // The offset at which the first line starting at or after `offset` begins: `offset` itself when
  // a line ends right before it, else just past the next line end. The end of the file when there
  // is none.
  std::expected<std::uint64_t, BreachListError> line_start_from(std::uint64_t offset) const {
    if (offset == 0) return 0;
    auto bytes = read(offset - 1, longest_line + 1);
    if (!bytes) return std::unexpected(bytes.error());
    const auto end = bytes->find('\n');
    if (end != std::string::npos) return offset + end;
    // No line end where a line of the form must have one: unless the file ends first, not a list.
    if (offset - 1 + bytes->size() < m_size) return std::unexpected(not_a_list());
    return m_size;
  }

  // The line starting at `start`, or nothing for a last line cut short (no line end, not whole).
  std::expected<std::optional<Line>, BreachListError> line_at(std::uint64_t start) const {
    auto bytes = read(start, longest_line);
    if (!bytes) return std::unexpected(bytes.error());
    const auto end = bytes->find('\n');
    if (end == std::string::npos) return last_line(*bytes, start);
    auto line = parse_line(std::string_view(*bytes).substr(0, end));
    if (!line) return std::unexpected(line.error());
    return *line;
  }

 private:
  std::expected<std::optional<Line>, BreachListError> last_line(std::string_view bytes, std::uint64_t start) const {
    if (start + bytes.size() < m_size) return std::unexpected(not_a_list());
    auto line = parse_line(bytes);
    if (line) return *line;
    return std::nullopt;
  }

  const ByteSource& m_source;
  std::uint64_t m_size;
};

// Reads the lines starting in [from, to) through, all of them, so that a line out of form or out of
// order there is noticed even past the one wanted.
std::expected<std::uint64_t, BreachListError> scan(const Reader& reader, std::uint64_t from, std::uint64_t to,
                                                   const Digest& wanted) {
  auto first = reader.line_start_from(from);
  if (!first) return std::unexpected(first.error());
  auto bytes = reader.read(*first, to - std::min(to, *first) + longest_line);
  if (!bytes) return std::unexpected(bytes.error());
  std::string_view rest = *bytes;
  std::optional<Digest> previous;
  std::uint64_t count = 0;
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    std::optional<Line> line;
    if (end == std::string_view::npos) {
      // The read stops a little past `to`: a line it cuts is whole in the file, past what matters.
      const bool at_file_end = *first + bytes->size() >= reader.size();
      if (!at_file_end) break;
      if (auto last = parse_line(rest)) line = *last;
      if (!line) break;
      rest = {};
    } else {
      auto parsed = parse_line(rest.substr(0, end));
      if (!parsed) return std::unexpected(parsed.error());
      line = *parsed;
      rest.remove_prefix(end + 1);
    }
    if (previous && line->digest < *previous) return std::unexpected(not_a_list());
    previous = line->digest;
    if (line->digest == wanted) count = line->count;
  }
  return count;
}

std::expected<std::uint64_t, BreachListError> count_of(const Reader& reader, const Digest& wanted) {
  // The line of `wanted`, if any, starts in [low, high].
  std::uint64_t low = 0;
  std::uint64_t high = reader.size();
  while (high - low > scan_window) {
    const std::uint64_t middle = low + (high - low) / 2;
    auto start = reader.line_start_from(middle);
    if (!start) return std::unexpected(start.error());
    if (*start >= high) {
      high = middle;
      continue;
    }
    auto line = reader.line_at(*start);
    if (!line) return std::unexpected(line.error());
    if (!*line || wanted < (*line)->digest) {
      high = middle;
    } else if ((*line)->digest == wanted) {
      return (*line)->count;
    } else {
      low = *start + 1;
    }
  }
  return scan(reader, low, high, wanted);
}

}  // namespace

bool is_sha1_hex(std::string_view text) {
  return text.size() == hash_digits && std::ranges::all_of(text, is_hex_digit);
}

std::expected<std::vector<std::uint64_t>, BreachListError> breach_counts(const ByteSource& list,
                                                                        std::span<const std::string> hashes) {
  const Reader reader(list);
  std::vector<std::uint64_t> counts;
  counts.reserve(hashes.size());
  // The first line tells a file of another kind at once, whatever the hashes asked for.
  // A file that holds only a line cut short is no list either.
  if (reader.size() > 0) {
    auto first = reader.line_at(0);
    if (!first) return std::unexpected(first.error());
    if (!*first) return std::unexpected(not_a_list());
  }
  for (const std::string& hash : hashes) {
    auto count = count_of(reader, digest_of(hash));
    if (!count) return std::unexpected(count.error());
    counts.push_back(*count);
  }
  return counts;
}

}  // namespace quillbox::core
