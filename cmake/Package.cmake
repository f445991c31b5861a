# The Debian package: `cpack -G DEB` in a build folder (or `cmake --build build --target
# package`) packs what `cmake --install` puts in place under /usr: the program with the
# default templates beside it, the desktop entry and the hicolor icons. The dependencies come
# from the libraries the program links (dpkg-shlibdeps).

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pixtoma)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Pixtoma")
set(CPACK_PACKAGE_CONTACT "Pixtoma <pixtoma@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "HTML gallery page from the pictures of a folder")
set(CPACK_PACKAGE_DESCRIPTION
    "Pixtoma turns the pictures of one folder into one HTML gallery page, from a header and a
footer template that lie next to the program. It has a window and a command line
(pixtoma --page FOLDER...) that needs no display.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Plugins Qt loads at run time are no linked libraries, so shlibdeps cannot see them. The
# platform, JPEG, PNG, BMP, GIF and ICO plugins come with libqt6gui6, which the program links;
# the thumbnails are WebP, whose plugin has a package of its own. The desktop's look is only a
# suggestion.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-image-formats-plugins")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-gtk-platformtheme")
# The templates are the user's to edit: as configuration files, an upgrade keeps the edits
# (dpkg asks) instead of overwriting them.
set(PIXTOMA_CONFFILES ${CMAKE_BINARY_DIR}/debian/conffiles)
file(WRITE ${PIXTOMA_CONFFILES}
     "/usr/${CMAKE_INSTALL_BINDIR}/pixtoma3p.dat\n/usr/${CMAKE_INSTALL_BINDIR}/pixtoma3k.dat\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PIXTOMA_CONFFILES})
include(CPack)
