# The Debian package of what `cmake --install` puts on a system (cmake/Install.cmake): `cpack` in
# a build folder writes quillbox_<version>_<arch>.deb. Its dependencies are the shared libraries
# the program really links, as dpkg-shlibdeps computes them from the installed binary.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillbox)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Tarnwick)
set(CPACK_PACKAGE_CONTACT "Tarnwick <quillbox@tarnwick.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keep your list of account credentials on this computer")
# Lines of at most 80 characters, as package managers show them.
set(CPACK_PACKAGE_DESCRIPTION [[
Quillbox keeps your own list of account credentials: for each account the
service name, the user ID, the password and a memo. Browse them as cards, copy
a password, generate new ones, and export or import the list as CSV.
Everything stays on this computer.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The page's texts are Japanese: without a CJK font they show as boxes.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-noto-cjk)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
