#pragma once
// Which media type a served page file gets: by signature of its bytes first, by extension after.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quillbox::core {

// A type recognised from the leading bytes (images, archives, HTML, XML, shell scripts), if any.
std::optional<std::string_view> sniff_media_type(std::span<const std::uint8_t> body);

// The type for the text after the path's last "."; "text/html" for any other or none.
std::string_view media_type_for_extension(std::string_view path);

// The rule for a served file: ".svg" paths by extension (an SVG would sniff as XML), otherwise a
// sniffed type other than "text/plain", otherwise the extension.
std::string media_type_for(std::string_view request_path, std::span<const std::uint8_t> body);

}  // namespace quillbox::core
