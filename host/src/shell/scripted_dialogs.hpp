#pragma once
// Test-only answers for the file dialogs, compiled in only with QUILLBOX_WEBDRIVER. When the
// environment variable QUILLBOX_TEST_DIALOG_RESPONSES names a file, each open or save dialog takes
// the first line of that file as the user's answer and removes it: an absolute path (the chosen
// file) or the word "cancel". With no line left, or no such variable, the real dialog shows.
#if QUILLBOX_WEBDRIVER

#include <memory>
#include <string>

#include "services/dialog_port.hpp"

namespace quillbox::shell {

class ScriptedDialogs final : public services::DialogPort {
 public:
  ScriptedDialogs(std::string answers_file, services::DialogPort& real);

  void choose_files_to_open(const services::OpenDialogRequest& request,
                            std::function<void(std::vector<std::string> paths)> chosen) override;
  void choose_file_to_save(const services::SaveDialogRequest& request,
                           std::function<void(std::optional<std::string> path)> chosen) override;
  void show_message(const std::string& title, const std::string& text, std::function<void()> closed) override;

 private:
  // Runs `answered` with the next line on the main loop, or `no_answer` when none is queued.
  void next_answer(std::function<void(std::string answer)> answered, std::function<void()> no_answer);

  std::string m_answers_file;
  services::DialogPort& m_real;
};

// The dialogs to use: scripted ones over `real` when the variable is set, else `real` itself.
services::DialogPort& dialogs_for_tests(services::DialogPort& real, std::unique_ptr<services::DialogPort>& storage);

}  // namespace quillbox::shell

#endif
