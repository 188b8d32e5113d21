#pragma once
// The file service's writes run one after another, in the order the page asked for them, so the
// last write asked for is the one that stays. One queue for every write, not one per path: which
// file a path names (another spelling of it, a linked folder on the way, a second hard link) is
// only known by reading the file system on a worker thread, after the order has to be fixed, and
// the page writes a few small files, so waiting behind a write to another file costs little.
// Lives on the main loop, like the bridge calls that feed it. A queued write counts as pending
// background work from the moment it is asked for, so quitting waits for it too.

#include <deque>
#include <functional>
#include <memory>

#include "platform/background.hpp"

namespace quillbox::services {

class OrderedWrites : public std::enable_shared_from_this<OrderedWrites> {
 public:
  // A write starts the work and calls `done` on the main loop once it has finished.
  using Write = std::function<void(std::function<void()> done)>;

  void run(Write write);

 private:
  struct Queued {
    Write write;
    platform::PendingWork pending;
  };

  void start_next();

  std::deque<Queued> m_waiting;
  bool m_writing = false;
};

}  // namespace quillbox::services
