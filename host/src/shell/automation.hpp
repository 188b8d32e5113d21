#pragma once
// WebDriver control of the application, for the end-to-end tests only: compiled in with
// QUILLBOX_WEBDRIVER and switched on by the "--automation" argument that WebKitWebDriver passes.
#if QUILLBOX_WEBDRIVER

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <chrono>
#include <optional>
#include <string>

#include "core/app_context.hpp"
#include "shell/probe_script.hpp"

namespace quillbox::shell {

bool automation_requested(int argc, char** argv);

// Lets WebKitWebDriver drive `context`; its sessions get the main window's web view, which
// `main_view` points to once the window is open. `package` and `main_view` must outlive `context`.
void allow_automation(WebKitWebContext* context, const core::PackageInfo& package, WebKitWebView* const& main_view);

// WebKit gives every automation-controlled view its own ephemeral network session, so what a
// driven page stores never reaches the disk. Tests of stored data therefore start the binary
// without a driver and "--probe-script=JS": once the page has loaded, the script runs in it and its
// JSON result is printed on standard output as one line, "probe-result: <json>" (or "probe-error:
// <message>"). "--probe-await-script=JS" takes a script whose value is a promise and prints the line
// once it settles, for a probe that waits for something the page does after loading.
std::optional<ProbeScript> probe_script_requested(int argc, char** argv);
void run_probe_after_load(WebKitWebView* view, const ProbeScript& probe);

// "--clipboard-clear-ms=N": how soon a copied password leaves the clipboard, so a test need not
// wait the shipped half minute.
std::optional<std::chrono::milliseconds> clipboard_clear_delay_requested(int argc, char** argv);

// "--undo-offer-ms=N": how long the page offers to undo a deletion, so a test of the offer running
// out need not wait the shipped eight seconds.
std::optional<std::chrono::milliseconds> undo_offer_length_requested(int argc, char** argv);
// "--lock-minute-ms=N": the length of a minute for the page's inactivity lock, so a test of
// "lock after 1 minute" waits N milliseconds.
std::optional<std::chrono::milliseconds> lock_minute_requested(int argc, char** argv);

// The page learns the timings given from `quillboxTestTimings` (`undoOfferMs`, `lockMinuteMs`),
// which the script added here defines before the page's own scripts run.
struct PageTestTimings {
  std::optional<std::chrono::milliseconds> undo_offer;
  std::optional<std::chrono::milliseconds> lock_minute;
};
void tell_page_test_timings(WebKitUserContentManager* content_manager, const PageTestTimings& timings);

// The driver's "close window" command: the view asks to close and its window goes with it.
void close_window_on_view_close(WebKitWebView* view, GtkWindow* window);

}  // namespace quillbox::shell

#endif
