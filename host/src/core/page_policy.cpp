/*
 * Compares the media type exactly with a fixed list, so a value carrying a parameter, such as
 * "text/html; charset=utf-8", is not found.
 */
#include "core/page_policy.hpp"

#include <algorithm>
#include <array>

namespace quillbox::core {

bool is_document_media_type(std::string_view media_type) {
  static constexpr std::array<std::string_view, 5> documents{"text/html", "application/xhtml+xml", "image/svg+xml",
                                                             "application/xml", "text/xml"};
  return std::ranges::find(documents, media_type) != documents.end();
}

}  // namespace quillbox::core
