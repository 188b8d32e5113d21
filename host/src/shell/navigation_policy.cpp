#include "shell/navigation_policy.hpp"

#include <string_view>

#include "build_settings.hpp"
#include "core/private_origin.hpp"
#include "shell/uri_launcher.hpp"

namespace quillbox::shell {
namespace {

gboolean decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // The page has no frames of its own, so every navigation it starts is the main frame's; a new
  // window would leave the origin as well. Other addresses never load inside the application.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION || uri == nullptr || !core::is_private_origin_address(uri)) {
    webkit_policy_decision_ignore(decision);
    // A link the user followed to the address the page offers opens in the browser instead, as the
    // shell service would open it; any other address, and navigations no one asked for, open nothing.
    if (uri != nullptr && webkit_navigation_action_is_user_gesture(action) && uri == build_settings::donation_url) {
      launch_uri(uri);
    }
    return TRUE;
  }
  return FALSE;
}

}  // namespace

void keep_on_private_origin(WebKitWebView* view) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(decide_policy), nullptr);
}

}  // namespace quillbox::shell
