#include "shell/pipe_writer.hpp"

#include <fcntl.h>
#include <glib-unix.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace quillbox::shell {
namespace {

struct PendingWrite {
  int fd;
  GBytes* bytes;
  gsize written = 0;
};

// One write, with SIGPIPE held back for this thread: a reader that closed its end makes write()
// fail with EPIPE and raise SIGPIPE, which would otherwise end the process. The held signal is
// taken off again, unless one was already pending.
ssize_t write_without_sigpipe(int fd, const char* data, gsize size) {
  sigset_t pipe_signal, previous;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  sigset_t pending;
  sigpending(&pending);
  const bool already_pending = sigismember(&pending, SIGPIPE) == 1;
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous);
  const ssize_t result = ::write(fd, data, size);
  const int write_error = errno;
  if (result < 0 && write_error == EPIPE && !already_pending) {
    const timespec no_wait{};
    sigtimedwait(&pipe_signal, nullptr, &no_wait);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = write_error;
  return result;
}

void finish(PendingWrite* pending) {
  ::close(pending->fd);
  g_bytes_unref(pending->bytes);
  delete pending;
}

// Writes what the pipe takes now; true while more is left for when it has room again.
bool write_some(PendingWrite& pending) {
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(pending.bytes, &size));
  while (pending.written < size) {
    const ssize_t written = write_without_sigpipe(pending.fd, data + pending.written, size - pending.written);
    if (written > 0) {
      pending.written += static_cast<gsize>(written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    return written < 0 && errno == EAGAIN;
  }
  return false;
}

gboolean on_pipe_ready(gint, GIOCondition, gpointer data) {
  auto* pending = static_cast<PendingWrite*>(data);
  if (write_some(*pending)) return G_SOURCE_CONTINUE;
  finish(pending);
  return G_SOURCE_REMOVE;
}

}  // namespace

void write_to_pipe_and_close(int fd, GBytes* bytes) {
  auto* pending = new PendingWrite{fd, bytes};
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0 || !write_some(*pending)) {
    finish(pending);
    return;
  }
  g_unix_fd_add(fd, static_cast<GIOCondition>(G_IO_OUT | G_IO_ERR | G_IO_HUP), on_pipe_ready, pending);
}

}  // namespace quillbox::shell
