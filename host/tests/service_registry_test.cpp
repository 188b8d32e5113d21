/*
 * Checks the order in which services are kept and started. The registry holds one entry per name,
 * and the builder runs the entries' init functions in registry order until one fails.
 */
#include "core/service_registry.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app_builder.hpp"

namespace quillbox::core {
namespace {

ServiceEntry named(std::string name, std::string script = {}) {
  // An empty script stands for none and becomes an absent value, so the entry differs from one
  // with a script.
  return ServiceEntry{.name = std::move(name), .page_script = script.empty() ? std::nullopt : std::optional(script),
                      .operations = {}, .init = {}};
}

std::vector<std::string> names_of(const ServiceRegistry& registry) {
  std::vector<std::string> names;
  for (const auto& entry : registry.entries()) names.push_back(entry.name);
  return names;
}

TEST(ServiceRegistry, KeepsRegistrationOrderAndMovesARegisteredNameToTheEnd) {
  struct Case {
    std::vector<std::string> registrations;
    std::vector<std::string> expected_order;
  };
  // In the last row the second `b` turns a, b, c into a, c, b, and the second `a` then leaves c,
  // b, a.
  const std::vector<Case> cases{
      {{"opener", "shell", "dialog", "fs"}, {"opener", "shell", "dialog", "fs"}},
      {{"opener", "shell", "opener"}, {"shell", "opener"}},
      {{"fs", "fs", "fs"}, {"fs"}},
      {{"a", "b", "c", "b", "a"}, {"c", "b", "a"}},
  };
  for (const Case& c : cases) {
    ServiceRegistry registry;
    for (const auto& name : c.registrations) registry.add(named(name));
    EXPECT_EQ(names_of(registry), c.expected_order);
  }
}

TEST(ServiceRegistry, ReplacementKeepsTheLaterEntry) {
  ServiceRegistry registry;
  registry.add(named("shell", "first();"));
  registry.add(named("dialog"));
  registry.add(named("shell", "second();"));
  ASSERT_NE(registry.find("shell"), nullptr);
  EXPECT_EQ(registry.find("shell")->page_script, "second();");
  EXPECT_EQ(registry.find("missing"), nullptr);
}

TEST(AppBuilder, InitialisesInOrderAndStopsAtTheFirstFailureNamingTheService) {
  std::vector<std::string> calls;
  AppBuilder builder;
  // Each name is a copy that the init function captures by value, because it runs only after the
  // loop has ended. The call log is captured by reference so that all of them write to the same
  // list.
  for (const std::string name : {"opener", "shell", "dialog", "fs"}) {
    ServiceEntry entry = named(name);
    entry.init = [&calls, name]() -> std::expected<void, std::string> {
      calls.push_back(name);
      if (name == "dialog") return std::unexpected("no display");
      return {};
    };
    builder.services.add(std::move(entry));
  }
  const auto result = builder.init_services();
  ASSERT_FALSE(result);
  EXPECT_NE(result.error().find("dialog"), std::string::npos);
  EXPECT_NE(result.error().find("no display"), std::string::npos);
  // `dialog` is logged because it was tried and failed; `fs`, registered after it, must never have
  // been started.
  EXPECT_EQ(calls, (std::vector<std::string>{"opener", "shell", "dialog"}));
}

}  // namespace
}  // namespace quillbox::core
