# Run as `cmake -P`: rebuilds the page folder from scratch so a file deleted from src/ disappears
# from the table too. Inputs: SOURCE_DIR, PAGE_DIR, NODE, TAILWIND_CLI, BUNDLER, NODE_MODULES,
# BUILD_SETTINGS, STAMP.
file(REMOVE_RECURSE "${PAGE_DIR}")
file(MAKE_DIRECTORY "${PAGE_DIR}")
file(COPY "${SOURCE_DIR}/" DESTINATION "${PAGE_DIR}")
# page.css is Tailwind's input: the compiled sheet takes its place, so the page ships no in-page
# style compiler. The input names its own sources (the markup and the script modules in src/).
execute_process(
  COMMAND "${NODE}" "${TAILWIND_CLI}" --input "${SOURCE_DIR}/page.css" --output "${PAGE_DIR}/page.css"
  RESULT_VARIABLE compiler_status OUTPUT_QUIET ERROR_VARIABLE compiler_messages)
if(NOT compiler_status EQUAL 0)
  message(FATAL_ERROR "Tailwind CSS could not compile ${SOURCE_DIR}/page.css:\n${compiler_messages}")
endif()
file(COPY_FILE "${BUILD_SETTINGS}" "${PAGE_DIR}/build-settings.js")
# The script modules, build settings included, become one main.js with the icons it draws.
execute_process(
  COMMAND "${NODE}" "${BUNDLER}" "${PAGE_DIR}" "${NODE_MODULES}"
  RESULT_VARIABLE bundler_status OUTPUT_QUIET ERROR_VARIABLE bundler_messages)
if(NOT bundler_status EQUAL 0)
  message(FATAL_ERROR "The page's script could not be bundled:\n${bundler_messages}")
endif()
file(TOUCH "${STAMP}")
