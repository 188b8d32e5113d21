/*
 * Settles a call by two passes over the permission set: a matching refusal ends the decision at
 * once, and otherwise the matching permissions are gathered. The gathered scopes are later merged
 * with the file-service scope for the path check. The set itself is not changed by either step.
 */
#include "core/permission_decision.hpp"

#include <algorithm>

#include "core/glob_match.hpp"

namespace quillbox::core {
namespace {

bool any_label_matches(const std::vector<std::string>& patterns, std::string_view label) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const std::string& pattern) { return glob_match_name(pattern, label); });
}

// Operation and origin must be equal, but one matching label is enough, of the window or of the
// web view. An entry with both label lists empty matches no call.
bool entry_matches(const PermissionEntry& entry, std::string_view operation, const CallSite& call) {
  if (entry.operation != operation || entry.origin != call.origin) return false;
  return any_label_matches(entry.window_labels, call.window_label) ||
         any_label_matches(entry.webview_labels, call.webview_label);
}

void append(std::vector<std::string>& to, const std::vector<std::string>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

std::string not_allowed_text(std::string_view operation) {
  return "Command " + std::string(operation) + " not allowed by ACL";
}

std::expected<AccessGrant, std::string> decide_access(const PermissionSet& set, std::string_view operation,
                                                      const CallSite& call) {
  for (const PermissionEntry& entry : set.refused()) {
    if (entry_matches(entry, operation, call)) return std::unexpected(not_allowed_text(operation));
  }
  AccessGrant grant;
  bool permitted = false;
  // There is no early exit, since each matching entry adds its paths. The flag is kept apart from
  // the grant because an entry with no paths still permits the call.
  for (const PermissionEntry& entry : set.permitted()) {
    if (!entry_matches(entry, operation, call)) continue;
    permitted = true;
    append(grant.entry_scope.allow, entry.path_scope.allow);
    append(grant.entry_scope.deny, entry.path_scope.deny);
  }
  if (!permitted) return std::unexpected(not_allowed_text(operation));
  return grant;
}

// Works on a copy of the set's scope. As the path check tries denials first, a path denied by one
// entry stays denied even if another entry allows it.
PathScope file_operation_scope(const PermissionSet& set, const AccessGrant& grant) {
  PathScope scope = set.file_service_scope();
  append(scope.allow, grant.entry_scope.allow);
  append(scope.deny, grant.entry_scope.deny);
  return scope;
}

}  // namespace quillbox::core
