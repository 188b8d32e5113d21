#include "services/ordered_writes.hpp"

namespace quillbox::services {

void OrderedWrites::run(const std::string& path, Write write) {
  if (const auto busy = m_waiting.find(path); busy != m_waiting.end()) {
    busy->second.push_back(std::move(write));
    return;
  }
  m_waiting.emplace(path, std::deque<Write>{});
  start(path, std::move(write));
}

void OrderedWrites::start(const std::string& path, Write write) {
  write([self = shared_from_this(), path] { self->finished(path); });
}

void OrderedWrites::finished(const std::string& path) {
  const auto busy = m_waiting.find(path);
  if (busy == m_waiting.end()) return;
  if (busy->second.empty()) {
    m_waiting.erase(busy);
    return;
  }
  Write next = std::move(busy->second.front());
  busy->second.pop_front();
  start(path, std::move(next));
}

}  // namespace quillbox::services
