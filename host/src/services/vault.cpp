/*
 * Carries the protected list from one phase to the next. A method that takes a secret checks the
 * phase, moves the secret into a shared string and queues a step in `m_steps`; the step does its
 * slow work through `in_background` and returns to the main loop to change the members. The work
 * lambdas capture copies of the file name, costs or key and not `this`, so a worker touches no
 * member. A ticket taken at the call tells the returning step whether a lock or a cancel came in
 * between. Each path through a step calls `step_done` before `done`, failures included.
 */
#include "services/vault.hpp"

#include <algorithm>
#include <utility>

#include "core/arriving_list.hpp"
#include "core/unlock_tries.hpp"
#include "core/wipe.hpp"
#include "platform/background.hpp"
#include "services/master_password.hpp"
#include "services/vault_file.hpp"

namespace quillbox::services {

// One step's claim to its result. `generation` is the vault's count when the step was asked for,
// `cancelled` is set by `cancel`, and `writing` is set just before the file is touched, after
// which `cancel` refuses.
struct Vault::Ticket {
  std::uint64_t generation;
  bool cancelled = false;
  bool writing = false;
};

namespace {

using Clock = std::chrono::steady_clock;
using KeyPtr = std::shared_ptr<const SealingKey>;

std::unexpected<VaultError> refused(VaultRefusal refusal, std::string detail = {}) {
  return std::unexpected(VaultError{refusal, std::move(detail)});
}

// A key that does not open the list is reported as a wrong password, although changed bytes end
// here too: the two cannot be told apart.
std::unexpected<VaultError> refused(SealingFailure failure) {
  return refused(failure == SealingFailure::out_of_memory ? VaultRefusal::out_of_memory : VaultRefusal::wrong_password);
}

struct Timed {
  KeyPtr key;
  std::chrono::nanoseconds took{};
};

// The time covers the derivation alone, on a clock that does not jump when the system time is set.
// The key becomes shared because the vault and a running worker may hold it at once.
VaultResult<Timed> derive_timed(std::string_view password, const core::KdfParameters& kdf) {
  const auto start = Clock::now();
  auto key = SealingKey::derive(password, kdf);
  if (!key) return refused(key.error());
  return Timed{KeyPtr(std::move(*key)), Clock::now() - start};
}

// What opening vault.json gives: its key, its text, what deriving took, and whether the password
// was used in its NFC form (a list sealed before the normalisation was not).
struct Opened {
  KeyPtr key;
  std::string plaintext;
  // The parameters the text was sealed with; with `took` they form the measurement that
  // `calibrated_opslimit` works from.
  core::KdfParameters kdf;
  std::chrono::nanoseconds took{};
  bool normalised = true;
};

// Wipes `password` in the caller's hands on every path, so a caller that needs it again must keep
// its own copy.
VaultResult<Opened> open_sealed_text(const std::string& text, std::string& password) {
  std::string normal = nfc_form(password);
  auto forget = [&] {
    core::wipe(password);
    core::wipe(normal);
  };
  auto sealed = core::parse_sealed_list(text);
  if (!sealed) {
    forget();
    const bool later = sealed.error().fault == core::SealedFault::unknown_version;
    return refused(later ? VaultRefusal::unknown_version : VaultRefusal::damaged, sealed.error().detail);
  }
  const bool typed_differs = normal != password;
  // The NFC form goes first, then the password as typed if that differs. An "e" followed by a
  // combining accent is tried as the single letter first and as two code points second, so a wrong
  // password of that kind costs two derivations; one already in NFC costs one.
  for (const bool normalised : {true, false}) {
    if (!normalised && !typed_differs) break;
    auto timed = derive_timed(normalised ? normal : password, sealed->kdf);
    // A failed derivation ends the search at once, so a lack of memory is not reported as a wrong
    // password.
    if (!timed) {
      forget();
      return std::unexpected(timed.error());
    }
    if (auto plaintext = timed->key->open(*sealed)) {
      forget();
      return Opened{timed->key, std::move(*plaintext), sealed->kdf, timed->took, normalised};
    }
  }
  forget();
  return refused(VaultRefusal::wrong_password);
}

// Wipes the password here only when the file cannot be read; otherwise `open_sealed_text` does it.
VaultResult<Opened> open_vault_file(const std::string& file, std::string& password) {
  auto text = read_vault_file(file);
  if (!text) {
    core::wipe(password);
    return refused(VaultRefusal::file_failed, text.error());
  }
  return open_sealed_text(*text, password);
}

// A key for a new sealing: a new salt, the costs' memory and `opslimit` passes, from the NFC form.
VaultResult<KeyPtr> new_key(std::string& password, std::uint64_t opslimit, const core::VaultCosts& costs) {
  // Supplies the new salt; the passes and the memory are then replaced, as the fresh parameters
  // carry only the minimum costs.
  core::KdfParameters kdf = fresh_kdf_parameters();
  kdf.opslimit = opslimit;
  kdf.memlimit = costs.memlimit;
  std::string normal = nfc_form(password);
  core::wipe(password);
  auto key = SealingKey::derive(normal, kdf);
  core::wipe(normal);
  if (!key) return refused(key.error());
  return KeyPtr(std::move(*key));
}

// The passes that take the costs' time here, measured with a throwaway key at the minimum passes
// and a quarter of the memory (the time grows with both alike), so measuring costs little.
VaultResult<std::uint64_t> measure_opslimit(const core::VaultCosts& costs) {
  core::KdfParameters kdf = fresh_kdf_parameters();
  // With a `memlimit` of 256 MiB the measurement uses 64 MiB, unless the format's minimum is
  // higher. `kdf` goes to `calibrated_opslimit` along with the time, so that the result can be
  // scaled to the full memory.
  kdf.memlimit = std::max(costs.memlimit / 4, core::sealed_min_memlimit);
  auto timed = derive_timed("calibration", kdf);
  if (!timed) return std::unexpected(timed.error());
  return core::calibrated_opslimit(timed->took, kdf, costs);
}

// Empties the caller's `plaintext` as well; a caller that still needs the text passes a copy.
std::string sealed_text(const SealingKey& key, std::string& plaintext) {
  std::string text = core::print_sealed_list(key.seal(plaintext));
  core::wipe(plaintext);
  return text;
}

// Runs `work` on a worker thread and `then` with its result on the main loop.
template <typename Result>
void in_background(std::function<Result()> work, std::function<void(Result)> then) {
  // The optional lets `Result` go without a default constructor, and sharing it gives both lambdas
  // the same slot. `then` dereferences it unchecked, so it must run after `work` has filled it.
  auto made = std::make_shared<std::optional<Result>>();
  platform::run_in_background([work = std::move(work), made] { made->emplace(work()); },
                              [then = std::move(then), made] { then(std::move(**made)); });
}

}  // namespace

// `m_phase` is set from `m_file`, so `m_file` must stay declared before it in the class.
Vault::Vault(std::string file, core::VaultCosts costs)
    : m_file(std::move(file)),
      m_costs(costs),
      m_phase(vault_file_exists(m_file) ? VaultPhase::locked : VaultPhase::off) {}

Vault::~Vault() { forget_secrets(); }

// The cast drops fractions of a millisecond, so 0.4 ms left counts as no wait. With no failed try
// behind it, `m_retry_at` lies in the past and the result is zero.
std::chrono::milliseconds Vault::unlock_wait_left() const {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_retry_at - Clock::now());
  return left.count() > 0 ? left : std::chrono::milliseconds{0};
}

std::shared_ptr<Vault::Ticket> Vault::new_ticket(bool cancellable) {
  // The generation is read when the step is asked for and not when its turn comes, so a lock also
  // voids steps still in the queue.
  auto ticket = std::make_shared<Ticket>(Ticket{.generation = m_generation});
  if (cancellable) m_cancellable = ticket;
  return ticket;
}

bool Vault::still_wanted(const Ticket& ticket) const { return !ticket.cancelled && ticket.generation == m_generation; }

// The member changes before the listener runs, so a listener that asks for `phase()` gets the new
// one.
void Vault::set_phase(VaultPhase phase) {
  if (phase == m_phase) return;
  m_phase = phase;
  if (m_listener) m_listener(phase);
}

// The opened text is overwritten before the optional is emptied, since emptying it only frees the
// memory. Resetting `m_key` gives up this holder's share; a worker sealing at that moment keeps
// the key alive until it ends.
void Vault::forget_secrets() {
  m_key.reset();
  if (m_opened) core::wipe(*m_opened);
  m_opened.reset();
}

void Vault::lock() {
  // Counted up in every phase, so an unlock still running while the phase is `locked` is voided as
  // well. The failure count and the retry time stay, so locking does not shorten a wait.
  ++m_generation;
  forget_secrets();
  if (m_phase == VaultPhase::unlocked) set_phase(VaultPhase::locked);
}

bool Vault::cancel() {
  // `writing` is not cleared afterwards, so a step that has finished its write still answers false
  // here.
  if (!m_cancellable || m_cancellable->writing) return false;
  m_cancellable->cancelled = true;
  m_cancellable.reset();
  return true;
}

bool Vault::move_in(std::string sealed) {
  const bool exists = vault_file_exists(m_file);
  if (m_phase != VaultPhase::off || !core::moves_into_vault(exists, sealed)) return false;
  // Only kept in memory for now; `unlock` reads this text in place of the file for as long as it
  // is set.
  m_arriving = std::move(sealed);
  set_phase(VaultPhase::locked);
  return true;
}

std::optional<std::string> Vault::hand_over() {
  if (!vault_step_allowed(m_phase, VaultStep::hand_over)) return std::nullopt;
  // A plain move would leave the optional engaged with an emptied string; the exchange makes a
  // second call return nothing.
  return std::exchange(m_opened, std::nullopt);
}

void Vault::unlock(std::string password, std::function<void(VaultResult<void>)> done) {
  if (!sodium_ready()) return core::wipe(password), done(refused(VaultRefusal::unavailable));
  if (!vault_step_allowed(m_phase, VaultStep::unlock)) return core::wipe(password), done(refused(VaultRefusal::not_allowed));
  // A try made during the wait is turned away before any derivation and neither counts as a
  // failure nor lengthens the wait.
  if (unlock_wait_left().count() > 0) return core::wipe(password), done(refused(VaultRefusal::waiting));
  // Not cancellable: only a lock can void an unlock.
  auto ticket = new_ticket(false);
  auto secret = std::make_shared<std::string>(std::move(password));
  m_steps->run([this, ticket, secret, done = std::move(done)](std::function<void()> step_done) {
    in_background<VaultResult<Opened>>(
        [file = m_file, costs = m_costs, secret, arriving = m_arriving]() -> VaultResult<Opened> {
          std::string password = *secret;
          core::wipe(*secret);
          // Opening wipes `password`, so a second copy is kept for sealing again and wiped on both
          // ways out.
          std::string for_reseal = password;
          auto opened = arriving ? open_sealed_text(*arriving, password) : open_vault_file(file, password);
          if (!opened) {
            core::wipe(for_reseal);
            return opened;
          }
          // A list that costs less than one sealed today, or that was sealed before the password
          // was normalised, is sealed again with today's costs; it stays as it was if that fails.
          // A list moving in is written to vault.json either way: the unlock counts only once it is.
          const auto wanted = core::calibrated_opslimit(opened->took, opened->kdf, costs);
          bool written = false;
          if (core::costs_below(opened->kdf, wanted, costs) || !opened->normalised) {
            if (auto key = new_key(for_reseal, wanted, costs)) {
              // `sealed_text` wipes what it seals, and the opened text is still to be handed over.
              std::string copy = opened->plaintext;
              if (write_vault_file(file, sealed_text(**key, copy))) {
                // The key changes only once the file sealed with it is written. If deriving or
                // writing fails, the old key stays, which still fits the text as it was.
                opened->key = *key;
                written = true;
              }
            }
          }
          core::wipe(for_reseal);
          // Reached when no new sealing was needed or it failed: the arriving text is written
          // unchanged. If this fails too the unlock fails, and `m_arriving` stays set for the next
          // try.
          if (arriving && !written) {
            if (auto moved = write_vault_file(file, *arriving); !moved) {
              core::wipe(opened->plaintext);
              return refused(VaultRefusal::file_failed, moved.error());
            }
          }
          return opened;
        },
        [this, ticket, done, step_done](VaultResult<Opened> opened) {
          step_done();
          if (!opened) {
            // Only a wrong password lengthens the wait; a damaged file, a failed read or a lack of
            // memory leaves the count alone.
            if (opened.error().refusal == VaultRefusal::wrong_password) {
              ++m_failures;
              m_retry_at = Clock::now() + core::unlock_wait(m_failures);
            }
            return done(std::unexpected(opened.error()));
          }
          // A lock came while the worker ran, or the phase moved on: the text is wiped and the key
          // goes with `opened`.
          if (!still_wanted(*ticket) || m_phase != VaultPhase::locked) {
            core::wipe(opened->plaintext);
            return done(refused(VaultRefusal::cancelled));
          }
          m_failures = 0;
          m_retry_at = {};
          m_arriving.reset();
          // Key and text are in place before the phase changes, so a listener that calls
          // `hand_over` at once finds the list.
          m_key = opened->key;
          m_opened = std::move(opened->plaintext);
          set_phase(VaultPhase::unlocked);
          done({});
        });
  });
}

void Vault::turn_on(std::string password, std::string plaintext, std::function<void(VaultResult<std::string>)> done) {
  // The file is checked besides the phase, so that a vault.json that appeared since start-up is
  // not written over.
  const bool allowed = vault_step_allowed(m_phase, VaultStep::turn_on) && !vault_file_exists(m_file);
  if (!sodium_ready() || !allowed) {
    core::wipe(password);
    core::wipe(plaintext);
    return done(refused(sodium_ready() ? VaultRefusal::not_allowed : VaultRefusal::unavailable));
  }
  struct Made {
    KeyPtr key;
    std::string sealed;
  };
  auto ticket = new_ticket(true);
  auto secrets = std::make_shared<std::pair<std::string, std::string>>(std::move(password), std::move(plaintext));
  m_steps->run([this, ticket, secrets, done = std::move(done)](std::function<void()> step_done) {
    in_background<VaultResult<Made>>(
        [costs = m_costs, secrets]() -> VaultResult<Made> {
          auto& [password, plaintext] = *secrets;
          auto opslimit = measure_opslimit(costs);
          if (!opslimit) {
            core::wipe(password);
            core::wipe(plaintext);
            return std::unexpected(opslimit.error());
          }
          // `new_key` wipes the password whether it succeeds or not, which leaves only the
          // plaintext to wipe on failure.
          auto key = new_key(password, *opslimit, costs);
          if (!key) {
            core::wipe(plaintext);
            return std::unexpected(key.error());
          }
          return Made{*key, sealed_text(**key, plaintext)};
        },
        [this, ticket, done, step_done](VaultResult<Made> made) {
          if (!made) return step_done(), done(std::unexpected(made.error()));
          // Looks for the file again, as deriving takes long enough for one to appear. A cancel is
          // reported as `cancelled`; a lock or a found file as `not_allowed`.
          if (!still_wanted(*ticket) || vault_file_exists(m_file)) {
            return step_done(), done(refused(ticket->cancelled ? VaultRefusal::cancelled : VaultRefusal::not_allowed));
          }
          // Set on the main loop with nothing between it and the check above. From here `cancel`
          // answers false, so after the write only the generation has to be compared.
          ticket->writing = true;
          std::string sealed = made->sealed;  // copied before `made` moves into the second step
          in_background<std::expected<void, std::string>>(
              [file = m_file, sealed = std::move(sealed)] { return write_vault_file(file, sealed); },
              [this, ticket, made = std::move(*made), done, step_done](std::expected<void, std::string> written) {
                step_done();
                if (!written) return done(refused(VaultRefusal::file_failed, written.error()));
                // Written: protection is on even when a lock came meanwhile, which leaves it locked.
                if (ticket->generation == m_generation) {
                  m_key = made.key;
                  set_phase(VaultPhase::unlocked);
                } else {
                  set_phase(VaultPhase::locked);
                }
                done(made.sealed);
              });
        });
  });
}

void Vault::store(std::string plaintext, std::function<void(VaultResult<std::string>)> done) {
  if (!vault_step_allowed(m_phase, VaultStep::store)) {
    core::wipe(plaintext);
    return done(refused(VaultRefusal::not_allowed));
  }
  // The phase was checked at the call; the ticket lets the check be repeated when the step's turn
  // comes.
  auto ticket = new_ticket(false);
  auto secret = std::make_shared<std::string>(std::move(plaintext));
  m_steps->run([this, ticket, secret, done = std::move(done)](std::function<void()> step_done) {
    // A lock between the call and its turn: nothing is sealed with a key the user has put away.
    if (!still_wanted(*ticket) || !m_key) {
      core::wipe(*secret);
      return step_done(), done(refused(VaultRefusal::not_allowed));
    }
    // `m_key` is read at the step's turn and not at the call, so a store queued behind a password
    // change seals with the new key. Once begun, a lock does not stop it: the worker holds its own
    // share of the key.
    in_background<VaultResult<std::string>>(
        [file = m_file, key = m_key, secret]() -> VaultResult<std::string> {
          std::string sealed = sealed_text(*key, *secret);
          if (auto written = write_vault_file(file, sealed); !written) {
            return refused(VaultRefusal::file_failed, written.error());
          }
          return sealed;
        },
        [done, step_done](VaultResult<std::string> sealed) {
          step_done();
          done(std::move(sealed));
        });
  });
}

void Vault::change_password(std::string current, std::string chosen,
                            std::function<void(VaultResult<std::string>)> done) {
  if (!vault_step_allowed(m_phase, VaultStep::change_password)) {
    core::wipe(current);
    core::wipe(chosen);
    return done(refused(VaultRefusal::not_allowed));
  }
  struct Made {
    KeyPtr key;
    std::string sealed;
  };
  auto ticket = new_ticket(true);
  auto secrets = std::make_shared<std::pair<std::string, std::string>>(std::move(current), std::move(chosen));
  m_steps->run([this, ticket, secrets, done = std::move(done)](std::function<void()> step_done) {
    in_background<VaultResult<Made>>(
        [file = m_file, costs = m_costs, secrets]() -> VaultResult<Made> {
          auto& [current, chosen] = *secrets;
          // Opens the file anew although a key may be in memory: this proves the current password
          // and gives the text to seal again. Stores asked for earlier have ended by then, because
          // steps run in order.
          auto opened = open_vault_file(file, current);
          if (!opened) {
            core::wipe(chosen);
            return std::unexpected(opened.error());
          }
          // The time just taken to open the file serves as the measurement, so no separate one is
          // made as in `turn_on`.
          auto key = new_key(chosen, core::calibrated_opslimit(opened->took, opened->kdf, costs), costs);
          if (!key) {
            core::wipe(opened->plaintext);
            return std::unexpected(key.error());
          }
          return Made{*key, sealed_text(**key, opened->plaintext)};
        },
        [this, ticket, done, step_done](VaultResult<Made> made) {
          if (!made) return step_done(), done(std::unexpected(made.error()));
          if (!still_wanted(*ticket)) {
            return step_done(), done(refused(ticket->cancelled ? VaultRefusal::cancelled : VaultRefusal::not_allowed));
          }
          ticket->writing = true;
          std::string sealed = made->sealed;  // copied before `made` moves into the second step
          in_background<std::expected<void, std::string>>(
              [file = m_file, sealed = std::move(sealed)] { return write_vault_file(file, sealed); },
              [this, ticket, made = std::move(*made), done, step_done](std::expected<void, std::string> written) {
                step_done();
                if (!written) return done(refused(VaultRefusal::file_failed, written.error()));
                // Without this swap the next store would seal with the old key, and the old
                // password would open the list again. After a lock during the write the key is
                // dropped, and the next unlock needs the new password.
                if (ticket->generation == m_generation) m_key = made.key;
                done(made.sealed);
              });
        });
  });
}

void Vault::turn_off(std::string current, std::function<void(VaultResult<std::string>)> done) {
  if (!vault_step_allowed(m_phase, VaultStep::turn_off)) {
    core::wipe(current);
    return done(refused(VaultRefusal::not_allowed));
  }
  auto ticket = new_ticket(true);
  auto secret = std::make_shared<std::string>(std::move(current));
  m_steps->run([this, ticket, secret, done = std::move(done)](std::function<void()> step_done) {
    in_background<VaultResult<Opened>>(
        [file = m_file, secret] { return open_vault_file(file, *secret); },
        [this, ticket, done, step_done](VaultResult<Opened> opened) {
          if (!opened) return step_done(), done(std::unexpected(opened.error()));
          if (!still_wanted(*ticket)) {
            core::wipe(opened->plaintext);
            return step_done(), done(refused(ticket->cancelled ? VaultRefusal::cancelled : VaultRefusal::not_allowed));
          }
          ticket->writing = true;
          // Taken out before the file is removed, and shared so that copies of the callback refer
          // to one string.
          auto plaintext = std::make_shared<std::string>(std::move(opened->plaintext));
          in_background<std::expected<void, std::string>>(
              [file = m_file] { return remove_vault_file(file); },
              [this, plaintext, done, step_done](std::expected<void, std::string> removed) {
                step_done();
                // The file is still there, so phase and key stay as they were.
                if (!removed) {
                  core::wipe(*plaintext);
                  return done(refused(VaultRefusal::file_failed, removed.error()));
                }
                // Voids the steps queued meanwhile; a waiting store would otherwise write
                // vault.json back. The generation is not compared first: with the file gone, the
                // text has to reach `done` even if a lock came.
                ++m_generation;
                forget_secrets();
                set_phase(VaultPhase::off);
                std::string text = std::move(*plaintext);
                done(std::move(text));
              });
        });
  });
}

}  // namespace quillbox::services
