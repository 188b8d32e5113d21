/*
 * Hashes a path key to one slot of the built-in table and unpacks that slot's Brotli bytes into a
 * new vector, leaving the table untouched.
 */
#include "core/page_files.hpp"

#include <brotli/decode.h>

#include "core/page_key_hash.hpp"

namespace quillbox::core {

std::optional<std::vector<std::uint8_t>> PageFiles::lookup(std::string_view key) const {
  if (m_table.slots.empty()) return std::nullopt;
  // The mask stands in for a modulo, which holds only for a power-of-two slot count: with 8 slots,
  // a hash ending in binary 1101 gives slot 5.
  const auto index = page_key_hash(key, m_table.seed) & (m_table.slots.size() - 1);
  const PageFileSlot& slot = m_table.slots[index];
  // An unknown key also lands on some slot, so the stored key decides.
  if (slot.key.empty() || slot.key != key) return std::nullopt;
  return brotli_decompress(slot.compressed);
}

std::optional<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> compressed) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (state == nullptr) return std::nullopt;
  std::vector<std::uint8_t> output;
  std::uint8_t chunk[64 * 1024];
  std::size_t available_in = compressed.size();
  const std::uint8_t* next_in = compressed.data();
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    std::size_t available_out = sizeof chunk;
    std::uint8_t* next_out = chunk;
    result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out, &next_out, nullptr);
    // The decoder moved `next_out` past what it wrote, so only this round's bytes are appended.
    output.insert(output.end(), chunk, next_out);
  }
  BrotliDecoderDestroyInstance(state);
  // Truncated data asks for more input that will never come: as undecodable as garbage.
  if (result != BROTLI_DECODER_RESULT_SUCCESS) return std::nullopt;
  return output;
}

}  // namespace quillbox::core
