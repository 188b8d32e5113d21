#pragma once
// The page's way into the host: the injected scripts, and the one script-message handler that
// receives every bridge call, checks where it came from, decides it with the permission set and
// routes it to a service operation or a host command.

#include <webkit/webkit.h>

#include <string>

#include "core/app_builder.hpp"
#include "core/permission_set.hpp"
#include "core/service_registry.hpp"

namespace quillbox::shell {

class BridgeChannel {
 public:
  // `services` holds the host's services followed by the shell's built-in ones; their page-side
  // scripts are injected after the bridge in that order. Everything passed must outlive the channel.
  // `window_label` names the window whose view the channel serves ("main"); the permission set
  // decides by it.
  BridgeChannel(const core::ServiceRegistry& services, const core::CommandHandler& commands,
                const core::PermissionSet& permissions, std::string bridge_script, std::string secret,
                std::string window_label);
  BridgeChannel(const BridgeChannel&) = delete;
  BridgeChannel& operator=(const BridgeChannel&) = delete;
  ~BridgeChannel();

  // Before the view's first load. The channel holds the view weakly: once the view is gone,
  // messages still in flight are refused.
  void attach(WebKitWebView* view, WebKitUserContentManager* content_manager);

 private:
  static gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                             gpointer self);
  void handle(WebKitWebView* view, JSCValue* message, WebKitScriptMessageReply* reply);

  const core::ServiceRegistry& m_services;
  const core::CommandHandler& m_commands;
  const core::PermissionSet& m_permissions;
  std::string m_bridge_script;
  std::string m_secret;
  std::string m_window_label;
  GWeakRef m_view;
};

}  // namespace quillbox::shell
