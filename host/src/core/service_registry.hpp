#pragma once
// The host services the page may call, in registration order: the order decides both their
// initialisation and the order of their page-side scripts in every page load.

#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/path_scope.hpp"

namespace quillbox::core {

// Settles the page's promise once: a JSON value, or a plain text for a rejection.
using Reply = std::function<void(std::expected<nlohmann::json, std::string>)>;

// A permitted call of an operation: the page's arguments object, and the path scope that the
// permission entries matching the call grant (with the file-service scope), for path checks.
struct OperationCall {
  nlohmann::json args;
  PathScope scope;
};
using Operation = std::function<void(const OperationCall& call, Reply reply)>;

struct ServiceEntry {
  std::string name;
  std::optional<std::string> page_script;
  std::map<std::string, Operation, std::less<>> operations;
  // Runs once while the application is built; an error stops start-up.
  std::function<std::expected<void, std::string>()> init;
};

class ServiceRegistry {
 public:
  // A name registered again replaces the earlier entry, which leaves its place in the order.
  void add(ServiceEntry entry);

  const ServiceEntry* find(std::string_view name) const;
  const std::vector<ServiceEntry>& entries() const { return m_entries; }

 private:
  std::vector<ServiceEntry> m_entries;
};

}  // namespace quillbox::core
