#pragma once
// The access decision made for every call of a service operation before it runs.

#include <expected>
#include <string>
#include <string_view>

#include "core/path_scope.hpp"
#include "core/permission_set.hpp"

namespace quillbox::core {

// Who makes the call: the calling window's and web view's labels and where the page came from.
struct CallSite {
  std::string_view window_label;
  std::string_view webview_label;
  CallOrigin origin = CallOrigin::remote;
};

// A permitted call: the path scopes of every matching entry, added up.
struct AccessGrant {
  PathScope entry_scope;
};

// The text every refusal carries; a service that refuses a call on grounds of its own (the shell
// service's unoffered addresses) says it in the same words.
std::string not_allowed_text(std::string_view operation);

// Refused when a refusal entry matches the call, or when no permission entry does; the error is
// "Command <operation> not allowed by ACL". Host commands are outside the set and never come here.
std::expected<AccessGrant, std::string> decide_access(const PermissionSet& set, std::string_view operation,
                                                      const CallSite& call);

// The scope that a file-service operation's path check uses: the file-service scope plus the
// granted call's entry scopes.
PathScope file_operation_scope(const PermissionSet& set, const AccessGrant& grant);

}  // namespace quillbox::core
