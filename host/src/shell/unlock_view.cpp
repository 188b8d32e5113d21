/*
 * Builds one column of GTK widgets and reuses it for every lock. Enter in the entry and a click on
 * the button both reach on_activate, which hands the typed text to the vault and holds off further
 * tries until the vault answers. Success runs the owner's callback; a refusal other than a
 * cancellation shows as a message under the entry.
 */
#include "shell/unlock_view.hpp"

#include <memory>

#include "shell/vault_texts_ja.hpp"

namespace quillbox::shell {
namespace {

GtkWidget* label(const char* text, const char* css_class) {
  GtkWidget* widget = gtk_label_new(text);
  gtk_label_set_wrap(GTK_LABEL(widget), TRUE);
  gtk_label_set_xalign(GTK_LABEL(widget), 0);
  if (css_class != nullptr) gtk_widget_add_css_class(widget, css_class);
  return widget;
}

}  // namespace

UnlockView::UnlockView(services::Vault& vault, std::function<void()> unlocked)
    : m_vault(vault), m_unlocked(std::move(unlocked)) {
  m_root = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
  // A new widget's reference is floating; sinking it makes it this object's own, so the box
  // outlives its removal from the window and can be shown again.
  g_object_ref_sink(m_root);
  gtk_widget_set_name(m_root, "unlockView");
  gtk_widget_set_halign(m_root, GTK_ALIGN_CENTER);
  gtk_widget_set_valign(m_root, GTK_ALIGN_CENTER);
  gtk_widget_set_size_request(m_root, 320, -1);
  gtk_box_append(GTK_BOX(m_root), label(vault_ja::locked_title, "title-2"));
  gtk_box_append(GTK_BOX(m_root), label(vault_ja::master_password, "heading"));
  m_entry = gtk_password_entry_new();
  gtk_widget_set_name(m_entry, "unlockPassword");
  gtk_password_entry_set_show_peek_icon(GTK_PASSWORD_ENTRY(m_entry), TRUE);
  g_signal_connect(m_entry, "activate", G_CALLBACK(on_activate), this);
  gtk_box_append(GTK_BOX(m_root), m_entry);
  m_message = label("", "error");
  gtk_widget_set_name(m_message, "unlockMessage");
  gtk_widget_set_visible(m_message, FALSE);
  gtk_box_append(GTK_BOX(m_root), m_message);
  m_button = gtk_button_new_with_label(vault_ja::unlock);
  gtk_widget_add_css_class(m_button, "suggested-action");
  g_signal_connect(m_button, "clicked", G_CALLBACK(on_activate), this);
  gtk_box_append(GTK_BOX(m_root), m_button);
}

UnlockView::~UnlockView() { g_object_unref(m_root); }

GtkWidget* UnlockView::widget() {
  gtk_editable_set_text(GTK_EDITABLE(m_entry), "");
  show_message("");
  return m_root;
}

void UnlockView::focus() { gtk_widget_grab_focus(m_entry); }

void UnlockView::show_message(const std::string& text) {
  gtk_label_set_text(GTK_LABEL(m_message), text.c_str());
  gtk_widget_set_visible(m_message, !text.empty());
}

void UnlockView::on_activate(GtkWidget*, gpointer self) {
  auto& view = *static_cast<UnlockView*>(self);
  // A password entered while a try is under way is dropped with its Enter.
  if (view.m_trying) return;
  // Copied before the entry is emptied, since GTK owns the returned text and the next line changes
  // it.
  std::string password = gtk_editable_get_text(GTK_EDITABLE(view.m_entry));
  gtk_editable_set_text(GTK_EDITABLE(view.m_entry), "");
  if (password.empty()) return view.show_message(vault_ja::empty_password);
  // Set before the call, so the flag already holds however soon the answer arrives.
  view.m_trying = true;
  gtk_widget_set_sensitive(view.m_button, FALSE);
  gtk_accessible_update_state(GTK_ACCESSIBLE(view.m_root), GTK_ACCESSIBLE_STATE_BUSY, TRUE, -1);
  view.m_vault.unlock(std::move(password), [&view](services::VaultResult<void> result) {
    view.m_trying = false;
    gtk_widget_set_sensitive(view.m_button, TRUE);
    gtk_accessible_update_state(GTK_ACCESSIBLE(view.m_root), GTK_ACCESSIBLE_STATE_BUSY, FALSE, -1);
    if (result) {
      view.show_message("");
      return view.m_unlocked();
    }
    // A cancelled try leaves the message and the focus as they are.
    if (result.error().refusal == services::VaultRefusal::cancelled) return;
    // Rounds up to whole seconds: 1 ms left gives 1 and 1001 ms gives 2, so a running wait never
    // reads as 0.
    const long wait = (view.m_vault.unlock_wait_left().count() + 999) / 1000;
    view.show_message(vault_ja::refusal_text(result.error(), wait));
    view.focus();
  });
}

}  // namespace quillbox::shell
