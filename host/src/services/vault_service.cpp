/*
 * Registers the vault operations as callbacks over one `Vault` and answers each call through its
 * `core::Reply`, at once or when a later callback brings the result. Steps that need a password go
 * through `ask_dialog`, which checks the phase before any dialog opens. Results of the vault's
 * steps come back through `replying`, which turns a refusal into its text.
 */
#include "services/vault_service.hpp"

#include <utility>

#include "core/command_args.hpp"
#include "core/wipe.hpp"
#include "services/vault_texts.hpp"

namespace quillbox::services {
namespace {

using Outcome = std::expected<nlohmann::json, std::string>;

// The page's copy of a text argument that carries the list: the service's own, with the call's
// copy wiped at once (the arguments are this call's alone, parsed for it).
std::expected<std::string, std::string> take_text(const core::OperationCall& call, std::string_view operation,
                                                  const char* key) {
  auto text = core::required_text_arg(call.args, operation, key);
  // The wipe comes after the copy and only if that succeeded, since `at` throws when the key is
  // missing.
  if (text) core::wipe(const_cast<std::string&>(call.args.at(key).get_ref<const std::string&>()));
  return text;
}

std::function<void(VaultResult<std::string>)> replying(Vault& vault, core::Reply reply) {
  // The phase is read when the result arrives, not when the step was asked for, so the callback
  // keeps a reference to the vault, which must still exist then.
  return [&vault, reply = std::move(reply)](VaultResult<std::string> result) {
    if (!result) return reply(std::unexpected(vault_texts::rejection_text(result.error(), vault.phase())));
    reply(nlohmann::json(std::move(*result)));
  };
}

Outcome not_allowed(const Vault& vault) {
  return std::unexpected(vault_texts::rejection_text({VaultRefusal::not_allowed, {}}, vault.phase()));
}

void ask_dialog(const VaultPorts& ports, VaultDialog dialog, VaultStep step, std::string plaintext, core::Reply reply) {
  if (!vault_step_allowed(ports.vault.phase(), step)) {
    // The text came in by value and is not passed on here, so a refused step wipes it before
    // answering.
    core::wipe(plaintext);
    return reply(not_allowed(ports.vault));
  }
  ports.show_dialog(dialog, std::move(plaintext), replying(ports.vault, std::move(reply)));
}

}  // namespace

core::ServiceEntry make_vault_service(const VaultPorts& ports) {
  core::ServiceEntry entry{.name = "vault", .page_script = std::nullopt, .operations = {}, .init = {}};
  // Refers to the vault itself, not to `ports`, so callbacks that capture it stay valid after this
  // function returns.
  Vault& vault = ports.vault;
  entry.operations["state"] = [ports](const core::OperationCall&, core::Reply reply) {
    // Reads the phase only when it runs: if the search moves a sealed list in, the page hears
    // "locked" rather than the earlier "off".
    auto answer = [&vault = ports.vault, reply = std::move(reply)] {
      reply(nlohmann::json(std::string(vault_phase_name(vault.phase()))));
    };
    if (ports.vault.phase() != VaultPhase::off || !ports.look_for_arriving_list) return answer();
    ports.look_for_arriving_list(std::move(answer));
  };
  entry.operations["opened"] = [&vault](const core::OperationCall&, core::Reply reply) {
    if (!vault_step_allowed(vault.phase(), VaultStep::hand_over)) return reply(not_allowed(vault));
    auto opened = vault.hand_over();
    if (!opened) return reply(std::unexpected(std::string(vault_texts::nothing_to_hand_over)));
    nlohmann::json text(std::move(*opened));
    // Moving a short string copies its characters, so the source is wiped too.
    core::wipe(*opened);
    reply(std::move(text));
  };
  entry.operations["store"] = [&vault](const core::OperationCall& call, core::Reply reply) {
    auto plaintext = take_text(call, "vault:store", "plaintext");
    if (!plaintext) return reply(std::unexpected(plaintext.error()));
    vault.store(std::move(*plaintext), replying(vault, std::move(reply)));
  };
  entry.operations["lock"] = [lock = ports.lock](const core::OperationCall&, core::Reply reply) {
    lock();
    reply(nlohmann::json(nullptr));
  };
  entry.operations["turn_on"] = [ports](const core::OperationCall& call, core::Reply reply) {
    // Taken before the phase check, so the call's copy is wiped even when the step is refused.
    auto plaintext = take_text(call, "vault:turn_on", "plaintext");
    if (!plaintext) return reply(std::unexpected(plaintext.error()));
    ask_dialog(ports, VaultDialog::turn_on, VaultStep::turn_on, std::move(*plaintext), std::move(reply));
  };
  entry.operations["change_password"] = [ports](const core::OperationCall&, core::Reply reply) {
    ask_dialog(ports, VaultDialog::change_password, VaultStep::change_password, {}, std::move(reply));
  };
  entry.operations["turn_off"] = [ports](const core::OperationCall&, core::Reply reply) {
    ask_dialog(ports, VaultDialog::turn_off, VaultStep::turn_off, {}, std::move(reply));
  };
  entry.operations["forget_stored_list"] = [ports](const core::OperationCall&, core::Reply reply) {
    // Borrows the check for `store`: while off there is no vault.json, so the page's stored list
    // must not be removed.
    if (!vault_step_allowed(ports.vault.phase(), VaultStep::store)) return reply(not_allowed(ports.vault));
    ports.forget_page_storage([reply = std::move(reply)] { reply(nlohmann::json(nullptr)); });
  };
  return entry;
}

}  // namespace quillbox::services
