#pragma once
// The application's own files made readable by its user alone, whatever an older version or another
// program left there: files 0600 and folders 0700, without the set-user, set-group or sticky bits.
// The walk acts through open folder descriptors rather than path names, so a folder swapped for a
// link while it runs cannot lead it elsewhere; it never follows a link, never leaves the file
// system it starts on, and stops after a bounded number of entries and levels. An entry it cannot
// change is passed over. Reads the file system: call it off the main loop.

#include <cstddef>
#include <string>

namespace quillbox::services {

struct PrivateWalkLimits {
  // Entries looked at in all, the starting folder included.
  std::size_t entries = 100'000;
  // Folder levels walked into, the starting folder's own entries being the first.
  int depth = 32;
};

// `folder` itself and everything below it. A missing folder, or one that is a link, is left alone.
void make_tree_private(const std::string& folder, PrivateWalkLimits limits = {});

// One file. A link, a folder or a missing file is left alone.
void make_file_private(const std::string& file);

// On a worker thread, at the file service's start-up: the application data folder and everything below it, the web
// engine's cache folder and everything below it, and the mirror `passwords.json` in Documents.
void make_own_files_private_in_background();

}  // namespace quillbox::services
