#pragma once
// What the process sets about itself before anything else starts: no core dumps and no
// attaching by other processes of the same user, since its memory holds the user's passwords.
// Called first thing in `main`, before GTK or the engine start: the engine's helper processes
// inherit the core-size limit (the dumpable flag is reset by their exec, the limit is not).

#include <expected>
#include <string>

namespace quillbox::shell {

// Makes the process non-dumpable, sets its core-file size limit to 0, soft and hard, and has the
// C library overwrite freed memory in it and in the processes it starts.
std::expected<void, std::string> harden_process();

}  // namespace quillbox::shell
