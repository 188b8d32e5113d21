#pragma once
// Where the engine finds the module it loads into every web process (it makes the process
// non-dumpable): the folder beside the program, in a build folder as once installed.

#include <expected>
#include <string>

namespace quillbox::shell {

// That folder, or why it does not hold the module.
std::expected<std::string, std::string> web_process_extensions_dir();

}  // namespace quillbox::shell
