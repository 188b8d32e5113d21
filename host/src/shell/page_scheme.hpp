#pragma once
// Serves the page files to the web view under the private scheme.

#include <webkit/webkit.h>

#include "core/page_files.hpp"

namespace quillbox::shell {

// `files` must outlive the web context.
void register_page_scheme(WebKitWebContext* context, const core::PageFiles& files);

}  // namespace quillbox::shell
