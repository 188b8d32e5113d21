#pragma once
// Bytes of a secret text for GLib and GDK to hold: the last owner to let them go wipes them, where
// a copy GLib made of its own would be freed as it is.

#include <glib.h>

#include <string>

namespace quillbox::shell {

// A new reference to a copy of `text`.
GBytes* wiped_when_released(const std::string& text);

}  // namespace quillbox::shell
