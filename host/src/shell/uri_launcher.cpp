/*
 * Starts the default handler for an address without waiting for it; the callback later collects
 * the result and logs a failure.
 */
#include "shell/uri_launcher.hpp"

#include <gtk/gtk.h>

#include "platform/gobject_ptr.hpp"

namespace quillbox::shell {
namespace {

void on_launched(GObject*, GAsyncResult* result, gpointer) {
  GError* raw_error = nullptr;
  if (!g_app_info_launch_default_for_uri_finish(result, &raw_error)) {
    // Takes ownership of the error, so it is freed after the message is written.
    const platform::GErrorPtr error(raw_error);
    g_message("no program could open the address: %s", error->message);
  }
}

}  // namespace

void launch_uri(const std::string& address) {
  GdkDisplay* display = gdk_display_get_default();
  // Stays empty when there is no display; the launch then runs with a null context, which GIO
  // accepts.
  platform::GObjectPtr<GdkAppLaunchContext> launch_context;
  if (display != nullptr) {
    launch_context = platform::GObjectPtr<GdkAppLaunchContext>::adopt(gdk_display_get_app_launch_context(display));
  }
  g_app_info_launch_default_for_uri_async(address.c_str(), G_APP_LAUNCH_CONTEXT(launch_context.get()), nullptr,
                                          on_launched, nullptr);
}

}  // namespace quillbox::shell
