#pragma once
// One instance at a time, also across a restart. An instance that is ending first gives up the
// application's name on the session bus, so a start made meanwhile becomes the running instance
// instead of handing over to one that is going away. That new instance then waits, before it opens
// its window, until the ending one has written the page's last data and gone: every instance holds
// the instance lock, a file lock in the data folder, for the life of its process.

#include <gdk/gdk.h>
#include <gio/gio.h>

#include <functional>
#include <string>

#include "core/unique_fd.hpp"

namespace quillbox::shell {

class InstanceLock {
 public:
  // Calls `ready` on the main loop once this process holds the lock. The wait is bounded, and a
  // lock file that cannot be used does not keep the window from opening: `ready` is then called
  // without the lock.
  void acquire(std::function<void()> ready);
  bool acquired() const { return m_file.valid(); }

 private:
  core::UniqueFd m_file;
};

// Tells the session bus that this process no longer answers to the application's name `name` on
// `bus` (the application's connection, which it no longer hands out once its main loop has returned).
// Activations sent before that are still delivered; the caller sees them as "activate" while it ends.
void give_up_application_name(GDBusConnection* bus, const char* name);

// The token the launcher gave this start for bringing a window to the front (Wayland's
// XDG_ACTIVATION_TOKEN, X11's DESKTOP_STARTUP_ID), or "" without one. GTK takes
// DESKTOP_STARTUP_ID out of the environment as it loads and hands it to the `display` it opens.
std::string launch_activation_token(GdkDisplay* display);

// Asks the running instance, for a start that found one, to show its window, handing it this
// start's `activation_token` (may be ""), without which a compositor keeps the window behind the
// one in use; true once it has answered. An instance that was ending and has gone answers nothing.
bool activate_running_instance(GApplication* app, const std::string& activation_token);

// Starts the program anew, detached: for a start that reached an ending instance, on either side.
// The new process waits for any other's instance lock. A chain of such starts is cut after a few,
// so an instance that hangs with the name cannot make them go on for ever.
void start_again();

}  // namespace quillbox::shell
