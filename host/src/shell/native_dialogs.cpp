/*
 * Shows the system's file choosers without blocking and hands the chosen paths to a callback. Each
 * chooser is set up first, then passed to show(), which stores it with its callback in a heap
 * record and in a set of open choosers. The user's response and a forced close both go through
 * on_chooser_response(), which removes the record, destroys the dialog and calls back. An empty
 * list of paths stands for a cancelled choice.
 */
#include "shell/native_dialogs.hpp"

#include <gtk/gtk.h>

#include <memory>
#include <set>

#include "platform/gobject_ptr.hpp"
#include "shell/message_box.hpp"

namespace quillbox::shell {
namespace {

// The window the dialogs belong to: the application's (only) window.
GtkWindow* main_window() {
  GApplication* app = g_application_get_default();
  // May be null, with no default application or no window yet; the dialogs then have no parent.
  return app != nullptr ? gtk_application_get_active_window(GTK_APPLICATION(app)) : nullptr;
}

// Keeps the chooser alive until it answers; freed by the response handler.
struct PendingChooser {
  platform::GObjectPtr<GtkFileChooserNative> chooser;
  std::function<void(std::vector<std::string>)> chosen;
};

std::vector<std::string> chosen_paths(GtkFileChooser* chooser) {
  std::vector<std::string> paths;
  // Both the list and the items taken from it come with a reference of their own, which the
  // adopting pointers release.
  auto files = platform::GObjectPtr<GListModel>::adopt(gtk_file_chooser_get_files(chooser));
  for (guint i = 0; i < g_list_model_get_n_items(files.get()); ++i) {
    auto file = platform::GObjectPtr<GFile>::adopt(G_FILE(g_list_model_get_item(files.get(), i)));
    // Only local files can be read later; a chooser answer without a path is treated as none.
    if (platform::GCharPtr path{g_file_get_path(file.get())}) paths.emplace_back(path.get());
  }
  return paths;
}

// The choosers on screen, so a lock can close them.
std::set<PendingChooser*> open_choosers;

void on_chooser_response(GtkNativeDialog* dialog, int response, gpointer pending) {
  // Takes ownership of the record, so the handler must run only once for each chooser. The record,
  // and with it the chooser, lives until the callback has returned.
  const std::unique_ptr<PendingChooser> answer(static_cast<PendingChooser*>(pending));
  open_choosers.erase(answer.get());
  std::vector<std::string> paths;
  if (response == GTK_RESPONSE_ACCEPT) paths = chosen_paths(GTK_FILE_CHOOSER(dialog));
  gtk_native_dialog_destroy(dialog);
  answer->chosen(std::move(paths));
}

void add_filters(GtkFileChooser* chooser, const std::vector<services::FileFilter>& filters) {
  for (const services::FileFilter& filter : filters) {
    auto gtk_filter = platform::GObjectPtr<GtkFileFilter>::adopt(gtk_file_filter_new());
    gtk_file_filter_set_name(gtk_filter.get(), filter.name.c_str());
    // Suffixes match regardless of case, so "CSV" files are offered as well as "csv" ones.
    for (const std::string& extension : filter.extensions) gtk_file_filter_add_suffix(gtk_filter.get(), extension.c_str());
    // The chooser takes its own reference, so the local one may go at the end of the loop body.
    gtk_file_chooser_add_filter(chooser, gtk_filter.get());
  }
}

void start_in(GtkFileChooser* chooser, const std::optional<std::string>& folder) {
  if (!folder) return;
  auto file = platform::GObjectPtr<GFile>::adopt(g_file_new_for_path(folder->c_str()));
  // No error is asked for: the starting folder is a convenience, and the chooser is shown even if
  // it cannot be set.
  gtk_file_chooser_set_current_folder(chooser, file.get(), nullptr);
}

void show(platform::GObjectPtr<GtkFileChooserNative> chooser, std::function<void(std::vector<std::string>)> chosen) {
  // Fetched before the move on the next line, which empties `chooser`; the record then keeps the
  // object alive.
  auto* native = GTK_NATIVE_DIALOG(chooser.get());
  auto* pending = new PendingChooser{std::move(chooser), std::move(chosen)};
  g_signal_connect(native, "response", G_CALLBACK(on_chooser_response), pending);
  open_choosers.insert(pending);
  gtk_native_dialog_show(native);
}

platform::GObjectPtr<GtkFileChooserNative> new_chooser(const std::optional<std::string>& title,
                                                       GtkFileChooserAction action) {
  // GTK keeps no reference of its own to a native chooser, so the adopted one is what holds it.
  return platform::GObjectPtr<GtkFileChooserNative>::adopt(
      gtk_file_chooser_native_new(title ? title->c_str() : nullptr, main_window(), action, nullptr, nullptr));
}

}  // namespace

void NativeDialogs::choose_files_to_open(const services::OpenDialogRequest& request,
                                         std::function<void(std::vector<std::string> paths)> chosen) {
  auto chooser = new_chooser(request.title, GTK_FILE_CHOOSER_ACTION_OPEN);
  auto* file_chooser = GTK_FILE_CHOOSER(chooser.get());
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser.get()), TRUE);
  gtk_file_chooser_set_select_multiple(file_chooser, request.multiple);
  add_filters(file_chooser, request.filters);
  start_in(file_chooser, request.folder);
  show(std::move(chooser), std::move(chosen));
}

void NativeDialogs::choose_file_to_save(const services::SaveDialogRequest& request,
                                        std::function<void(std::optional<std::string> path)> chosen) {
  auto chooser = new_chooser(request.title, GTK_FILE_CHOOSER_ACTION_SAVE);
  auto* file_chooser = GTK_FILE_CHOOSER(chooser.get());
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser.get()), TRUE);
  add_filters(file_chooser, request.filters);
  start_in(file_chooser, request.folder);
  if (request.name) gtk_file_chooser_set_current_name(file_chooser, request.name->c_str());
  show(std::move(chooser), [chosen = std::move(chosen)](std::vector<std::string> paths) {
    // The shared path delivers a list, while a save has at most one target: an empty list becomes
    // nullopt, otherwise the first path is passed on.
    chosen(paths.empty() ? std::nullopt : std::optional<std::string>(std::move(paths.front())));
  });
}

void NativeDialogs::show_message(const std::string& title, const std::string& text, std::function<void()> closed) {
  show_message_box(main_window(), title, text, std::move(closed));
}

void close_open_choosers() {
  // Works on a copy because on_chooser_response() erases its record from open_choosers, which
  // would invalidate the iterator of a loop over the set itself.
  const std::set<PendingChooser*> closing = open_choosers;
  for (PendingChooser* pending : closing) {
    auto* native = GTK_NATIVE_DIALOG(pending->chooser.get());
    gtk_native_dialog_hide(native);
    // Hiding a native dialog emits no response, so the handler is called directly. It frees
    // `pending`, which must not be used after this.
    on_chooser_response(native, GTK_RESPONSE_CANCEL, pending);
  }
}

}  // namespace quillbox::shell
