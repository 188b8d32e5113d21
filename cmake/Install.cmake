# What `cmake --install` puts on a system: the program, its desktop entry and AppStream metainfo
# under the application identifier, and the icon set in the hicolor theme, so the application
# menu, the dock and software centres find it.

include(GNUInstallDirs)

# The identifier the program itself carries names the installed files, so they cannot drift apart.
file(STRINGS host/src/core/identity.hpp QUILLBOX_APP_ID REGEX "string_view identifier = \"[^\"]+\"")
string(REGEX REPLACE ".*identifier = \"([^\"]+)\".*" "\\1" QUILLBOX_APP_ID "${QUILLBOX_APP_ID}")

# The command on PATH; the program it starts, and the module the program has the engine load into
# its web processes, in the program's own folder under the library folder.
install(TARGETS quillbox RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS quillbox_program RUNTIME DESTINATION ${QUILLBOX_PROGRAM_DIR})
# A module loaded into other processes, not a library to link against: read-only.
install(TARGETS quillbox_web_process_hardening LIBRARY DESTINATION ${QUILLBOX_PROGRAM_DIR}/web-process-extensions
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

install(FILES packaging/${QUILLBOX_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

configure_file(packaging/${QUILLBOX_APP_ID}.metainfo.xml.in
               "${CMAKE_BINARY_DIR}/packaging/${QUILLBOX_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/packaging/${QUILLBOX_APP_ID}.metainfo.xml"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Every size the icon set has, under the theme folder for that size; "@2x" is the double-density
# image of its size. The SVG the set is drawn from serves every other size.
set(QUILLBOX_ICON_SIZES "32x32=32x32" "128x128=128x128" "128x128@2x=128x128@2")
foreach(entry IN LISTS QUILLBOX_ICON_SIZES)
  string(REGEX MATCH "^[^=]*" icon_file "${entry}")
  string(REGEX REPLACE "^[^=]*=" "" theme_folder "${entry}")
  install(FILES host/icons/${icon_file}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${theme_folder}/apps
          RENAME ${QUILLBOX_APP_ID}.png)
endforeach()
install(FILES host/icons/icon.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${QUILLBOX_APP_ID}.svg)

# The copyright file carries the licence texts of the libraries built into the program, taken from
# the very packages whose code is embedded (Tailwind CSS's base styles and utilities, compiled into
# the page's style sheet), in the machine-readable form Debian reads.
function(quillbox_licence_field licence_file out_variable)
  file(READ "${licence_file}" text)
  string(STRIP "${text}" text)
  string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" text "${text}")
  string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" text "${text}")
  string(REPLACE "\n" "\n " text " ${text}")
  set(${out_variable} "${text}" PARENT_SCOPE)
endfunction()
quillbox_licence_field("${CMAKE_SOURCE_DIR}/node_modules/tailwindcss/LICENSE" QUILLBOX_TAILWIND_LICENSE)
quillbox_licence_field("${CMAKE_SOURCE_DIR}/node_modules/lucide/LICENSE" QUILLBOX_LUCIDE_LICENSE)
configure_file(packaging/copyright.in "${CMAKE_BINARY_DIR}/packaging/copyright" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/packaging/copyright" DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The manual page and the changelog, compressed as Debian's policy asks: gzip at its best, without
# the file's name and time, so the same sources give the same bytes.
set(QUILLBOX_GZIPPED_DOCS "")
function(quillbox_gzipped_doc source name destination)
  set(plain "${CMAKE_BINARY_DIR}/packaging/${name}")
  configure_file("${source}" "${plain}" @ONLY)
  add_custom_command(OUTPUT "${plain}.gz" COMMAND gzip -9nkf "${plain}" DEPENDS "${plain}" VERBATIM)
  install(FILES "${plain}.gz" DESTINATION "${destination}")
  set(QUILLBOX_GZIPPED_DOCS ${QUILLBOX_GZIPPED_DOCS} "${plain}.gz" PARENT_SCOPE)
endfunction()
quillbox_gzipped_doc(packaging/quillbox.1 quillbox.1 ${CMAKE_INSTALL_MANDIR}/man1)
quillbox_gzipped_doc(packaging/changelog.in changelog ${CMAKE_INSTALL_DOCDIR})
add_custom_target(quillbox_gzipped_docs ALL DEPENDS ${QUILLBOX_GZIPPED_DOCS})
