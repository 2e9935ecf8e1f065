# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package (scripts/package.sh): cpack -G DEB on an installation
# under /usr. The libraries the programs link give most of the dependencies
# (dpkg-shlibdeps); named here is what is loaded at run time instead.
set(CPACK_PACKAGE_NAME palvex)
set(CPACK_PACKAGE_VENDOR Palvex)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "offline reader for OMEN and QWK message packets")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Palvex opens message packets downloaded from bulletin-board systems (OMEN and QWK),\n"
       "shows their messages, lets the user write replies and packs them for the next call.\n"
       "Its user interface is in Finnish.")
set(CPACK_PACKAGE_CONTACT "Palvex <palvex@localhost>" CACHE STRING "Maintainer of the package")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION mail)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's Finnish texts for its own dialogs; the desktop's menu and file types.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils, xdg-utils")
include(CPack)
