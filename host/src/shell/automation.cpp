/*
 * Lets end-to-end tests drive the application or run one script in its page, and reads their
 * settings from the command line. For a driver, on_automation_started describes the application to
 * the new session, which then asks for the main view. A probe waits for a load to finish, runs
 * asynchronously and ends as a single printed line in print_probe_value. Both paths keep their
 * data in a heap object that belongs to a signal connection and is freed with it.
 */
#include "shell/automation.hpp"

#include <cstdlib>

#if QUILLBOX_WEBDRIVER

#include <cstdio>
#include <string>
#include <string_view>

#include "core/identity.hpp"
#include "platform/gobject_ptr.hpp"

namespace quillbox::shell {
namespace {

// main_view refers to the caller's pointer, not to a copy of its value. The target can therefore
// be made while that pointer is still null, and a session that asks later gets the view stored
// there by then.
struct AutomationTarget {
  const core::PackageInfo& package;
  WebKitWebView* const& main_view;
};

WebKitWebView* hand_over_main_view(WebKitAutomationSession*, gpointer user_data) {
  return static_cast<AutomationTarget*>(user_data)->main_view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer user_data) {
  const auto& target = *static_cast<AutomationTarget*>(user_data);
  // The driver accepts the session only when this name equals the capabilities' browserName.
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, target.package.package_name.c_str());
  // Parts the text lacks stay zero, because sscanf stops at the first mismatch: "2.5" gives 2, 5,
  // 0 and "2.5.1-beta" gives 2, 5, 1.
  unsigned major = 0, minor = 0, micro = 0;
  std::sscanf(target.package.version_text.c_str(), "%u.%u.%u", &major, &minor, &micro);
  webkit_application_info_set_version(info, static_cast<guint64>(major), static_cast<guint64>(minor),
                                      static_cast<guint64>(micro));
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  // The session borrows the target; it stays owned by the connection made in allow_automation, so
  // no destroy function is given here.
  g_signal_connect(session, "create-web-view", G_CALLBACK(hand_over_main_view), user_data);
}

// gtk_window_destroy raises no "close-request", so a handler that answers that signal with TRUE
// cannot keep the window open.
void destroy_window(WebKitWebView*, gpointer window) { gtk_window_destroy(GTK_WINDOW(window)); }

constexpr std::string_view probe_prefix = "--probe-script=";
constexpr std::string_view awaited_probe_prefix = "--probe-await-script=";

// Takes ownership of raw_error, which is set when value is null. A value with no JSON form, such
// as undefined or a function, yields a null string and is printed as "undefined".
void print_probe_value(JSCValue* value, GError* raw_error) {
  if (!value) {
    std::printf("probe-error: %s\n", platform::GErrorPtr(raw_error)->message);
  } else {
    platform::GCharPtr json(jsc_value_to_json(value, 0));
    std::printf("probe-result: %s\n", json ? json.get() : "undefined");
  }
  // Output to a pipe is block-buffered, so without the flush a waiting test would not see the line
  // until much later.
  std::fflush(stdout);
}

void print_probe_result(GObject* view, GAsyncResult* result, gpointer) {
  GError* raw_error = nullptr;
  auto value = platform::GObjectPtr<JSCValue>::adopt(
      webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &raw_error));
  print_probe_value(value.get(), raw_error);
}

// A promise that rejects, like a script that throws, comes back as the error and gives a
// "probe-error" line.
void print_awaited_probe_result(GObject* view, GAsyncResult* result, gpointer) {
  GError* raw_error = nullptr;
  auto value = platform::GObjectPtr<JSCValue>::adopt(
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &raw_error));
  print_probe_value(value.get(), raw_error);
}

// The signal also fires for the earlier stages of a load, which are skipped. The handler stays
// connected, so a further finished load in the same view runs the probe again.
void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  const auto& probe = *static_cast<const ProbeScript*>(data);
  if (!probe.awaited) {
    webkit_web_view_evaluate_javascript(view, probe.source.c_str(), -1, nullptr, nullptr, nullptr, print_probe_result,
                                        nullptr);
    return;
  }
  // The source becomes an operand: "window.ready" turns into "return await (window.ready);". It
  // must be a single expression, since a statement or a trailing semicolon inside the parentheses
  // is a syntax error.
  const std::string body = "return await (" + probe.source + ");";
  webkit_web_view_call_async_javascript_function(view, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                                 print_awaited_probe_result, nullptr);
}

// With the prefix "--undo-offer-ms=", the argument "--undo-offer-ms=250" gives 250 ms. Zero, a
// negative number or text without leading digits is passed over, and a later argument with the
// same prefix can still supply the value.
std::optional<std::chrono::milliseconds> milliseconds_requested(int argc, char** argv, std::string_view prefix) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument(argv[i]);
    if (!argument.starts_with(prefix)) continue;
    const long milliseconds = std::strtol(std::string(argument.substr(prefix.size())).c_str(), nullptr, 10);
    if (milliseconds > 0) return std::chrono::milliseconds(milliseconds);
  }
  return std::nullopt;
}

}  // namespace

bool automation_requested(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--automation") return true;
  }
  return false;
}

// Call this before the context starts a session. The target is deleted when the signal connection
// goes, at the latest with the context.
void allow_automation(WebKitWebContext* context, const core::PackageInfo& package, WebKitWebView* const& main_view) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect_data(context, "automation-started", G_CALLBACK(on_automation_started),
                        new AutomationTarget{package, main_view},
                        [](gpointer target, GClosure*) { delete static_cast<AutomationTarget*>(target); },
                        GConnectFlags{});
}

// The first match wins. Neither prefix begins the other, so their order does not matter, and
// whatever follows the first equals sign belongs to the script, further equals signs included.
std::optional<ProbeScript> probe_script_requested(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument(argv[i]);
    if (argument.starts_with(probe_prefix)) return ProbeScript{std::string(argument.substr(probe_prefix.size()))};
    if (argument.starts_with(awaited_probe_prefix)) {
      return ProbeScript{std::string(argument.substr(awaited_probe_prefix.size())), true};
    }
  }
  return std::nullopt;
}

std::optional<std::chrono::milliseconds> clipboard_clear_delay_requested(int argc, char** argv) {
  return milliseconds_requested(argc, argv, "--clipboard-clear-ms=");
}

std::optional<std::chrono::milliseconds> undo_offer_length_requested(int argc, char** argv) {
  return milliseconds_requested(argc, argv, "--undo-offer-ms=");
}

std::optional<std::chrono::milliseconds> lock_minute_requested(int argc, char** argv) {
  return milliseconds_requested(argc, argv, "--lock-minute-ms=");
}

// With 250 and 40 given, the object holds "undoOfferMs: 250, lockMinuteMs: 40". A missing timing
// leaves its name out, and with neither the page still finds an empty object. It is frozen and its
// property is not writable, so page code cannot alter it.
void tell_page_test_timings(WebKitUserContentManager* content_manager, const PageTestTimings& timings) {
  std::string values;
  const auto add = [&values](const char* name, const std::optional<std::chrono::milliseconds>& value) {
    if (!value) return;
    if (!values.empty()) values += ", ";
    values += std::string(name) + ": " + std::to_string(value->count());
  };
  add("undoOfferMs", timings.undo_offer);
  add("lockMinuteMs", timings.lock_minute);
  const std::string source =
      "Object.defineProperty(globalThis, 'quillboxTestTimings', { value: Object.freeze({ " + values + " }) });";
  const std::string allowed = std::string(identity::page_origin) + "/*";
  const char* const allow_list[] = {allowed.c_str(), nullptr};
  WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
  webkit_user_content_manager_add_script(content_manager, script);
  webkit_user_script_unref(script);
}

// The handler gets its own copy of the probe, so the caller's may go before the load finishes.
void run_probe_after_load(WebKitWebView* view, const ProbeScript& probe) {
  g_signal_connect_data(view, "load-changed", G_CALLBACK(on_load_changed), new ProbeScript(probe),
                        [](gpointer data, GClosure*) { delete static_cast<ProbeScript*>(data); }, GConnectFlags{});
}

void close_window_on_view_close(WebKitWebView* view, GtkWindow* window) {
  g_signal_connect(view, "close", G_CALLBACK(destroy_window), window);
}

}  // namespace quillbox::shell

#endif
