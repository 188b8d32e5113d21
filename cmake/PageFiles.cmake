# Stages the page (src/ with its style sheet compiled by Tailwind CSS's command-line build and its
# script modules, the generated build settings and the Lucide icons they draw bundled by esbuild) into
# ${CMAKE_BINARY_DIR}/page, a folder a plain browser can also open over http, then generates the
# compressed page-file table from it. Sets QUILLBOX_GENERATED_SOURCES and QUILLBOX_GENERATED_DIR for
# the host library.

set(QUILLBOX_PAGE_SOURCE_DIR "${CMAKE_SOURCE_DIR}/src")
set(QUILLBOX_PAGE_DIR "${CMAKE_BINARY_DIR}/page")
set(QUILLBOX_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")

# The tools and libraries come from node_modules as package-lock.json pins them; both run offline.
set(QUILLBOX_NODE_MODULES "${CMAKE_SOURCE_DIR}/node_modules")
set(QUILLBOX_TAILWIND_CLI "${QUILLBOX_NODE_MODULES}/@tailwindcss/cli/dist/index.mjs")
set(QUILLBOX_PAGE_BUNDLER "${CMAKE_SOURCE_DIR}/cmake/bundle-page.mjs")
find_program(QUILLBOX_NODE node REQUIRED)
foreach(library_build IN ITEMS "${QUILLBOX_TAILWIND_CLI}" "${QUILLBOX_NODE_MODULES}/esbuild/package.json"
                               "${QUILLBOX_NODE_MODULES}/lucide/package.json")
  if(NOT EXISTS "${library_build}")
    message(FATAL_ERROR "${library_build} is missing: run `npm ci` in ${CMAKE_SOURCE_DIR} first")
  endif()
endforeach()

configure_file(cmake/build-settings.js.in "${CMAKE_BINARY_DIR}/build-settings.js" @ONLY)
configure_file(cmake/build_settings.hpp.in "${QUILLBOX_GENERATED_DIR}/build_settings.hpp" @ONLY)

# CONFIGURE_DEPENDS: a file added to src/ re-runs the configure step, which re-lists the inputs.
file(GLOB_RECURSE QUILLBOX_PAGE_SOURCES CONFIGURE_DEPENDS "${QUILLBOX_PAGE_SOURCE_DIR}/*")
set(QUILLBOX_PAGE_STAMP "${CMAKE_BINARY_DIR}/page.stamp")
add_custom_command(
  OUTPUT "${QUILLBOX_PAGE_STAMP}"
  COMMAND "${CMAKE_COMMAND}"
          "-DSOURCE_DIR=${QUILLBOX_PAGE_SOURCE_DIR}" "-DPAGE_DIR=${QUILLBOX_PAGE_DIR}"
          "-DNODE=${QUILLBOX_NODE}" "-DTAILWIND_CLI=${QUILLBOX_TAILWIND_CLI}"
          "-DBUNDLER=${QUILLBOX_PAGE_BUNDLER}" "-DNODE_MODULES=${QUILLBOX_NODE_MODULES}"
          "-DBUILD_SETTINGS=${CMAKE_BINARY_DIR}/build-settings.js" "-DSTAMP=${QUILLBOX_PAGE_STAMP}"
          -P "${CMAKE_SOURCE_DIR}/cmake/StagePage.cmake"
  DEPENDS ${QUILLBOX_PAGE_SOURCES} "${QUILLBOX_TAILWIND_CLI}" "${CMAKE_SOURCE_DIR}/package-lock.json"
          "${QUILLBOX_PAGE_BUNDLER}"
          "${CMAKE_BINARY_DIR}/build-settings.js" "${CMAKE_SOURCE_DIR}/cmake/StagePage.cmake"
  COMMENT "Staging the page files"
  VERBATIM)

set(QUILLBOX_WINDOW_ICON "${CMAKE_SOURCE_DIR}/host/icons/32x32.png")
set(QUILLBOX_PERMISSION_FILE "${CMAKE_SOURCE_DIR}/host/permissions/default.json")

add_executable(quillbox_page_table_generator host/tools/page_table_generator.cpp)
target_include_directories(quillbox_page_table_generator PRIVATE host/src)
target_link_libraries(quillbox_page_table_generator PRIVATE PkgConfig::BROTLI PkgConfig::GLIB)

set(QUILLBOX_GENERATED_SOURCES "${QUILLBOX_GENERATED_DIR}/page_table.cpp")
add_custom_command(
  OUTPUT ${QUILLBOX_GENERATED_SOURCES} "${QUILLBOX_GENERATED_DIR}/page_table.hpp"
  COMMAND quillbox_page_table_generator "${QUILLBOX_PAGE_DIR}" "${QUILLBOX_GENERATED_DIR}"
          "${QUILLBOX_WINDOW_ICON}" "${QUILLBOX_PERMISSION_FILE}"
  DEPENDS quillbox_page_table_generator "${QUILLBOX_PAGE_STAMP}" ${QUILLBOX_WINDOW_ICON} ${QUILLBOX_PERMISSION_FILE}
  COMMENT "Generating the compressed page-file table"
  VERBATIM)
