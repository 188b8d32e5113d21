#pragma once
// The host's dialog for turning protection on, changing the master password and turning it off:
// GtkPasswordEntry fields, so the password never enters the web engine. It runs the step itself
// and stays open while the step works; Cancel or Esc before the step writes leaves everything as
// it was. Enter confirms. A new master password needs 8 characters, and a weak one a second press.

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>

#include "services/vault.hpp"
#include "services/vault_service.hpp"

namespace quillbox::shell {

class MasterPasswordDialog {
 public:
  using Finished = std::function<void(services::VaultResult<std::string>)>;

  // Shows the dialog over `parent`; `finished` runs once, when it closes.
  static void show(GtkWindow* parent, services::Vault& vault, services::VaultDialog kind, std::string plaintext,
                   Finished finished);
  // Closes an open dialog as cancelled (a lock): only a step that has not begun to write.
  static void close_open();
  // True while a dialog is open: the user is at work in it.
  static bool is_open();
};

}  // namespace quillbox::shell
