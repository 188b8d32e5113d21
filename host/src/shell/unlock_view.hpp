#pragma once
// The native unlock view the window shows in place of the web view while the list is locked: the
// master password goes into a GtkPasswordEntry (whose text GTK keeps in memory it locks and wipes),
// never into the web engine. Enter tries; the wait after wrong tries is the host's.

#include <gtk/gtk.h>

#include "services/vault.hpp"

namespace quillbox::shell {

class UnlockView {
 public:
  // `unlocked` runs on the main loop after a successful unlock.
  UnlockView(services::Vault& vault, std::function<void()> unlocked);
  ~UnlockView();
  UnlockView(const UnlockView&) = delete;
  UnlockView& operator=(const UnlockView&) = delete;

  // The view's widget (owned by this object), emptied and ready for a new try.
  GtkWidget* widget();
  void focus();

 private:
  static void on_activate(GtkWidget*, gpointer self);
  void show_message(const std::string& text);

  services::Vault& m_vault;
  std::function<void()> m_unlocked;
  GtkWidget* m_root;  // a reference of our own
  GtkWidget* m_entry;
  GtkWidget* m_message;
  GtkWidget* m_button;
  bool m_trying = false;
};

}  // namespace quillbox::shell
