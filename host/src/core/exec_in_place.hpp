#pragma once
// Runs a program in this process's place with an environment of the caller's choosing.

#include <string>
#include <vector>

namespace quillbox::core {

// Replaces this process with `program`, given `argv` and `environment` (NAME=VALUE entries).
// Returns only on failure, with the error number.
int exec_in_place(const char* program, char** argv, std::vector<std::string> environment);

}  // namespace quillbox::core
