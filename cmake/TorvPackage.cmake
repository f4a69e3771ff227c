# `make package`: a Debian package of everything `cmake --install` puts in
# place (cpack -G DEB in the build folder), stripped, its library
# dependencies found by dpkg-shlibdeps.

set(TORV_PACKAGE_MAINTAINER "torv <torv@localhost>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME torv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "прогноз дат и величин будущих событий")
set(CPACK_PACKAGE_DESCRIPTION
    "torv прогнозирует даты и величины будущих событий по короткой истории
датированных событий: главные периодические составляющие истории
продолжаются день за днем до даты окончания прогноза, и каждое
прогнозируемое событие выводится с его величиной.

Пакет содержит окно torv и программу командной строки torv-cli с тем же
расчетом.")
# Installed under DESTDIR with the prefix /usr, so that steps meant for an
# install in place (refreshing the MIME database) leave the package alone;
# the triggers of the target machine's packages do that work.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TORV_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own texts in Russian. On a Wayland session the window runs through
# XWayland, or natively with Qt's Wayland plugin.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-wayland")

include(CPack)
