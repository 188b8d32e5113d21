// The default menu's model (GIO only, so no display is needed).
#include "shell/app_menu.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillbox::shell {
namespace {

// Gives an empty string when the item lacks the attribute or holds it as another type than a
// string. The "s" format hands over an allocated copy, which the temporary owner holds until the
// returned string has been made from it.
std::string attribute(GMenuModel* model, int index, const char* name) {
  gchar* value = nullptr;
  if (!g_menu_model_get_item_attribute(model, index, name, "s", &value)) return {};
  return platform::GCharPtr(value).get();
}

// "label -> action" per item, "--" between sections.
std::vector<std::string> items_of(GMenuModel* menu) {
  std::vector<std::string> items;
  // Expects every direct item of the menu to be a section; an item placed there without one has no
  // section link to follow. Two sections of one item each give three entries: item, "--", item.
  for (int section = 0; section < g_menu_model_get_n_items(menu); ++section) {
    if (section > 0) items.push_back("--");
    // GIO returns a new reference to the linked model, so it is adopted; taking another one would
    // leak the section.
    const auto part =
        platform::GObjectPtr<GMenuModel>::adopt(g_menu_model_get_item_link(menu, section, G_MENU_LINK_SECTION));
    for (int item = 0; item < g_menu_model_get_n_items(part.get()); ++item) {
      items.push_back(attribute(part.get(), item, G_MENU_ATTRIBUTE_LABEL) + " -> " +
                      attribute(part.get(), item, G_MENU_ATTRIBUTE_ACTION));
    }
  }
  return items;
}

TEST(DefaultMenu, SixMenusInOrderWithTheirItems) {
  const core::PackageInfo package{.name = "Quillbox", .version_text = "1.2.0", .authors = "Tarnwick",
                                  .description = "", .package_name = "quillbox"};
  const auto bar = default_menu_model(package);
  GMenuModel* model = G_MENU_MODEL(bar.get());
  struct Menu {
    std::string label;
    std::vector<std::string> items;
  };
  // The underscores mark the mnemonic letters and are compared as part of the label, so losing or
  // moving one fails the test. Help has no items, yet its submenu must exist.
  const std::vector<Menu> expected{
      {"Quillbox", {"About Quillbox -> app.about", "--", "Quit Quillbox -> app.quit"}},
      {"File", {"_Lock -> window.lock", "--", "_Close Window -> window.close"}},
      {"Edit",
       {"Undo -> window.undo", "Redo -> window.redo", "--", "Cu_t -> window.cut", "_Copy -> window.copy", "_Paste -> window.paste",
        "Select _All -> window.select-all"}},
      {"View", {"Toggle Full Screen -> window.toggle-fullscreen"}},
      {"Window", {"_Minimize -> window.minimize", "Zoom -> window.zoom", "--", "_Close Window -> window.close"}},
      {"Help", {}},
  };
  // Has to stop the test on a mismatch: the loop runs to the model's count and indexes `expected`
  // with it, so a seventh menu would read past the end.
  ASSERT_EQ(g_menu_model_get_n_items(model), static_cast<int>(expected.size()));
  for (int index = 0; index < g_menu_model_get_n_items(model); ++index) {
    EXPECT_EQ(attribute(model, index, G_MENU_ATTRIBUTE_LABEL), expected[index].label);
    const auto submenu =
        platform::GObjectPtr<GMenuModel>::adopt(g_menu_model_get_item_link(model, index, G_MENU_LINK_SUBMENU));
    // Stops here if the item has no submenu, before the null pointer is passed on to be walked.
    ASSERT_TRUE(submenu);
    EXPECT_EQ(items_of(submenu.get()), expected[index].items) << expected[index].label;
  }
}

}  // namespace
}  // namespace quillbox::shell
