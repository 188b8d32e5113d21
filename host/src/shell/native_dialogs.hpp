#pragma once
// The system's file choosers and message box, as children of the application's main window.

#include "services/dialog_port.hpp"

namespace quillbox::shell {

class NativeDialogs final : public services::DialogPort {
 public:
  void choose_files_to_open(const services::OpenDialogRequest& request,
                            std::function<void(std::vector<std::string> paths)> chosen) override;
  void choose_file_to_save(const services::SaveDialogRequest& request,
                           std::function<void(std::optional<std::string> path)> chosen) override;
  void show_message(const std::string& title, const std::string& text, std::function<void()> closed) override;
};

// Closes every file chooser still open, as if cancelled (a lock): what it was for writes nothing.
void close_open_choosers();

}  // namespace quillbox::shell
