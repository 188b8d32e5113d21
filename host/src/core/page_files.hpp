#pragma once
// The page files built into the program: Brotli-compressed bytes under their path keys ("/main.js"),
// in a perfect-hash table generated at build time.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace quillbox::core {

struct PageFileSlot {
  std::string_view key;  // empty for a slot that holds no file
  std::span<const std::uint8_t> compressed;
};

struct PageFileTable {
  std::uint64_t seed = 0;
  std::span<const PageFileSlot> slots;  // a power-of-two count
};

class PageFiles {
 public:
  explicit PageFiles(PageFileTable table = {}) : m_table(table) {}

  // The file's bytes, decompressed anew on every call; nothing for an unknown key or for data that
  // does not decode.
  std::optional<std::vector<std::uint8_t>> lookup(std::string_view key) const;

  std::span<const PageFileSlot> slots() const { return m_table.slots; }

 private:
  PageFileTable m_table;
};

std::optional<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> compressed);

}  // namespace quillbox::core
