#pragma once
// Answering the web view's requests to the private origin from the page files.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/page_files.hpp"

namespace quillbox::core {

struct ServedResponse {
  int status = 200;
  std::string content_type;
  std::vector<std::pair<std::string, std::string>> headers;  // includes Content-Type
  std::vector<std::uint8_t> body;
};

// The request path: the address without query and fragment, origin, one trailing "/", with its
// escapes decoded, "index.html" when empty and otherwise without its leading "/".
std::string request_path_of(std::string_view address);

ServedResponse serve_request(const PageFiles& files, std::string_view address);

}  // namespace quillbox::core
