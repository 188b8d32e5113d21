#pragma once
// The window shell: GTK application, default menu, main window and its web view, and the orderly
// shutdown that lets the web engine write the page's last stored data.

#include <webkit/webkit.h>

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/app_builder.hpp"
#include "core/app_context.hpp"
#include "shell/probe_script.hpp"

namespace quillbox::shell {

class VaultScreen;

enum class FailureStage {
  building,        // the application could not be built (display, service initialisation)
  opening_window,  // the main window could not be created at launch
};

struct ShellFailure {
  FailureStage stage;
  std::string reason;
};

// Runs on every web view before its first load; where page scripts and script-message handlers are
// added to the view's user content manager.
using WebViewSetup = std::function<void(WebKitWebView* view, WebKitUserContentManager* content_manager)>;

struct ShellOptions {
  // Test-only switches, honoured only in builds with QUILLBOX_WEBDRIVER.
  bool automation = false;
  std::optional<ProbeScript> probe_script;
  std::vector<WebViewSetup> web_view_setups;
  // True while the host's own work (a file write the page started) is still under way; quitting
  // waits for it, within a limit, after the windows are gone.
  std::function<bool()> host_work_pending;
  // Takes back what the application offers other programs (a copied password, selected text);
  // run as quitting begins, while the window still has the keyboard focus that a Wayland
  // compositor asks for before it lets a clipboard change.
  std::function<void()> withdraw_secrets;
  // What the window shows of the protected list, and its locks; must outlive the run.
  VaultScreen* vault_screen = nullptr;
};

// Runs the event loop until the application quits; the exit status on a normal end.
std::expected<int, ShellFailure> run_application(const core::AppBuilder& builder, const core::AppContext& context,
                                                 ShellOptions options);

}  // namespace quillbox::shell
