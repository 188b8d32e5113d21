#pragma once
// Slow work (file access, anything that may wait on a disk) runs on a worker thread and its result
// comes back on the main loop, so the window never waits for it.

#include <expected>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/service_registry.hpp"

namespace quillbox::platform {

// Runs `work` on a worker thread, then `then` on the thread-default main context of the caller.
void run_in_background(std::function<void()> work, std::function<void()> then);

// True while work handed to a worker thread has not yet come back to the main loop, or while a
// `PendingWork` lives: what quitting waits for, so a file write the page asked for is never cut
// off by the end of the process, even one still queued behind another.
bool background_work_pending();

// Counts as background work from its making until it goes: for work that is promised but not yet
// handed to a worker thread. Moved, never copied, so each counts once.
class PendingWork {
 public:
  PendingWork();
  PendingWork(PendingWork&& other) noexcept;
  PendingWork& operator=(PendingWork&&) = delete;
  PendingWork(const PendingWork&) = delete;
  PendingWork& operator=(const PendingWork&) = delete;
  ~PendingWork();

 private:
  bool m_counted = true;
};

// Runs `work` on a worker thread and settles `reply` with its result on the caller's main context.
void reply_from_background(std::function<std::expected<nlohmann::json, std::string>()> work, core::Reply reply);

}  // namespace quillbox::platform
