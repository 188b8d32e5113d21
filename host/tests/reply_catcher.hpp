#pragma once
// Catches the settlement of one service call and runs the main loop until it arrives, since
// services finish their work on worker threads and reply through the main context.

#include <glib.h>

#include <expected>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/service_registry.hpp"

namespace quillbox::testing {

class ReplyCatcher {
 public:
  core::Reply reply() {
    return [state = m_state](std::expected<nlohmann::json, std::string> result) {
      ++state->settlements;
      state->result = std::move(result);
    };
  }

  bool settled() const { return m_state->result.has_value(); }
  int settlements() const { return m_state->settlements; }

  // Iterates the default main context until the reply has come.
  const std::expected<nlohmann::json, std::string>& wait() const {
    while (!settled()) g_main_context_iteration(nullptr, TRUE);
    return *m_state->result;
  }

 private:
  struct State {
    std::optional<std::expected<nlohmann::json, std::string>> result;
    int settlements = 0;
  };
  std::shared_ptr<State> m_state = std::make_shared<State>();
};

}  // namespace quillbox::testing
