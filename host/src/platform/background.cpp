#include "platform/background.hpp"

#include <gio/gio.h>

#include <atomic>
#include <memory>
#include <optional>
#include <utility>

#include "platform/gobject_ptr.hpp"

namespace quillbox::platform {
namespace {

std::atomic<std::size_t> jobs_in_flight{0};

struct Job {
  std::function<void()> work;
  std::function<void()> then;
};

void run_job(GTask* task, gpointer, gpointer job, GCancellable*) {
  static_cast<Job*>(job)->work();
  // Returning is what schedules the completion callback on the main context.
  g_task_return_boolean(task, TRUE);
}

void finish_job(GObject*, GAsyncResult*, gpointer job) {
  const std::unique_ptr<Job> finished(static_cast<Job*>(job));
  // Counted down only after `then`: work it starts in turn (the next write to the same file) is
  // counted before this job stops counting, so the count never drops to zero in between.
  finished->then();
  --jobs_in_flight;
}

}  // namespace

bool background_work_pending() { return jobs_in_flight > 0; }

PendingWork::PendingWork() { ++jobs_in_flight; }

PendingWork::PendingWork(PendingWork&& other) noexcept : m_counted(std::exchange(other.m_counted, false)) {}

PendingWork::~PendingWork() {
  if (m_counted) --jobs_in_flight;
}

void run_in_background(std::function<void()> work, std::function<void()> then) {
  ++jobs_in_flight;
  auto* job = new Job{std::move(work), std::move(then)};
  // The completion callback owns the job; it runs on the main context that created the task.
  auto task = GObjectPtr<GTask>::adopt(g_task_new(nullptr, nullptr, finish_job, job));
  g_task_set_task_data(task.get(), job, nullptr);
  g_task_run_in_thread(task.get(), run_job);
}

void reply_from_background(std::function<std::expected<nlohmann::json, std::string>()> work, core::Reply reply) {
  auto result = std::make_shared<std::optional<std::expected<nlohmann::json, std::string>>>();
  run_in_background([work = std::move(work), result] { *result = work(); },
                    [reply = std::move(reply), result] { reply(std::move(**result)); });
}

}  // namespace quillbox::platform
