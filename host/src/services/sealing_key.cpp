/*
 * Derives a key from a password with Argon2id and uses it to seal and open text with
 * XChaCha20-Poly1305. The flow starts in derive, which writes the key into guarded memory and
 * returns a SealingKey that owns it and keeps the parameters it came from. seal copies those
 * parameters into its result, so the same password can later derive the same key, and open
 * compares them before it decrypts. sodium_ready must have returned true before the rest is used.
 */
#include "services/sealing_key.hpp"

#include <sodium.h>

#include <algorithm>

namespace quillbox::services {

// libsodium gets the salt and nonce as bare pointers with no length, so a size that drifted from
// the library's would be read or written out of bounds. These checks stop the build instead.
static_assert(core::sealed_salt_bytes == crypto_pwhash_SALTBYTES);
static_assert(core::sealed_nonce_bytes == crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
static_assert(core::sealed_tag_bytes == crypto_aead_xchacha20poly1305_ietf_ABYTES);
static_assert(core::sealed_min_opslimit >= crypto_pwhash_OPSLIMIT_MIN);
static_assert(core::sealed_max_opslimit <= crypto_pwhash_OPSLIMIT_MAX);
static_assert(core::sealed_min_memlimit >= crypto_pwhash_MEMLIMIT_MIN);

namespace {

constexpr std::size_t key_bytes = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;

const unsigned char* bytes_of(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

}  // namespace

bool sodium_ready() {
  // sodium_init returns 1 when the library was already set up, so only a negative result is a
  // failure. The static runs it once, even with several threads calling, and later calls get the
  // stored answer.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

core::KdfParameters fresh_kdf_parameters() {
  core::KdfParameters kdf;
  randombytes_buf(kdf.salt.data(), kdf.salt.size());
  return kdf;
}

std::expected<std::unique_ptr<const SealingKey>, SealingFailure> SealingKey::derive(std::string_view password,
                                                                                    const core::KdfParameters& kdf) {
  auto* bytes = static_cast<unsigned char*>(sodium_malloc(key_bytes));
  if (bytes == nullptr) return std::unexpected(SealingFailure::out_of_memory);
  // sodium_malloc has locked the pages (as far as RLIMIT_MEMLOCK lets it) and fenced them with
  // inaccessible guard pages; Argon2id writes the key straight into them.
  if (crypto_pwhash(bytes, key_bytes, password.data(), password.size(), kdf.salt.data(), kdf.opslimit,
                    static_cast<std::size_t>(kdf.memlimit), crypto_pwhash_ALG_ARGON2ID13) != 0) {
    // No SealingKey owns the region yet, so this path has to free it itself.
    sodium_free(bytes);
    return std::unexpected(SealingFailure::out_of_memory);
  }
  // From here a write through the pointer crashes. The destructor need not undo this, because
  // sodium_free makes the region writable again before zeroing it.
  sodium_mprotect_readonly(bytes);
  return std::unique_ptr<const SealingKey>(new SealingKey(bytes, kdf));
}

SealingKey::~SealingKey() {
  // sodium_free zeroes the region before it gives the pages back.
  sodium_free(m_bytes);
}

core::SealedList SealingKey::seal(std::string_view plaintext) const {
  core::SealedList sealed{.kdf = m_kdf, .nonce = {}, .ciphertext = {}};
  randombytes_buf(sealed.nonce.data(), sealed.nonce.size());
  // The 16-byte tag is stored after the encrypted bytes, so 10 bytes of plaintext give 26 of
  // ciphertext.
  sealed.ciphertext.resize(plaintext.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES);
  unsigned long long written = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(sealed.ciphertext.data(), &written, bytes_of(plaintext), plaintext.size(),
                                             nullptr, 0, nullptr, sealed.nonce.data(), m_bytes);
  sealed.ciphertext.resize(written);
  return sealed;
}

std::expected<std::string, SealingFailure> SealingKey::open(const core::SealedList& sealed) const {
  const bool same_parameters = sealed.kdf.opslimit == m_kdf.opslimit && sealed.kdf.memlimit == m_kdf.memlimit &&
                               std::ranges::equal(sealed.kdf.salt, m_kdf.salt);
  // The size check keeps the unsigned subtraction below from wrapping around. Exactly 16 bytes is
  // allowed and stands for an empty plaintext.
  if (!same_parameters || sealed.ciphertext.size() < crypto_aead_xchacha20poly1305_ietf_ABYTES) {
    return std::unexpected(SealingFailure::not_opened);
  }
  std::string plaintext(sealed.ciphertext.size() - crypto_aead_xchacha20poly1305_ietf_ABYTES, '\0');
  unsigned long long length = 0;
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(plaintext.data()), &length, nullptr,
                                                 sealed.ciphertext.data(), sealed.ciphertext.size(), nullptr, 0,
                                                 sealed.nonce.data(), m_bytes) != 0) {
    return std::unexpected(SealingFailure::not_opened);
  }
  plaintext.resize(length);
  return plaintext;
}

}  // namespace quillbox::services
