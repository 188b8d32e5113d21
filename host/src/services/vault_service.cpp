/*
 * Implements the page's operations for creating, unlocking, sealing, locking and changing the
 * password of a sealed text. Arguments are checked on the calling thread, then key derivation and
 * encryption run on a worker, and the result comes back to the main loop, where a new key is put
 * into the MasterKeyHolder. That holder is the only state shared between calls. Its generation
 * number ties each piece of background work to the moment it started, so a lock in between wins.
 * Password copies are moved into the work and wiped as soon as a key has been derived from them.
 */
#include "services/vault_service.hpp"

#include <optional>
#include <string>
#include <utility>

#include "core/command_args.hpp"
#include "core/wipe.hpp"
#include "platform/background.hpp"
#include "services/vault_texts.hpp"

namespace quillbox::services {
namespace {

using Outcome = std::expected<nlohmann::json, std::string>;

std::unexpected<std::string> rejection(std::string_view text, std::string_view detail = {}) {
  return std::unexpected(std::string(text) + std::string(detail));
}

// A text argument that is a secret: the service's own copy, with the call's copy wiped at once.
// The call's arguments are this call's alone (the page's message, parsed for it), so nothing else
// reads them afterwards.
std::expected<std::string, std::string> take_secret(const core::OperationCall& call, std::string_view operation,
                                                    const char* key) {
  auto secret = core::required_text_arg(call.args, operation, key);
  // The wipe has to reach the string inside the parsed arguments, which the call exposes only as
  // const, hence the cast. It relies on the successful read above: the key is present and holds
  // text, so neither at nor get_ref throws.
  if (secret) core::wipe(const_cast<std::string&>(call.args.at(key).get_ref<const std::string&>()));
  return secret;
}

std::unexpected<std::string> rejection_for(SealingFailure failure) {
  return rejection(failure == SealingFailure::out_of_memory ? vault_texts::out_of_memory : vault_texts::not_opened);
}

std::expected<core::SealedList, std::string> parse(const std::string& text) {
  auto sealed = core::parse_sealed_list(text);
  if (sealed) return std::move(*sealed);
  // An unknown version gets its own text; every other parse fault counts as damage. The parser's
  // detail is appended to either one.
  const bool unknown = sealed.error().fault == core::SealedFault::unknown_version;
  return rejection(unknown ? vault_texts::unknown_version : vault_texts::damaged, sealed.error().detail);
}

// What a worker thread makes: the key to hold from now on (when there is one) and the reply.
struct Made {
  // Null whenever outcome holds an error.
  std::shared_ptr<const SealingKey> key;
  Outcome outcome;
};

// Runs `work` on a worker thread. Back on the main loop, its key is held unless a lock came in the
// meantime, in which case the key goes (and is wiped) and the call rejects as locked.
void make_key_in_background(MasterKeyHolder& holder, std::function<Made()> work, core::Reply reply) {
  // The worker fills this slot and the main-loop callback empties it. Both closures share
  // ownership, so it lives until the later of them is gone.
  auto made = std::make_shared<std::optional<Made>>();
  platform::run_in_background([work = std::move(work), made] { *made = work(); },
                    [&holder, generation = holder.generation(), made, reply = std::move(reply)] {
                      Made result = std::move(**made);
                      // A failure is reported before the lock check and leaves the holder as it
                      // was, so a wrong password does not drop a key that is already held.
                      if (!result.outcome) return reply(std::move(result.outcome));
                      // If work starts at generation 3 and a lock comes, the holder is at 4 when
                      // the callback runs, so the new key is dropped with result. Holding a key
                      // does not change the generation, so of two overlapping unlocks the one that
                      // finishes last stays held.
                      if (holder.generation() != generation) return reply(rejection(vault_texts::locked));
                      holder.hold(std::move(result.key));
                      reply(std::move(result.outcome));
                    });
}

// Derives the key for `kdf` and wipes the password, which is needed for nothing else.
std::expected<std::shared_ptr<const SealingKey>, std::string> derive_and_wipe(std::string& password,
                                                                              const core::KdfParameters& kdf) {
  // The wipe comes before the result is looked at, so a failed derivation clears the password too.
  auto key = SealingKey::derive(password, kdf);
  core::wipe(password);
  if (!key) return rejection_for(key.error());
  return std::shared_ptr<const SealingKey>(std::move(*key));
}

// Opens `sealed` with `password`: the key and the plaintext, or why not.
std::expected<std::pair<std::shared_ptr<const SealingKey>, std::string>, std::string> open_with(std::string& password,
                                                                                                 const std::string& text) {
  // Parsing comes first because the salt and costs are stored in the sealed text. It also spares a
  // damaged text the slow derivation, but the password must then be wiped here, since
  // derive_and_wipe is not reached.
  auto sealed = parse(text);
  if (!sealed) {
    core::wipe(password);
    return std::unexpected(sealed.error());
  }
  // Using the list's own parameters means the comparison in SealingKey::open matches, so a failure
  // there comes from the decryption itself.
  auto key = derive_and_wipe(password, sealed->kdf);
  if (!key) return std::unexpected(key.error());
  auto plaintext = (*key)->open(*sealed);
  if (!plaintext) return rejection_for(plaintext.error());
  return std::pair{std::move(*key), std::move(*plaintext)};
}

void create(MasterKeyHolder& holder, const core::OperationCall& call, core::Reply reply) {
  auto password = take_secret(call, "vault:create", "password");
  if (!password) return reply(std::unexpected(password.error()));
  auto plaintext = core::required_text_arg(call.args, "vault:create", "plaintext");
  if (!plaintext) return reply(std::unexpected(plaintext.error()));
  // Refused before any work is queued, so the held key, if there is one, stays in place.
  if (password->empty()) return reply(rejection(vault_texts::empty_password));
  make_key_in_background(holder,
                         [password = std::move(*password), plaintext = std::move(*plaintext)]() mutable -> Made {
                           // Each create draws a new salt, so the same password gives a different
                           // key every time.
                           auto key = derive_and_wipe(password, fresh_kdf_parameters());
                           if (!key) return {nullptr, std::unexpected(key.error())};
                           // Sealing has to happen before the return below moves the key out.
                           std::string sealed = core::print_sealed_list((*key)->seal(plaintext));
                           return {std::move(*key), nlohmann::json(std::move(sealed))};
                         },
                         std::move(reply));
}

// Replies with the plaintext and leaves the derived key held, so later seal calls need no
// password. An empty password is not refused up front here; it goes through derivation like any
// other.
void unlock(MasterKeyHolder& holder, const core::OperationCall& call, core::Reply reply) {
  auto password = take_secret(call, "vault:unlock", "password");
  if (!password) return reply(std::unexpected(password.error()));
  auto sealed = core::required_text_arg(call.args, "vault:unlock", "sealed");
  if (!sealed) {
    core::wipe(*password);
    return reply(std::unexpected(sealed.error()));
  }
  make_key_in_background(holder,
                         [password = std::move(*password), sealed = std::move(*sealed)]() mutable -> Made {
                           auto opened = open_with(password, sealed);
                           if (!opened) return {nullptr, std::unexpected(opened.error())};
                           return {std::move(opened->first), nlohmann::json(std::move(opened->second))};
                         },
                         std::move(reply));
}

void seal(const MasterKeyHolder& holder, const core::OperationCall& call, core::Reply reply) {
  auto plaintext = core::required_text_arg(call.args, "vault:seal", "plaintext");
  if (!plaintext) return reply(std::unexpected(plaintext.error()));
  if (!holder.key()) return reply(rejection(vault_texts::locked));
  platform::reply_from_background(
      [key = holder.key(), plaintext = std::move(*plaintext)]() -> Outcome {
        return nlohmann::json(core::print_sealed_list(key->seal(plaintext)));
      },
      std::move(reply));
}

// Derives two keys: one from the current password to open the sealed text, one from the new
// password to seal it again. The held key is not used for either; it only has to exist. It is
// replaced once everything has succeeded, so a failure leaves the old one held.
void change_password(MasterKeyHolder& holder, const core::OperationCall& call, core::Reply reply) {
  auto current = take_secret(call, "vault:change_password", "password");
  if (!current) return reply(std::unexpected(current.error()));
  auto chosen = take_secret(call, "vault:change_password", "new_password");
  auto sealed = core::required_text_arg(call.args, "vault:change_password", "sealed");
  // The checks feed one exit so that both passwords are wiped there whichever check failed. The
  // first fault wins: a missing sealed text is reported even when the new password is empty as
  // well.
  std::optional<std::string> refusal;
  if (!chosen) refusal = chosen.error();
  else if (!sealed) refusal = sealed.error();
  else if (chosen->empty()) refusal = std::string(vault_texts::empty_password);
  else if (!holder.key()) refusal = std::string(vault_texts::locked);
  if (refusal) {
    core::wipe(*current);
    if (chosen) core::wipe(*chosen);
    return reply(std::unexpected(std::move(*refusal)));
  }
  make_key_in_background(
      holder,
      [current = std::move(*current), chosen = std::move(*chosen), sealed = std::move(*sealed)]() mutable -> Made {
        auto opened = open_with(current, sealed);
        if (!opened) {
          // open_with has already wiped the current password on every path, but the new one has
          // not been used yet and must be cleared here.
          core::wipe(chosen);
          return {nullptr, std::unexpected(opened.error())};
        }
        auto key = derive_and_wipe(chosen, fresh_kdf_parameters());
        if (!key) return {nullptr, std::unexpected(key.error())};
        std::string resealed = core::print_sealed_list((*key)->seal(opened->second));
        return {std::move(*key), nlohmann::json(std::move(resealed))};
      },
      std::move(reply));
}

// Every operation first needs libsodium; without it nothing can be sealed or opened.
core::Operation needing_sodium(core::Operation operation) {
  return [operation = std::move(operation)](const core::OperationCall& call, core::Reply reply) {
    if (!sodium_ready()) return reply(rejection(vault_texts::unavailable));
    operation(call, std::move(reply));
  };
}

}  // namespace

core::ServiceEntry make_vault_service(MasterKeyHolder& holder, std::function<void()> clear_secret_text) {
  core::ServiceEntry entry{.name = "vault", .page_script = std::nullopt, .operations = {}, .init = {}};
  entry.operations["create"] = needing_sodium([&holder](const auto& call, auto reply) { create(holder, call, reply); });
  entry.operations["unlock"] = needing_sodium([&holder](const auto& call, auto reply) { unlock(holder, call, reply); });
  entry.operations["seal"] = needing_sodium([&holder](const auto& call, auto reply) { seal(holder, call, reply); });
  // Registered without needing_sodium, because dropping the key and clearing the clipboard need no
  // cipher. forget also advances the generation, so a lock cancels a key still being made even
  // when none is held.
  entry.operations["lock"] = [&holder, clear_secret_text = std::move(clear_secret_text)](const core::OperationCall&,
                                                                                        core::Reply reply) {
    holder.forget();
    clear_secret_text();
    reply(nlohmann::json(nullptr));
  };
  entry.operations["change_password"] =
      needing_sodium([&holder](const auto& call, auto reply) { change_password(holder, call, reply); });
  return entry;
}

}  // namespace quillbox::services
