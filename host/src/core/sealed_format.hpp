#pragma once
// The sealed list's stored form: one JSON object that stands in for the account list in local
// storage and in the mirror file while a master password protects it. Reading and writing it is
// kept apart from the cryptography, so every malformed input is tested without a key.
//
// { "format": "quillbox-sealed", "version": 1,
//   "kdf": { "algorithm": "argon2id", "opslimit": 3, "memlimit": 67108864, "salt": "<Base64>" },
//   "cipher": "xchacha20poly1305-ietf", "nonce": "<Base64>", "ciphertext": "<Base64>" }

#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace quillbox::core {

inline constexpr std::size_t sealed_salt_bytes = 16;
inline constexpr std::size_t sealed_nonce_bytes = 24;
// The cipher's authentication tag: a ciphertext shorter than this cannot be genuine.
inline constexpr std::size_t sealed_tag_bytes = 16;

// Argon2id's cost. The lower bounds are what every sealed list must at least cost an attacker; the
// upper bounds keep a planted file from making an unlock take minutes or exhaust memory.
inline constexpr std::uint64_t sealed_min_opslimit = 3;
inline constexpr std::uint64_t sealed_max_opslimit = 32;
inline constexpr std::uint64_t sealed_min_memlimit = 64ULL * 1024 * 1024;
inline constexpr std::uint64_t sealed_max_memlimit = 1024ULL * 1024 * 1024;

struct KdfParameters {
  std::uint64_t opslimit = sealed_min_opslimit;
  std::uint64_t memlimit = sealed_min_memlimit;
  std::array<std::uint8_t, sealed_salt_bytes> salt{};
};

struct SealedList {
  KdfParameters kdf;
  std::array<std::uint8_t, sealed_nonce_bytes> nonce{};
  std::vector<std::uint8_t> ciphertext;
};

enum class SealedFault {
  damaged,          // not JSON, not the sealed format, or a field missing, mistyped or out of range
  unknown_version,  // the sealed format, but a version this build cannot open
};

struct SealedFormatError {
  SealedFault fault;
  std::string detail;  // which field, and why; never any of the field's content
};

std::expected<SealedList, SealedFormatError> parse_sealed_list(std::string_view text);

// The object with its keys in the order above, two spaces of indentation per level.
std::string print_sealed_list(const SealedList& sealed);

}  // namespace quillbox::core
