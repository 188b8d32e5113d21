/*
 * Feeds the whole PNG to a GdkPixbuf loader, ensures an alpha channel and copies the rows into one
 * buffer without padding. Failures come back as text instead of an image.
 */
#include "shell/png_decoder.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "platform/gobject_ptr.hpp"

namespace quillbox::shell {

std::expected<core::RgbaImage, std::string> decode_png_rgba(std::span<const std::uint8_t> png) {
  GError* raw_error = nullptr;
  auto loader = platform::GObjectPtr<GdkPixbufLoader>::adopt(gdk_pixbuf_loader_new_with_type("png", &raw_error));
  if (!loader) return std::unexpected(platform::GErrorPtr(raw_error)->message);
  // Closing tells the loader that no more data follows, so a truncated image can fail here even
  // after a successful write. It is skipped when the write fails, which leaves the first error in
  // place.
  const bool written = gdk_pixbuf_loader_write(loader.get(), png.data(), png.size(), &raw_error) &&
                       gdk_pixbuf_loader_close(loader.get(), &raw_error);
  if (!written) return std::unexpected(platform::GErrorPtr(raw_error)->message);
  // Borrowed from the loader, so it is not adopted.
  GdkPixbuf* decoded = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (decoded == nullptr) return std::unexpected("no image in the PNG data");
  // Images without alpha gain an opaque channel, so every caller sees four bytes a pixel.
  auto pixbuf = platform::GObjectPtr<GdkPixbuf>::adopt(gdk_pixbuf_add_alpha(decoded, FALSE, 0, 0, 0));
  if (!pixbuf || gdk_pixbuf_get_bits_per_sample(pixbuf.get()) != 8) {
    return std::unexpected("unsupported PNG pixel format");
  }
  core::RgbaImage image{.width = gdk_pixbuf_get_width(pixbuf.get()),
                        .height = gdk_pixbuf_get_height(pixbuf.get()),
                        .pixels = {}};
  const int stride = gdk_pixbuf_get_rowstride(pixbuf.get());
  const guint8* rows = gdk_pixbuf_read_pixels(pixbuf.get());
  // Rows in the pixbuf may end in padding: at width 3, 12 bytes are copied from each row, while
  // the next row starts a full stride later.
  const auto row_bytes = static_cast<std::size_t>(image.width) * 4;
  image.pixels.reserve(row_bytes * static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    const guint8* row = rows + static_cast<std::ptrdiff_t>(y) * stride;
    image.pixels.insert(image.pixels.end(), row, row + row_bytes);
  }
  return image;
}

}  // namespace quillbox::shell
