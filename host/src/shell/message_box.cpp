#include "shell/message_box.hpp"

#include <memory>

namespace quillbox::shell {
namespace {

void on_response(GtkDialog* dialog, int, gpointer closed) {
  const std::unique_ptr<std::function<void()>> callback(static_cast<std::function<void()>*>(closed));
  gtk_window_destroy(GTK_WINDOW(dialog));
  (*callback)();
}

}  // namespace

void show_message_box(GtkWindow* parent, const std::string& title, const std::string& text, std::function<void()> closed) {
  // Not modal: the page keeps running and the user may leave the box open while using the window;
  // several boxes may be open at once.
  GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_INFO,
                                             GTK_BUTTONS_OK, "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), new std::function<void()>(std::move(closed)));
  gtk_window_present(GTK_WINDOW(dialog));
}

}  // namespace quillbox::shell
