#pragma once
// Small page-file tables built in the test, laid out the way the generator lays out the real one.

#include <brotli/encode.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/page_files.hpp"
#include "core/page_key_hash.hpp"

namespace quillbox::test {

inline std::vector<std::uint8_t> compress(std::string_view text) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()) + 64);
  std::size_t size = out.size();
  BrotliEncoderCompress(5, 22, BROTLI_MODE_GENERIC, text.size(), reinterpret_cast<const std::uint8_t*>(text.data()),
                        &size, out.data());
  out.resize(size);
  return out;
}

// Owns the keys and bytes its table points to; `compressed` entries are stored as given.
class FixtureTable {
 public:
  explicit FixtureTable(std::vector<std::pair<std::string, std::vector<std::uint8_t>>> compressed)
      : m_files(std::move(compressed)) {
    std::size_t count = 1;
    while (count < m_files.size() * 2) count *= 2;
    for (m_seed = 1;; ++m_seed) {
      m_slots.assign(count, core::PageFileSlot{});
      bool distinct = true;
      for (const auto& [key, bytes] : m_files) {
        auto& slot = m_slots[core::page_key_hash(key, m_seed) & (count - 1)];
        if (!slot.key.empty()) {
          distinct = false;
          break;
        }
        slot = {key, bytes};
      }
      if (distinct) break;
    }
  }
  FixtureTable(const FixtureTable&) = delete;
  FixtureTable& operator=(const FixtureTable&) = delete;

  core::PageFiles files() const { return core::PageFiles({m_seed, m_slots}); }

 private:
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> m_files;
  std::vector<core::PageFileSlot> m_slots;
  std::uint64_t m_seed = 0;
};

}  // namespace quillbox::test
