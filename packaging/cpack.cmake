# `make package`: the Debian package of what packaging/CMakeLists.txt installs, with
# the debug info split off into a -dbgsym package and Depends on run-time libraries only.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morlo)
set(CPACK_PACKAGE_VENDOR "morlo maintainers")
set(CPACK_PACKAGE_CONTACT "morlo maintainers <morlo@maintainers.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "slideshow screen saver with animated transitions")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Shows BMP and WMF pictures one after another, each centred on black, changing\n\
with one of thirty-nine animated transitions (the engine has forty) chosen per\n\
slide, with optional overlay text, wave sounds, MIDI music and a password. Runs\n\
from an idle hook (xss-lock, xautolock) with /S, or as an XScreenSaver display\n\
hack.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
# The sample settings are written with the final prefix (packaging/CMakeLists.txt).
set(CPACK_SET_DESTDIR ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The engine and the drawing layer are the package's own, not a system library.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/lib)
# Loaded at run time (Qt's platform and image plugins, SDL2_mixer at the first sound) or read as
# data, so the scan of the binaries cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, qt6-image-formats-plugins, libsdl2-mixer-2.0-0 (>= 2.6.0), timgm6mb-soundfont, fonts-liberation2, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver | xss-lock | xautolock")
# Strips the binaries and moves their debug info into morlo-dbgsym_*.ddeb.
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
include(CPack)
