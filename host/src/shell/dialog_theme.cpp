#include "shell/dialog_theme.hpp"

#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "core/identity.hpp"

namespace quillbox::shell {
namespace {

constexpr const char* world_name = "quillbox-theme";
constexpr const char* handler_name = "pageTheme";

// Tells the host whether the page is dark now and after every theme switch. Only a boolean
// crosses: whatever the page puts in the attribute, the host learns one bit.
constexpr const char* theme_watch_script = R"((() => {
  const root = document.documentElement;
  const tell = () => window.webkit.messageHandlers.pageTheme.postMessage(root.getAttribute('data-theme') === 'dark');
  new MutationObserver(tell).observe(root, { attributes: true, attributeFilter: ['data-theme'] });
  tell();
})();)";

struct UserScriptDeleter {
  void operator()(WebKitUserScript* script) const { webkit_user_script_unref(script); }
};

void on_page_theme(WebKitUserContentManager*, JSCValue* dark, gpointer) {
  if (!jsc_value_is_boolean(dark)) return;
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", jsc_value_to_boolean(dark), nullptr);
}

}  // namespace

void follow_page_theme(WebKitUserContentManager* content_manager) {
  const std::string allowed = std::string(identity::page_origin) + "/*";
  const char* const allow_list[] = {allowed.c_str(), nullptr};
  // At the document's end: the root element exists, and the page sets its theme from then on.
  const std::unique_ptr<WebKitUserScript, UserScriptDeleter> script(webkit_user_script_new_for_world(
      theme_watch_script, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, world_name,
      allow_list, nullptr));
  webkit_user_content_manager_add_script(content_manager, script.get());
  webkit_user_content_manager_register_script_message_handler(content_manager, handler_name, world_name);
  const std::string signal = std::string("script-message-received::") + handler_name;
  g_signal_connect(content_manager, signal.c_str(), G_CALLBACK(on_page_theme), nullptr);
}

}  // namespace quillbox::shell
