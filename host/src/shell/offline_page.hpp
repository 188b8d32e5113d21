#pragma once
// The page stays on the machine: before the view loads its first address, a content filter goes
// into the view's user content manager that blocks every load (documents, scripts, styles, images,
// fetches, sockets) except from the private origin and the in-page kinds of address (data:,
// blob:, about:). Addresses the user asks to open still go to the browser, by the navigation
// policy and the shell service, never through the view.
//
// The filter is compiled on every start into a folder only the application writes, and only the
// filter compiled in this run is used: a compiled filter found on disk may have been put there by
// someone else. Should compiling fail, the page still loads and shows the user's list (one line on
// standard error says why): the view's proxy keeps it off the network without the filter.

#include <webkit/webkit.h>

#include <string>

namespace quillbox::shell {

// Loads `address` in `view` once the filter is in place (the compiled form is kept in
// `store_dir`). If the view is gone by then, nothing happens.
void load_with_network_blocked(WebKitWebView* view, const std::string& address, const std::string& store_dir);

}  // namespace quillbox::shell
