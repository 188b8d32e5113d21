#pragma once
// Where the engine finds the module it loads into every web process (it makes the process
// non-dumpable): the folder beside the program in a build folder, the one under the library folder
// once installed, which sits at the same place relative to the installed program.

#include <expected>
#include <string>

namespace quillbox::shell {

// The first of those folders that holds the module, or why none does.
std::expected<std::string, std::string> web_process_extensions_dir();

}  // namespace quillbox::shell
