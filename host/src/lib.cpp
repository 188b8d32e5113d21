#include "lib.hpp"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "core/app_builder.hpp"
#include "core/app_context.hpp"
#include "core/identity.hpp"
#include "page_table.hpp"
#include "shell/application.hpp"
#include "shell/automation.hpp"
#include "shell/png_decoder.hpp"

namespace quillbox {
namespace {

// Every text the host prints itself.
constexpr std::string_view thread_failure_text = "unable to create thread with 8MiB stack: ";
constexpr std::string_view context_failure_text = "the generated application context failed during its creation: ";
constexpr std::string_view build_failure_text = "error while running the application: ";
constexpr std::string_view window_failure_text = "Failed to setup app: ";
constexpr int startup_failure_status = 101;

constexpr std::size_t context_thread_stack = 8 * 1024 * 1024;
constexpr const char* context_thread_name = "context-builder";

[[noreturn]] void fail_startup(std::string_view text, std::string_view reason) {
  std::fprintf(stderr, "%.*s%.*s\n", static_cast<int>(text.size()), text.data(), static_cast<int>(reason.size()),
               reason.data());
  std::exit(startup_failure_status);
}

core::AppBuilder build_application_builder() {
  core::AppBuilder builder;
  for (const char* name : {"opener", "shell", "dialog", "fs"}) {
    builder.services.add(core::ServiceEntry{.name = name, .page_script = std::nullopt, .operations = {}, .init = {}});
  }
  builder.command_handler = [](core::CommandCall& call) {
    if (call.name != "get_app_version") return false;
    call.reply(nlohmann::json(std::string(identity::version_text)));
    return true;
  };
  return builder;
}

struct ContextJob {
  std::optional<std::expected<core::AppContext, std::string>> result;
};

void* build_context_on_thread(void* job) {
  static_cast<ContextJob*>(job)->result = core::build_app_context(core::AppContextSources{
      .page_table = generated::page_file_table(),
      .script_digests = generated::script_digests(),
      .window_icon_png = generated::window_icon_png(),
      .permission_source = generated::permission_source(),
      .decode_png = shell::decode_png_rgba,
  });
  return nullptr;
}

// The context is built on a thread of its own with a large stack while this thread waits.
core::AppContext build_context() {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  int error = pthread_attr_setstacksize(&attributes, context_thread_stack);
  ContextJob job;
  pthread_t thread{};
  if (error == 0) error = pthread_create(&thread, &attributes, build_context_on_thread, &job);
  pthread_attr_destroy(&attributes);
  if (error != 0) fail_startup(thread_failure_text, std::strerror(error));
  pthread_setname_np(thread, context_thread_name);
  pthread_join(thread, nullptr);
  if (!job.result || !*job.result) fail_startup(context_failure_text, job.result ? job.result->error() : "no result");
  return std::move(**job.result);
}

}  // namespace

void run(int argc, char** argv) {
  const core::AppBuilder builder = build_application_builder();
  const core::AppContext context = build_context();
  shell::ShellOptions options;
#if QUILLBOX_WEBDRIVER
  options.automation = shell::automation_requested(argc, argv);
#else
  (void)argc;
  (void)argv;
#endif
  const auto status = shell::run_application(builder, context, std::move(options));
  if (!status) {
    const bool window = status.error().stage == shell::FailureStage::opening_window;
    fail_startup(window ? window_failure_text : build_failure_text, status.error().reason);
  }
  std::exit(*status);
}

}  // namespace quillbox
