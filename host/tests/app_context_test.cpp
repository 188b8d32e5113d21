#include "core/app_context.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page_table.hpp"

namespace quillbox::core {
namespace {

// Everything but the decoder comes from the generated tables, so a test controls the decoded icon
// without needing a PNG of that shape.
AppContextSources sources_with(std::function<std::expected<RgbaImage, std::string>(std::span<const std::uint8_t>)> decode) {
  return AppContextSources{.page_table = generated::page_file_table(),
                           .script_digests = generated::script_digests(),
                           .window_icon_png = generated::window_icon_png(),
                           .permission_source = generated::permission_source(),
                           .decode_png = std::move(decode)};
}

// Fills four bytes per pixel, so the buffer always matches the given dimensions; 32 by 32 gives
// 4096 bytes.
RgbaImage image(int width, int height) {
  return RgbaImage{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 4), 0x7f)};
}

TEST(AppContext, HoldsTheIdentityWindowIconPageFilesAndDigests) {
  const auto context = build_app_context(sources_with([](auto) -> std::expected<RgbaImage, std::string> {
    return image(32, 32);
  }));
  ASSERT_TRUE(context) << context.error();
  EXPECT_EQ(context->package.name, "Quillbox");
  EXPECT_EQ(context->package.version_text, "1.2.0");
  EXPECT_EQ(context->package.package_name, "quillbox");
  EXPECT_EQ(context->main_window.label, "main");
  EXPECT_EQ(context->main_window.title, "Quillbox");
  EXPECT_EQ(context->window_icon.pixels.size(), 4096u);
  EXPECT_TRUE(context->page_files.lookup("/index.html"));
  EXPECT_EQ(context->script_digests.size(), generated::script_digests().size());
}

TEST(AppContext, AnIconThatDoesNotDecodeToThirtyTwoSquareFailsTheBuildWithItsReason) {
  struct Case {
    std::expected<RgbaImage, std::string> decoded;
    std::string reason_part;
  };
  // A decoder error has to come through in the message. The last case claims 32 by 32 but holds
  // three bytes per pixel, 32 * 32 * 3 = 3072 instead of 4096, so checking width and height alone
  // would let it pass.
  const std::vector<Case> cases{
      {std::unexpected(std::string("not a PNG")), "not a PNG"},
      {image(16, 16), "32x32"},
      {image(32, 64), "32x32"},
      {RgbaImage{32, 32, std::vector<std::uint8_t>(3072)}, "32x32"},
  };
  for (const Case& c : cases) {
    const auto context = build_app_context(sources_with([&](auto) { return c.decoded; }));
    ASSERT_FALSE(context);
    EXPECT_NE(context.error().find("window icon"), std::string::npos) << context.error();
    // Only a part of the reason is matched, so the rest of the wording can change without breaking
    // the test.
    EXPECT_NE(context.error().find(c.reason_part), std::string::npos) << context.error();
  }
}

}  // namespace
}  // namespace quillbox::core
