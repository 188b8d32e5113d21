#pragma once
// Writes to one path run one after another, in the order the page asked for them, so the last
// write asked for is the one that stays; writes to different paths do not wait for each other.
// Lives on the main loop, like the bridge calls that feed it.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace quillbox::services {

class OrderedWrites : public std::enable_shared_from_this<OrderedWrites> {
 public:
  // A write starts the work and calls `done` on the main loop once it has finished.
  using Write = std::function<void(std::function<void()> done)>;

  void run(const std::string& path, Write write);

 private:
  void start(const std::string& path, Write write);
  void finished(const std::string& path);

  // Paths with a write under way, each with the writes still waiting for it.
  std::map<std::string, std::deque<Write>> m_waiting;
};

}  // namespace quillbox::services
