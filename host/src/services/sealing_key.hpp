#pragma once
// The key that seals the account list, derived from the master password with Argon2id and used
// with XChaCha20-Poly1305. It lives only in memory libsodium guards (locked against swapping,
// fenced by inaccessible pages, read-only once written) and is wiped when the key goes.

#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "core/sealed_format.hpp"

namespace quillbox::services {

enum class SealingFailure {
  out_of_memory,  // Argon2id could not have the memory the parameters ask for
  not_opened,     // the key does not open the list: another master password, or changed bytes
};

// True once libsodium is ready for use in this process; false when it could not start.
bool sodium_ready();

// Parameters for a newly sealed list: a new random salt and the minimum costs of the format.
core::KdfParameters fresh_kdf_parameters();

class SealingKey {
 public:
  // Argon2id over the password's bytes with `kdf`. Slow by design: call it off the main thread.
  static std::expected<std::unique_ptr<const SealingKey>, SealingFailure> derive(std::string_view password,
                                                                                 const core::KdfParameters& kdf);
  ~SealingKey();
  SealingKey(const SealingKey&) = delete;
  SealingKey& operator=(const SealingKey&) = delete;

  // A new random nonce every time; the key's own parameters go along so the list opens again.
  core::SealedList seal(std::string_view plaintext) const;
  // Only the key's own list opens: a list with other parameters fails as not opened.
  std::expected<std::string, SealingFailure> open(const core::SealedList& sealed) const;
  const core::KdfParameters& kdf() const { return m_kdf; }

 private:
  SealingKey(unsigned char* bytes, const core::KdfParameters& kdf) : m_bytes(bytes), m_kdf(kdf) {}

  unsigned char* m_bytes;  // from sodium_malloc
  core::KdfParameters m_kdf;
};

}  // namespace quillbox::services
