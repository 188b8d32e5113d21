#pragma once

#include <webkit/webkit.h>

namespace quillbox::shell {

// How the window and the web view draw on a machine without a GPU (no DRM render node), where GL
// runs on a software driver. Measured under Xvfb on two cores:
// - GTK's GL renderer maps the window about a second later than its cairo renderer, and loading
//   the GL driver at all as GTK starts adds another 110 ms;
// - the engine's composited drawing keeps its layers in GL textures and composes them on the
//   software driver: opening a panel held the window for 120 ms (500 ms with GPU painting), the
//   first theme switch for 200 ms. Drawn without compositing, each took 30–40 ms.
// So without a GPU, GTK draws with cairo, without GL, and the engine without compositing. A renderer the user
// chose in the environment (GSK_RENDERER, or the engine's WEBKIT_SKIA_ENABLE_CPU_RENDERING for its
// composited path) is kept.
//
// Call before GTK starts.
void choose_window_renderer();
// Call on the settings of each web view before the view is created.
void choose_web_view_drawing(WebKitSettings* settings);

}  // namespace quillbox::shell
