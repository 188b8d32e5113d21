#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>

#include "core/app_context.hpp"

namespace quillbox::shell {

// Decodes PNG bytes into straight 8-bit RGBA rows; safe off the main thread.
std::expected<core::RgbaImage, std::string> decode_png_rgba(std::span<const std::uint8_t> png);

}  // namespace quillbox::shell
