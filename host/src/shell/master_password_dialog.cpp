/*
 * Builds a modal window whose fields depend on the kind of step, checks the input, hands the
 * passwords to the vault and waits for its answer. Input goes from submit() to the vault and comes
 * back through answered(), which either ends the dialog or lets the user try again. Cancelling and
 * answering both end in finish(), which reports the result once. A single file-wide pointer holds
 * the open dialog; a closed one moves to a second list, because a cancelled step may still hold a
 * pointer to it.
 */
#include "shell/master_password_dialog.hpp"

#include "core/wipe.hpp"
#include "services/master_password.hpp"
#include "shell/vault_texts_ja.hpp"

namespace quillbox::shell {
namespace {

using services::NewPasswordProblem;
using services::VaultDialog;
using services::VaultError;
using services::VaultRefusal;
using services::VaultResult;

struct Labels {
  const char* title;
  const char* submit;
};

Labels labels_for(VaultDialog kind) {
  switch (kind) {
    case VaultDialog::turn_on:
      return {vault_ja::turn_on_title, vault_ja::turn_on_submit};
    case VaultDialog::change_password:
      return {vault_ja::change_title, vault_ja::change_submit};
    case VaultDialog::turn_off:
      return {vault_ja::turn_off_title, vault_ja::turn_off_submit};
  }
  // Covers a value that no case names, so that the function still returns labels.
  return {vault_ja::turn_on_title, vault_ja::turn_on_submit};
}

const char* problem_text(NewPasswordProblem problem) {
  switch (problem) {
    case NewPasswordProblem::empty:
      return vault_ja::empty_password;
    case NewPasswordProblem::too_short:
      return vault_ja::too_short;
    case NewPasswordProblem::mismatch:
      return vault_ja::mismatch;
    case NewPasswordProblem::same_as_current:
      return vault_ja::same_as_current;
    case NewPasswordProblem::none:
      break;
  }
  return "";
}

// Returns a copy of the field's text, so a caller reading a password has to wipe that copy or hand
// it on.
std::string text_of(GtkWidget* entry) { return gtk_editable_get_text(GTK_EDITABLE(entry)); }

class Dialog {
 public:
  Dialog(GtkWindow* parent, services::Vault& vault, VaultDialog kind, std::string plaintext,
         MasterPasswordDialog::Finished finished)
      : m_vault(vault), m_kind(kind), m_plaintext(std::move(plaintext)), m_finished(std::move(finished)) {
    const Labels text = labels_for(kind);
    m_window = gtk_window_new();
    gtk_widget_set_name(m_window, "masterPasswordDialog");
    gtk_window_set_title(GTK_WINDOW(m_window), text.title);
    gtk_window_set_modal(GTK_WINDOW(m_window), TRUE);
    gtk_window_set_transient_for(GTK_WINDOW(m_window), parent);
    gtk_window_set_resizable(GTK_WINDOW(m_window), FALSE);
    gtk_window_set_default_size(GTK_WINDOW(m_window), 380, -1);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
    for (auto side : {&gtk_widget_set_margin_top, &gtk_widget_set_margin_bottom, &gtk_widget_set_margin_start,
                      &gtk_widget_set_margin_end}) {
      side(box, 18);
    }
    gtk_window_set_child(GTK_WINDOW(m_window), box);
    append(box, label(text.title, "title-3"));
    // Turning on shows the new and repeat fields, changing shows all three, and turning off shows
    // only the current one. So m_current or m_chosen is set for each of these kinds, and the focus
    // calls at the end of the constructor and in refuse() rely on that.
    if (kind != VaultDialog::turn_on) {
      append(box, label(vault_ja::current_password, "heading"));
      m_current = entry(box, "vaultCurrent");
    }
    if (kind != VaultDialog::turn_off) {
      append(box, label(vault_ja::new_password, "heading"));
      m_chosen = entry(box, "vaultNew");
      g_signal_connect_swapped(m_chosen, "changed", G_CALLBACK(+[](Dialog* self) { self->draw_strength(); }), this);
      m_strength = label("", "caption");
      gtk_widget_set_name(m_strength, "vaultStrengthLabel");
      append(box, m_strength);
      append(box, label(vault_ja::repeat_password, "heading"));
      m_repeated = entry(box, "vaultRepeat");
      append(box, label(vault_ja::no_recovery, "caption"));
    }
    m_message = label("", "error");
    gtk_widget_set_name(m_message, "vaultMessage");
    gtk_widget_set_visible(m_message, FALSE);
    append(box, m_message);
    GtkWidget* buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
    gtk_box_set_homogeneous(GTK_BOX(buttons), TRUE);
    m_cancel = gtk_button_new_with_label(vault_ja::cancel);
    m_submit = gtk_button_new_with_label(text.submit);
    gtk_widget_add_css_class(m_submit, "suggested-action");
    gtk_box_append(GTK_BOX(buttons), m_cancel);
    gtk_box_append(GTK_BOX(buttons), m_submit);
    append(box, buttons);
    g_signal_connect_swapped(m_cancel, "clicked", G_CALLBACK(+[](Dialog* self) { self->cancel(); }), this);
    g_signal_connect_swapped(m_submit, "clicked", G_CALLBACK(+[](Dialog* self) { self->submit(); }), this);
    g_signal_connect_swapped(m_window, "close-request", G_CALLBACK(on_close_request), this);
    // Esc cancels, as in every dialog.
    GtkEventController* keys = gtk_shortcut_controller_new();
    gtk_shortcut_controller_add_shortcut(
        GTK_SHORTCUT_CONTROLLER(keys),
        gtk_shortcut_new(gtk_keyval_trigger_new(GDK_KEY_Escape, GdkModifierType(0)),
                         gtk_callback_action_new(
                             +[](GtkWidget*, GVariant*, gpointer self) -> gboolean {
                               static_cast<Dialog*>(self)->cancel();
                               return TRUE;
                             },
                             this, nullptr)));
    gtk_widget_add_controller(m_window, keys);
    gtk_window_present(GTK_WINDOW(m_window));
    gtk_widget_grab_focus(m_current != nullptr ? m_current : m_chosen);
  }

  ~Dialog() { core::wipe(m_plaintext); }

  // A lock: the dialog goes unless its step is writing, in which case the step's end closes it.
  void cancel() {
    // With no step running there is nothing to stop, so the vault is asked only while m_working is
    // set.
    if (m_working && !m_vault.cancel()) return;
    finish(std::unexpected(VaultError{VaultRefusal::cancelled, {}}));
  }

 private:
  static GtkWidget* label(const char* text, const char* css_class) {
    GtkWidget* widget = gtk_label_new(text);
    gtk_label_set_wrap(GTK_LABEL(widget), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(widget), 40);
    gtk_label_set_xalign(GTK_LABEL(widget), 0);
    gtk_widget_add_css_class(widget, css_class);
    return widget;
  }
  static void append(GtkWidget* box, GtkWidget* child) { gtk_box_append(GTK_BOX(box), child); }
  // TRUE keeps GTK from destroying the window itself: cancel() may decline while a step is
  // writing, and otherwise finish() does the destroying.
  static gboolean on_close_request(Dialog* self) {
    self->cancel();
    return TRUE;
  }

  GtkWidget* entry(GtkWidget* box, const char* name) {
    GtkWidget* widget = gtk_password_entry_new();
    gtk_widget_set_name(widget, name);
    gtk_password_entry_set_show_peek_icon(GTK_PASSWORD_ENTRY(widget), TRUE);
    g_signal_connect_swapped(widget, "activate", G_CALLBACK(+[](Dialog* self) { self->submit(); }), this);
    append(box, widget);
    return widget;
  }

  void show_message(const std::string& text) {
    gtk_label_set_text(GTK_LABEL(m_message), text.c_str());
    // An empty text hides the label, which is how set_working(false) takes the working notice
    // away.
    gtk_widget_set_visible(m_message, !text.empty());
  }

  // After a refusal the first field takes the input again, its text selected to be typed over.
  void refuse(const char* text) {
    show_message(text);
    GtkWidget* first = m_current != nullptr ? m_current : m_chosen;
    gtk_widget_grab_focus(first);
    gtk_editable_select_region(GTK_EDITABLE(first), 0, -1);
  }

  void draw_strength() {
    m_weak_confirmed = false;
    std::string chosen = text_of(m_chosen);
    const auto strength = services::estimate_strength(chosen);
    // Noted before the wipe, because the text must not be relied on after it.
    const bool any = !chosen.empty();
    core::wipe(chosen);
    gtk_label_set_text(GTK_LABEL(m_strength), any ? vault_ja::strength_text(strength.level, strength.bits).c_str() : "");
  }

  void set_working(bool working) {
    m_working = working;
    // The fields keep the focus, read-only, so the keyboard stays in the dialog (Esc cancels).
    for (GtkWidget* field : {m_current, m_chosen, m_repeated}) {
      // A field that this kind of dialog does not have is null.
      if (field != nullptr) gtk_editable_set_editable(GTK_EDITABLE(field), !working);
    }
    gtk_widget_set_sensitive(m_submit, !working);
    // The -1 ends the variable-length list of states.
    gtk_accessible_update_state(GTK_ACCESSIBLE(m_window), GTK_ACCESSIBLE_STATE_BUSY, working, -1);
    show_message(working ? vault_ja::working : "");
  }

  void submit() {
    // Enter in a field leads here as well as the button does, so making the button insensitive is
    // not enough to keep a second step from starting.
    if (m_working) return;
    std::string current = m_current != nullptr ? text_of(m_current) : std::string();
    std::string chosen = m_chosen != nullptr ? text_of(m_chosen) : std::string();
    std::string repeated = m_repeated != nullptr ? text_of(m_repeated) : std::string();
    // Wipes the copies read above on the paths that stop before the vault gets them. The fields
    // keep their text, so the user can correct it.
    const auto forget = [&] {
      core::wipe(current);
      core::wipe(chosen);
      core::wipe(repeated);
    };
    // An empty current password is refused without asking the vault. The comma expression wipes
    // first and then shows the message.
    if (m_current != nullptr && current.empty()) return forget(), refuse(vault_ja::empty_password);
    if (m_chosen != nullptr) {
      // When turning on there is no current password to compare with, so null is passed in its
      // place.
      const auto problem =
          services::new_password_problem(chosen, repeated, m_current != nullptr ? &current : nullptr);
      if (problem != NewPasswordProblem::none) return forget(), refuse(problem_text(problem));
      // A weak password goes ahead on the second press; typing in the new field asks again.
      if (services::is_weak(services::estimate_strength(chosen)) && !m_weak_confirmed) {
        forget();
        show_message(vault_ja::weak_confirm);
        m_weak_confirmed = true;
        return;
      }
    }
    // The repeated password has served its purpose in the check above and is not handed on.
    core::wipe(repeated);
    // Set before the vault is called, so that an answer arriving during the call would find the
    // working state in place and could end it.
    set_working(true);
    // Captures the raw pointer, so the dialog object must outlive the step even when the window is
    // already closed.
    auto done = [this](VaultResult<std::string> result) { answered(std::move(result)); };
    switch (m_kind) {
      case VaultDialog::turn_on:
        return m_vault.turn_on(std::move(chosen), std::move(m_plaintext), done);
      case VaultDialog::change_password:
        return m_vault.change_password(std::move(current), std::move(chosen), done);
      case VaultDialog::turn_off:
        return m_vault.turn_off(std::move(current), done);
    }
  }

  void answered(VaultResult<std::string> result) {
    if (m_closed) return;  // cancelled: what the step made was dropped
    if (result || result.error().refusal == VaultRefusal::cancelled) return finish(std::move(result));
    // Has to come before refuse(): it clears the message label, and it makes the fields editable
    // for the next try.
    set_working(false);
    // The list was handed to the step: turning on cannot be tried again from this dialog.
    if (m_kind == VaultDialog::turn_on) return finish(std::move(result));
    // Reached when changing the password or turning protection off; the dialog stays open for
    // another attempt.
    refuse(vault_ja::refusal_text(result.error(), 0).c_str());
  }

  void finish(VaultResult<std::string> result);

  // Held by reference, so the vault must outlive the dialog.
  services::Vault& m_vault;
  VaultDialog m_kind;
  std::string m_plaintext;
  MasterPasswordDialog::Finished m_finished;
  // The window owns the widgets below it, so these pointers are good only until finish() destroys
  // it.
  GtkWidget* m_window = nullptr;
  GtkWidget* m_current = nullptr;
  GtkWidget* m_chosen = nullptr;
  GtkWidget* m_repeated = nullptr;
  GtkWidget* m_strength = nullptr;
  GtkWidget* m_message = nullptr;
  GtkWidget* m_cancel = nullptr;
  GtkWidget* m_submit = nullptr;
  // True while the vault has a step from this dialog: submit() then does nothing, and cancel()
  // needs the vault's consent.
  bool m_working = false;
  bool m_weak_confirmed = false;
  bool m_closed = false;
};

// The one open dialog; a second request while it is open is answered as cancelled.
std::unique_ptr<Dialog> open_dialog;
// A closed dialog whose step may still answer: kept until the main loop is idle again.
std::vector<std::unique_ptr<Dialog>> closed_dialogs;

void Dialog::finish(VaultResult<std::string> result) {
  // A cancel and the step's own answer can both get here; the first one decides the result.
  if (m_closed) return;
  m_closed = true;
  // Emptying the new password field emits "changed" and so runs draw_strength(), which writes to
  // the strength label. This must therefore happen before the window is destroyed.
  for (GtkWidget* field : {m_current, m_chosen, m_repeated}) {
    if (field != nullptr) gtk_editable_set_text(GTK_EDITABLE(field), "");
  }
  gtk_window_destroy(GTK_WINDOW(m_window));
  // The callback is taken out and open_dialog is emptied before the call below, so is_open() is
  // already false by then and the callback may show another dialog.
  auto finished = std::move(m_finished);
  // The step may still call back (it was cancelled): the object stays until it has.
  if (open_dialog.get() == this) closed_dialogs.push_back(std::move(open_dialog));
  finished(std::move(result));
}

}  // namespace

void MasterPasswordDialog::show(GtkWindow* parent, services::Vault& vault, VaultDialog kind, std::string plaintext,
                                Finished finished) {
  if (open_dialog) {
    // The list was passed by value and this request will not use it, so the copy is wiped before
    // the caller is answered.
    core::wipe(plaintext);
    return finished(std::unexpected(VaultError{VaultRefusal::cancelled, {}}));
  }
  open_dialog = std::make_unique<Dialog>(parent, vault, kind, std::move(plaintext), std::move(finished));
}

bool MasterPasswordDialog::is_open() { return open_dialog != nullptr; }

void MasterPasswordDialog::close_open() {
  // The dialog may still be open afterwards: while a step is writing, cancel() returns without
  // closing it and is_open() stays true.
  if (open_dialog) open_dialog->cancel();
}

}  // namespace quillbox::shell
