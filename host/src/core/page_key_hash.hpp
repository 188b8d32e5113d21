#pragma once
// The hash behind the page-file table. The build-time generator searches a seed under which every
// path key lands in its own slot, so a lookup is one hash and one comparison.

#include <cstdint>
#include <string_view>

namespace quillbox::core {

// FNV-1a over the key, started from a seed-dependent basis and finished with a 64-bit mixer so
// that different seeds spread the keys independently.
constexpr std::uint64_t page_key_hash(std::string_view key, std::uint64_t seed) {
  std::uint64_t hash = 0xcbf29ce484222325ULL ^ (seed * 0x9e3779b97f4a7c15ULL);
  for (const char c : key) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdULL;
  hash ^= hash >> 33;
  hash *= 0xc4ceb93fe53e94ebULL;
  hash ^= hash >> 33;
  return hash;
}

}  // namespace quillbox::core
