// Loaded by the engine into every web process of the application as the process starts (the web
// context names this module's folder). The web process holds the page and so, while the list is
// open, its records and any revealed password: it makes itself non-dumpable, so other processes of
// the user cannot read its memory through ptrace or /proc, and it writes no core dump.

#include <sys/prctl.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstring>

#include <webkit/webkit-web-process-extension.h>

extern "C" G_MODULE_EXPORT void webkit_web_process_extension_initialize(WebKitWebProcessExtension*) {
  const rlimit no_core{.rlim_cur = 0, .rlim_max = 0};
  if (setrlimit(RLIMIT_CORE, &no_core) != 0) {
    g_critical("the web process keeps core dumps: %s", std::strerror(errno));
  }
  if (prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0) {
    g_critical("the web process stays readable to other processes: %s", std::strerror(errno));
  }
}
