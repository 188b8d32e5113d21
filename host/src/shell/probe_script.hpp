#pragma once

#include <string>

namespace quillbox::shell {

// A script the test build runs in the page once it has loaded, printing its JSON value on standard
// output (see automation.hpp).
struct ProbeScript {
  std::string source;
  // The script's value is a promise; its line is printed once the promise settles.
  bool awaited = false;
};

}  // namespace quillbox::shell
