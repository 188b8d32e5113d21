#pragma once
// The protected list, kept by the host: whether protection is on (vault.json exists), the key of
// the unlocked list, and every step that changes either. Each step is allowed only in its state
// (services/vault_phase.hpp); none takes a sealed text from outside, and only unlocking, turning
// on, changing and turning off take a master password, which the host's own dialogs type in.
//
// Steps run one after another, in the order asked for; the slow part (Argon2id, the file) runs on
// a worker thread, and the result comes back on the main loop. A lock drops the key at once: a
// step still running when it comes holds nothing afterwards. A step started from a dialog can be
// cancelled until it writes: then nothing it made is written or held.
//
// Every text that carried a secret (passwords, the opened list) is wiped once it is no longer
// needed; the opened list is kept only until the page has taken it (`hand_over`).

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/vault_costs.hpp"
#include "services/ordered_writes.hpp"
#include "services/sealing_key.hpp"
#include "services/vault_phase.hpp"

namespace quillbox::services {

enum class VaultRefusal {
  not_allowed,      // the step is not allowed in the current state
  waiting,          // wrong passwords in a row: the next try waits (`Vault::unlock_wait_left`)
  wrong_password,   // the master password does not open vault.json (or its bytes were changed)
  damaged,          // vault.json is not the sealed format
  unknown_version,  // vault.json is a later version of the format
  out_of_memory,    // Argon2id could not have its memory
  unavailable,      // libsodium could not start
  cancelled,        // the user cancelled before anything was written
  file_failed,      // vault.json could not be read, written or removed
};

struct VaultError {
  VaultRefusal refusal;
  std::string detail;  // which field or file, and why; never a secret
};

template <typename T>
using VaultResult = std::expected<T, VaultError>;

class Vault {
 public:
  // Protection is on when `file` exists. New keys cost what `costs` says.
  explicit Vault(std::string file, core::VaultCosts costs = {});
  ~Vault();
  Vault(const Vault&) = delete;
  Vault& operator=(const Vault&) = delete;

  VaultPhase phase() const { return m_phase; }
  std::chrono::milliseconds unlock_wait_left() const;

  // A sealed list found where the last release kept it (the page's local storage), with no
  // vault.json: protection is on from now, locked, and the first unlock opens this text and writes
  // it to vault.json. False, and nothing changes, unless `core::moves_into_vault` says so and no
  // protection is on.
  bool move_in(std::string sealed);
  // True while a moved-in list waits for its first unlock.
  bool moving_in() const { return m_arriving.has_value(); }

  // Each takes its secrets by value and wipes them. `done` runs on the main loop.
  void unlock(std::string password, std::function<void(VaultResult<void>)> done);
  // The sealed text written to vault.json.
  void turn_on(std::string password, std::string plaintext, std::function<void(VaultResult<std::string>)> done);
  void store(std::string plaintext, std::function<void(VaultResult<std::string>)> done);
  void change_password(std::string current, std::string chosen, std::function<void(VaultResult<std::string>)> done);
  // The opened list, to be written back readable; vault.json is gone.
  void turn_off(std::string current, std::function<void(VaultResult<std::string>)> done);

  // The list opened by the last unlock, once: the host keeps it no longer.
  std::optional<std::string> hand_over();
  // Forgets the key and the opened list; a step still running holds nothing when it ends.
  void lock();
  // Cancels the dialog's step (turn on, change, turn off) unless it has begun to write. True when
  // nothing of it will happen.
  bool cancel();

  // Called after every change of phase (on the main loop).
  void on_phase_changed(std::function<void(VaultPhase)> listener) { m_listener = std::move(listener); }

 private:
  struct Ticket;
  std::shared_ptr<Ticket> new_ticket(bool cancellable);
  bool still_wanted(const Ticket& ticket) const;
  void set_phase(VaultPhase phase);
  void forget_secrets();

  std::string m_file;
  core::VaultCosts m_costs;
  VaultPhase m_phase;
  std::shared_ptr<const SealingKey> m_key;
  std::optional<std::string> m_opened;
  std::optional<std::string> m_arriving;  // the sealed text moving in, until its first unlock
  std::uint64_t m_generation = 0;  // every lock starts a new one
  std::shared_ptr<Ticket> m_cancellable;
  int m_failures = 0;
  std::chrono::steady_clock::time_point m_retry_at{};
  std::shared_ptr<OrderedWrites> m_steps = std::make_shared<OrderedWrites>();
  std::function<void(VaultPhase)> m_listener;
};

}  // namespace quillbox::services
