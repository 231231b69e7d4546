# Installing the game and packaging it as a .deb.
#
#   cmake --install build/release --prefix /some/root   # bin/, share/brushline/, desktop entry, icons
#   (cd build/release && cpack -G DEB)                   # brushline_<version>_amd64.deb
#
# The installed program finds its content in ../share/brushline beside itself (see
# src/engine/resources/ContentLocation.h). The version is the project's VERSION.

include(GNUInstallDirs)

install(TARGETS brushline RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The whole content folder; the font's licence lies beside the font (fonts/).
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/brushline)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/brushline.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/brushline.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/brushline.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/brushline)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brushline)
set(CPACK_PACKAGE_VENDOR "Brushline developers")
set(CPACK_PACKAGE_CONTACT "Brushline developers <brushline@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Casual painting game: paint inside the outlines")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Hold the finger (or the mouse button) down and drag: the brush paints a little above it.\n"
       "Fill each shape of the picture, avoid strokes that paint nothing, and earn up to three\n"
       "stars per level.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Shared libraries the program links (SDL2 and its image and text libraries, spdlog, fmt, the C++
# runtime) come from dpkg-shlibdeps. Added by hand: the SDL mixer (the game's sound, whether or
# not the linker kept it), what SDL loads at run time (EGL and Mesa for the GPU renderer and the
# headless offscreen driver) and the fallback font.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libsdl2-mixer-2.0-0 (>= 2.6), libegl1, libgl1-mesa-dri, fonts-dejavu-core")
include(CPack)
