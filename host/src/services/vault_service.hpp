#pragma once
// The sealed store (`hostBridge.vault`): seals the account list's mirror text under a key made from
// the master password, and opens it again. The key never leaves this process; the page only ever
// holds the master password while the user types it, and the sealed or opened text.
//
// Operations (arguments object → result):
//   create          {password, plaintext}              → the sealed text, under a new salt; now unlocked
//   unlock          {password, sealed}                 → the plaintext; now unlocked
//   seal            {plaintext}                        → the sealed text, under the held key
//   lock            {}                                 → null; the held key is wiped, and a copied
//                                                         password taken off the clipboard
//   change_password {password, new_password, sealed}   → the sealed text under the new password
// Rejection texts: services/vault_texts.hpp. Argon2id and the cipher run on worker threads.

#include <cstdint>
#include <functional>
#include <memory>

#include "core/service_registry.hpp"
#include "services/sealing_key.hpp"

namespace quillbox::services {

// The key of the unlocked list, between calls; used on the main thread only. Every lock starts a
// new generation, so a key that was still being made when the lock came is never held.
class MasterKeyHolder {
 public:
  const std::shared_ptr<const SealingKey>& key() const { return m_key; }
  std::uint64_t generation() const { return m_generation; }
  void hold(std::shared_ptr<const SealingKey> key) { m_key = std::move(key); }
  // The key is wiped as soon as no seal in flight still uses it.
  void forget() {
    m_key.reset();
    ++m_generation;
  }

 private:
  std::shared_ptr<const SealingKey> m_key;
  std::uint64_t m_generation = 0;
};

// `holder` must outlive the service, and every reply in flight. `clear_secret_text` takes a copied
// password off the clipboard if it is still there.
core::ServiceEntry make_vault_service(MasterKeyHolder& holder, std::function<void()> clear_secret_text);

}  // namespace quillbox::services
