#pragma once
// Hands bytes to another program through a pipe it gave us (a clipboard read), without ever
// blocking the main loop on a slow reader and without the process dying when the reader has gone.

#include <glib.h>

namespace quillbox::shell {

// Writes all of `bytes` into `fd` as the reader takes them, then closes `fd`; takes over both.
// On the main thread.
void write_to_pipe_and_close(int fd, GBytes* bytes);

}  // namespace quillbox::shell
