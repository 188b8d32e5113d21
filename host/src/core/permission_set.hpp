#pragma once
// What the page may call, as read from the permission set's data file at start-up. Immutable once
// built; concurrent calls only read it.

#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/path_scope.hpp"

namespace quillbox::core {

// Where a call comes from: the application's own embedded page, or anything else.
enum class CallOrigin { local, remote };

struct PermissionEntry {
  std::string operation;
  std::vector<std::string> window_labels;   // glob patterns
  std::vector<std::string> webview_labels;  // glob patterns
  CallOrigin origin = CallOrigin::local;
  PathScope path_scope;  // added to the file-service scope for file operations
};

class PermissionSet {
 public:
  // Parses the data file's JSON text. Any unknown key, wrong type, origin other than "local" or
  // path pattern that is neither absolute nor begins with a directory variable is an error,
  // so a slip in the file stops start-up instead of silently widening or narrowing access.
  static std::expected<PermissionSet, std::string> parse(std::string_view json_text);

  std::span<const PermissionEntry> permitted() const { return m_permitted; }
  std::span<const PermissionEntry> refused() const { return m_refused; }
  // Applies to every file-service operation.
  const PathScope& file_service_scope() const { return m_file_service_scope; }

 private:
  std::vector<PermissionEntry> m_permitted;
  std::vector<PermissionEntry> m_refused;
  PathScope m_file_service_scope;
};

}  // namespace quillbox::core
