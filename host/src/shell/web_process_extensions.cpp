/*
 * Finds the web process module's folder from the running program's path: /opt/app/bin/program
 * gives /opt/app/bin/web-process-extensions.
 */
#include "shell/web_process_extensions.hpp"

#include <glib.h>

#include "platform/gobject_ptr.hpp"

namespace quillbox::shell {

std::expected<std::string, std::string> web_process_extensions_dir() {
  // The program's own file, not argv[0] or the working folder, which the caller chooses.
  const platform::GCharPtr program(g_file_read_link("/proc/self/exe", nullptr));
  if (!program) return std::unexpected(std::string("cannot find the program's own folder"));
  const platform::GCharPtr program_dir(g_path_get_dirname(program.get()));
  const platform::GCharPtr dir(g_build_filename(program_dir.get(), "web-process-extensions", nullptr));
  const platform::GCharPtr module(g_build_filename(dir.get(), QUILLBOX_WEB_PROCESS_HARDENING_MODULE, nullptr));
  // Checked here so that a missing module becomes an error naming the full path;
  // create_web_view_services then returns it before creating any web context.
  if (!g_file_test(module.get(), G_FILE_TEST_IS_REGULAR)) {
    return std::unexpected(std::string("the web process module is missing: ") + module.get());
  }
  return std::string(dir.get());
}

}  // namespace quillbox::shell
