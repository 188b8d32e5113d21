#pragma once
// The protected list's bridge service (`hostBridge.vault`). No operation takes a master password or
// a sealed text: the host types the password into its own dialogs and reads the sealed list from
// vault.json itself; the page only asks for a step and learns the outcome.
//
// Operations (arguments object → result):
//   state           {}           → "off", "locked" or "unlocked"; asked first with no protection on,
//                                   the host looks for a sealed list in local storage, which locks
//                                   (see `VaultPorts::look_for_arriving_list`)
//   opened          {}           → the list's mirror text the last unlock opened, once
//   store           {plaintext}  → seals the changed list into vault.json; the sealed text (for the
//                                   mirror file); only while unlocked
//   lock            {}           → null; the host locks: the key is wiped, a copied password taken
//                                   off the clipboard, the page ended and the unlock view shown
//   turn_on         {plaintext}  → the host's dialog for a new master password; the sealed text
//   change_password {}           → the host's dialog for the current and a new one; the sealed text
//   turn_off        {}           → the host's dialog for the current one; the list's mirror text,
//                                   to be stored readable again (vault.json is gone)
//   forget_stored_list {}        → null, once the engine's stored data for the page is removed (a
//                                   readable list found beside vault.json, merged or discarded);
//                                   only while unlocked
// A dialog the user cancels rejects with "vault: cancelled". Rejection texts: vault_texts.hpp.

#include <functional>
#include <string>

#include "core/service_registry.hpp"
#include "services/vault.hpp"

namespace quillbox::services {

enum class VaultDialog { turn_on, change_password, turn_off };

struct VaultPorts {
  Vault& vault;
  // The host's own lock (shell): everything a lock does, not only the vault's part.
  std::function<void()> lock;
  // Shows the host's dialog for the step; it runs the step on `vault` itself and calls `finished`
  // once, when it closes: with the step's result, or cancelled. `plaintext` is for turning on.
  // Once per run: the shell reads the page's stored list itself and, when it is a sealed list,
  // moves it in (`Vault::move_in`) and shows the unlock view; then calls `then`.
  std::function<void(std::function<void()> then)> look_for_arriving_list;
  // Removes the engine's stored data for the page (local storage); calls `then` once done.
  std::function<void(std::function<void()> then)> forget_page_storage;
  std::function<void(VaultDialog dialog, std::string plaintext, std::function<void(VaultResult<std::string>)> finished)>
      show_dialog;
};

// `ports` and what it refers to must outlive the service and every reply in flight.
core::ServiceEntry make_vault_service(const VaultPorts& ports);

}  // namespace quillbox::services
