/*
 * Puts a file of prepared answers in front of the real dialogs. Each open or save request takes
 * one line in the background, then either hands it to the caller's callback or passes the request
 * on to the real dialog. Messages go straight to the real one. Whether this layer is used at all
 * is decided in dialogs_for_tests.
 */
#include "shell/scripted_dialogs.hpp"

#if QUILLBOX_WEBDRIVER

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/background.hpp"

namespace quillbox::shell {
namespace {

constexpr const char* answers_variable = "QUILLBOX_TEST_DIALOG_RESPONSES";
constexpr std::string_view cancel_answer = "cancel";

// Reads the file, removes its first line and returns it; nothing when the file has no line.
std::optional<std::string> take_first_line(const std::string& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::string first;
  if (!std::getline(in, first)) return std::nullopt;
  std::stringstream rest;
  // The remainder is read before the file is reopened, since opening with trunc empties it. A file
  // holding "/tmp/a" and "cancel" returns "/tmp/a" and is left with "cancel".
  rest << in.rdbuf();
  in.close();
  std::ofstream(file, std::ios::trunc) << rest.str();
  return first;
}

}  // namespace

// Keeps a reference to `real`, which must outlive this object.
ScriptedDialogs::ScriptedDialogs(std::string answers_file, services::DialogPort& real)
    : m_answers_file(std::move(answers_file)), m_real(real) {}

void ScriptedDialogs::next_answer(std::function<void(std::string answer)> answered, std::function<void()> no_answer) {
  // The background step fills this slot and the second lambda reads it afterwards; sharing it
  // keeps it alive for both.
  auto line = std::make_shared<std::optional<std::string>>();
  platform::run_in_background([file = m_answers_file, line] { *line = take_first_line(file); },
                              [line, answered = std::move(answered), no_answer = std::move(no_answer)] {
                                if (*line) answered(**line);
                                else no_answer();
                              });
}

void ScriptedDialogs::choose_files_to_open(const services::OpenDialogRequest& request,
                                           std::function<void(std::vector<std::string> paths)> chosen) {
  // The request and callback are captured by value because the answer arrives after this call
  // returns; `this` is captured too, so the object must still exist then.
  next_answer(
      [chosen](std::string answer) {
        // A cancelled open is an empty list, and a scripted answer selects exactly one path.
        chosen(answer == cancel_answer ? std::vector<std::string>{} : std::vector<std::string>{std::move(answer)});
      },
      [this, request, chosen] { m_real.choose_files_to_open(request, chosen); });
}

void ScriptedDialogs::choose_file_to_save(const services::SaveDialogRequest& request,
                                          std::function<void(std::optional<std::string> path)> chosen) {
  next_answer(
      [chosen](std::string answer) {
        // Here cancelling is an empty optional instead of an empty list.
        chosen(answer == cancel_answer ? std::nullopt : std::optional<std::string>(std::move(answer)));
      },
      [this, request, chosen] { m_real.choose_file_to_save(request, chosen); });
}

void ScriptedDialogs::show_message(const std::string& title, const std::string& text, std::function<void()> closed) {
  m_real.show_message(title, text, std::move(closed));
}

// `storage` owns the scripted dialogs and must live as long as the returned reference is used; it
// stays untouched when `real` is returned.
services::DialogPort& dialogs_for_tests(services::DialogPort& real, std::unique_ptr<services::DialogPort>& storage) {
  const char* file = std::getenv(answers_variable);
  // A variable set to nothing counts as not set.
  if (file == nullptr || file[0] == '\0') return real;
  storage = std::make_unique<ScriptedDialogs>(file, real);
  return *storage;
}

}  // namespace quillbox::shell

#endif
