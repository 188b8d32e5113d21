#pragma once
// The content security policy the page is served with. The page's script is treated as untrusted:
// whatever markup or script text reaches the document, only the page's own script files run (no
// inline script or handler attribute, no eval or Function), nothing is fetched from, sent to or
// framed from anywhere but the page's own origin, and no form or base address leads elsewhere.
// Styles come only from the page's own compiled sheet: no style element or style attribute in
// markup applies. The page's script still sets single properties through the element's style
// object, which the policy does not govern.
// The bridge and the services' page-side scripts are the engine's user scripts, which the policy
// does not govern.

#include <string_view>

namespace quillbox::core {

inline constexpr std::string_view page_content_policy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
    "font-src 'self'; connect-src 'self'; frame-src 'none'; object-src 'none'; base-uri 'none'; "
    "form-action 'none'";

// Whether a response of this media type can be shown as a document, where the policy applies:
// HTML, and SVG and XML, which may carry scripts of their own. Scripts, styles and data need none.
bool is_document_media_type(std::string_view media_type);

}  // namespace quillbox::core
