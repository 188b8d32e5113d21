/*
 * Lends the caller's strings to execve as a null-terminated pointer array.
 */
#include "core/exec_in_place.hpp"

#include <unistd.h>

#include <cerrno>

namespace quillbox::core {

int exec_in_place(const char* program, char** argv, std::vector<std::string> environment) {
  std::vector<char*> entries;
  // These pointers stay valid only while `environment` is left unchanged.
  for (std::string& entry : environment) entries.push_back(entry.data());
  entries.push_back(nullptr);
  execve(program, argv, entries.data());
  return errno;
}

}  // namespace quillbox::core
