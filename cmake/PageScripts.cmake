# Embeds the scripts the window shell injects into every page load (the bridge and the services'
# page-side scripts) as text constants, regenerated whenever one of them changes. Appends to
# QUILLBOX_GENERATED_SOURCES.

set(QUILLBOX_PAGE_SCRIPTS
  bridge_script=${CMAKE_SOURCE_DIR}/host/src/shell/bridge.js
  opener_page_script=${CMAKE_SOURCE_DIR}/host/src/services/opener_page.js
  url_opening_page_script=${CMAKE_SOURCE_DIR}/host/src/services/url_opening_page.js
  dialog_page_script=${CMAKE_SOURCE_DIR}/host/src/services/dialog_page.js
  webview_page_script=${CMAKE_SOURCE_DIR}/host/src/shell/webview_page.js)

set(QUILLBOX_PAGE_SCRIPT_FILES)
foreach(entry IN LISTS QUILLBOX_PAGE_SCRIPTS)
  string(REGEX REPLACE "^[^=]*=" "" script_file "${entry}")
  list(APPEND QUILLBOX_PAGE_SCRIPT_FILES "${script_file}")
endforeach()

string(REPLACE ";" "|" QUILLBOX_PAGE_SCRIPT_ARGUMENT "${QUILLBOX_PAGE_SCRIPTS}")
add_custom_command(
  OUTPUT "${QUILLBOX_GENERATED_DIR}/page_scripts.cpp" "${QUILLBOX_GENERATED_DIR}/page_scripts.hpp"
  COMMAND "${CMAKE_COMMAND}" "-DSCRIPTS=${QUILLBOX_PAGE_SCRIPT_ARGUMENT}" "-DOUT_DIR=${QUILLBOX_GENERATED_DIR}"
          -P "${CMAKE_SOURCE_DIR}/cmake/EmbedPageScripts.cmake"
  DEPENDS ${QUILLBOX_PAGE_SCRIPT_FILES} "${CMAKE_SOURCE_DIR}/cmake/EmbedPageScripts.cmake"
  COMMENT "Embedding the injected page scripts"
  VERBATIM)
list(APPEND QUILLBOX_GENERATED_SOURCES "${QUILLBOX_GENERATED_DIR}/page_scripts.cpp")
