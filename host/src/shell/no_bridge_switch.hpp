#pragma once
// "--no-bridge", for the end-to-end tests only (QUILLBOX_WEBDRIVER builds): the page loads without
// the host's bridge, as a plain browser would show it. Honoured only together with "--automation".
#if QUILLBOX_WEBDRIVER

namespace quillbox::shell {

bool bridge_left_out(int argc, char** argv);

}  // namespace quillbox::shell

#endif
