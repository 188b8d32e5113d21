#pragma once
// The primary selection (what a middle click pastes), which the web view fills from any text the
// user selects in the page.

namespace quillbox::shell {

// Gives the primary selection up if this application holds it, so no selected record text stays
// on offer once the list is locked or the application ends. On the main thread.
void withdraw_own_primary_selection();

}  // namespace quillbox::shell
