#pragma once
// The main window's web view and what it shares with the rest of the application: the web
// context (private scheme), the persistent network session (local storage) and the user content
// manager (where injected scripts and script-message handlers go).

#include <webkit/webkit.h>

#include <expected>
#include <string>

#include "core/page_files.hpp"
#include "platform/gobject_ptr.hpp"

namespace quillbox::shell {

struct WebViewServices {
  platform::GObjectPtr<WebKitWebContext> context;
  platform::GObjectPtr<WebKitNetworkSession> network_session;
  platform::GObjectPtr<WebKitUserContentManager> content_manager;
};

// `files` must outlive the returned context.
std::expected<WebViewServices, std::string> create_web_view_services(const core::PageFiles& files);

// A floating widget, set up the same way whether or not automation controls it.
WebKitWebView* create_web_view(const WebViewServices& services, bool controlled_by_automation);

}  // namespace quillbox::shell
