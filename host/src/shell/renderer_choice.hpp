#pragma once

namespace quillbox::shell {

// Picks how the window and the web view draw, before GTK or the engine starts. On a machine without
// a GPU (no DRM render node), GL runs on a software driver: GTK's GL renderer then takes about a
// second longer to map the window than its cairo renderer, and the engine's GPU path compiles
// shaders on the CPU while its first frames are drawn (a panel's first opening held the window for
// up to 1.5 s, against under a tenth of that when the engine draws on the CPU). So both draw on the
// CPU there. A renderer the user chose in the environment is kept.
void choose_renderers_for_this_machine();

}  // namespace quillbox::shell
