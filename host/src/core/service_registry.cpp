/*
 * Stores the services in a vector, one entry per name, and searches it linearly.
 */
#include "core/service_registry.hpp"

#include <algorithm>

namespace quillbox::core {

void ServiceRegistry::add(ServiceEntry entry) {
  std::erase_if(m_entries, [&](const ServiceEntry& existing) { return existing.name == entry.name; });
  m_entries.push_back(std::move(entry));
}

// The pointer aims into the vector, so a later add can leave it dangling.
const ServiceEntry* ServiceRegistry::find(std::string_view name) const {
  const auto found = std::ranges::find(m_entries, name, &ServiceEntry::name);
  return found == m_entries.end() ? nullptr : &*found;
}

}  // namespace quillbox::core
