# The Debian package of the program (`make package`): what `cmake --install`
# puts under /usr (the manual page, copyright file and changelog of docs/
# included), at the project's version, maintained by STRANDEL_MAINTAINER.
# Its dependencies are the shared libraries the executable links (found by
# dpkg-shlibdeps) and what it loads without linking: Qt's X11 platform plugin
# and the fonts that stand in for "Courier New". Qt's Wayland plugin is
# recommended: with it the program runs natively under a Wayland compositor,
# without it through Xwayland.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME strandel)
set(CPACK_PACKAGE_VENDOR "Strandel developers")
set(CPACK_PACKAGE_CONTACT "${STRANDEL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${STRANDEL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cut blocks of columns out of plain text files")
set(CPACK_PACKAGE_DESCRIPTION
    "Strandel shows a plain text file in a grid with one byte per cell, so that\n\
the columns of every line stay aligned in any font. A block of cells dragged\n\
with the mouse is copied to the clipboard; text on the clipboard is pasted\n\
back cell by cell. It never writes to a file.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation2, libxxhash0, libxcb1, libutf8proc2")
# Greek, Cyrillic and the common symbols of UTF-8 text come from DejaVu
# through fontconfig's fallback; CJK and emoji from the suggested fonts.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fonts-noto-cjk | fonts-wqy-microhei, fonts-noto-color-emoji")
include(CPack)
