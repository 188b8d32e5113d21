# Run as `cmake -P`: rebuilds the page folder from scratch so a file deleted from src/ disappears
# from the table too. Inputs: SOURCE_DIR, PAGE_DIR, TAILWIND, LUCIDE, BUILD_SETTINGS, STAMP.
file(REMOVE_RECURSE "${PAGE_DIR}")
file(MAKE_DIRECTORY "${PAGE_DIR}")
file(COPY "${SOURCE_DIR}/" DESTINATION "${PAGE_DIR}")
file(COPY_FILE "${TAILWIND}" "${PAGE_DIR}/tailwind-offline.js")
file(COPY_FILE "${LUCIDE}" "${PAGE_DIR}/lucide-offline.js")
file(COPY_FILE "${BUILD_SETTINGS}" "${PAGE_DIR}/build-settings.js")
file(TOUCH "${STAMP}")
