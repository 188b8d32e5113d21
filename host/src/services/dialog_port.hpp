#pragma once
// What the dialog service needs from the window shell: the system's file dialogs and message box.
// Every call returns at once and answers later on the main loop.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillbox::services {

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot, matched regardless of case
};

struct OpenDialogRequest {
  std::optional<std::string> title;
  std::vector<FileFilter> filters;
  bool multiple = false;
  std::optional<std::string> folder;  // where to start; nothing: the system's choice
};

struct SaveDialogRequest {
  std::optional<std::string> title;
  std::vector<FileFilter> filters;
  std::optional<std::string> folder;  // where to start; nothing: the system's choice
  std::optional<std::string> name;    // proposed file name; nothing: none
};

class DialogPort {
 public:
  virtual ~DialogPort() = default;
  // The chosen files' absolute paths; none when the user cancels.
  virtual void choose_files_to_open(const OpenDialogRequest& request,
                                    std::function<void(std::vector<std::string> paths)> chosen) = 0;
  // The chosen absolute path; nothing when the user cancels.
  virtual void choose_file_to_save(const SaveDialogRequest& request,
                                   std::function<void(std::optional<std::string> path)> chosen) = 0;
  // A box with the text and one button; `closed` runs once the user has closed it.
  virtual void show_message(const std::string& title, const std::string& text, std::function<void()> closed) = 0;
};

}  // namespace quillbox::services
