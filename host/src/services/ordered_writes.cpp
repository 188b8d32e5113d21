#include "services/ordered_writes.hpp"

#include <optional>
#include <utility>

namespace quillbox::services {

void OrderedWrites::run(Write write) {
  m_waiting.push_back(Queued{std::move(write), platform::PendingWork()});
  if (!m_writing) start_next();
}

void OrderedWrites::start_next() {
  m_writing = !m_waiting.empty();
  if (!m_writing) return;
  Write write = std::move(m_waiting.front().write);
  // Shared by every copy of `done`: the first call ends the write's pending count and starts the
  // next one; a second call changes nothing.
  auto pending = std::make_shared<std::optional<platform::PendingWork>>(std::move(m_waiting.front().pending));
  m_waiting.pop_front();
  write([self = shared_from_this(), pending] {
    if (!pending->has_value()) return;
    pending->reset();
    self->start_next();
  });
}

}  // namespace quillbox::services
