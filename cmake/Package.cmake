# The Debian package: `cpack -G DEB` in a build folder (or `cmake --build build --target
# package`) packs what `cmake --install` puts in place under /usr: the program, its default
# templates in /usr/share/pixtoma, the desktop entry, the hicolor icons, the manual page and
# the copyright file and changelog. The dependencies come from the libraries the program
# links (dpkg-shlibdeps). `lintian` finds nothing to report in it.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pixtoma)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Pixtoma")
set(CPACK_PACKAGE_CONTACT "Pixtoma <pixtoma@users.noreply.example.org>")
# Debian wants a summary and lines of the long description under 80 characters.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "HTML gallery page from the pictures of a folder")
set(CPACK_PACKAGE_DESCRIPTION
    "Pixtoma turns the pictures of one folder into one HTML gallery page, made
from a header and a footer template. It has a window in Polish, with a
preview of the pictures, and a command line (pixtoma --page FOLDER...) that
needs no display.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The program as Debian ships programs: without its symbols, its folders 0755 whatever the
# umask of the build.
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Plugins Qt loads at run time are no linked libraries, so shlibdeps cannot see them. The
# platform, JPEG, PNG, BMP, GIF and ICO plugins come with libqt6gui6, which the program links;
# the thumbnails are WebP, whose plugin has a package of its own. Qt's own dialog texts in
# Polish come with the translations. The desktop's look is only a suggestion.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-image-formats-plugins, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-gtk-platformtheme")
# No configuration files: the templates in /usr/share/pixtoma are the defaults, which an
# upgrade replaces; a user's own templates live in ~/.config/pixtoma, where "Zapisz" saves.
include(CPack)
