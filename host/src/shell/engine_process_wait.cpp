#include "shell/engine_process_wait.hpp"

#include <glib.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>

#include "platform/gobject_ptr.hpp"

namespace quillbox::shell {
namespace {

// Empty when the file cannot be read. Any process may end while its files are read, and a read
// then fails with ESRCH; a stream would throw that from its buffer, which nothing here catches.
std::string read_proc_file(pid_t pid, const char* name) {
  const std::string path = "/proc/" + std::to_string(pid) + "/" + name;
  gchar* contents = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(path.c_str(), &contents, &length, nullptr)) return {};
  const platform::GCharPtr owned(contents);
  return {owned.get(), length};
}

// Parent id and state from /proc/PID/stat; the command name in parentheses may hold spaces, so the
// fields are read after its closing parenthesis.
struct ProcStat {
  char state = '?';
  pid_t parent = 0;
};

std::optional<ProcStat> read_stat(pid_t pid) {
  const std::string stat = read_proc_file(pid, "stat");
  const auto close = stat.rfind(')');
  if (close == std::string::npos || close + 4 >= stat.size()) return std::nullopt;
  ProcStat result;
  result.state = stat[close + 2];
  const char* first = stat.data() + close + 4;
  std::from_chars(first, stat.data() + stat.size(), result.parent);
  return result;
}

bool is_running(pid_t pid) {
  const auto stat = read_stat(pid);
  return stat && stat->state != 'Z' && stat->state != 'X';
}

}  // namespace

std::vector<pid_t> network_process_children() {
  std::vector<pid_t> children;
  const pid_t self = getpid();
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    pid_t pid = 0;
    if (std::from_chars(name.data(), name.data() + name.size(), pid).ec != std::errc{}) continue;
    const auto stat = read_stat(pid);
    if (!stat || stat->parent != self) continue;
    if (read_proc_file(pid, "cmdline").find("WebKitNetworkProcess") != std::string::npos) children.push_back(pid);
  }
  return children;
}

void wait_for_exit(const std::vector<pid_t>& children, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::ranges::any_of(children, is_running) && std::chrono::steady_clock::now() < deadline) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace quillbox::shell
