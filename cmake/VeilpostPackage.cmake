# The Debian package, made from the build folder with `cpack -G DEB` (or the `package` target)
# into <build>/package. Runtime libraries are found by dpkg-shlibdeps; listed by hand are only
# what the programs load without linking them: Qt's platform plugins and Qt's own translations.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veilpost)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Veilpost developers")
set(CPACK_PACKAGE_CONTACT "Veilpost developers <packages@veilpost.example>")
set(CPACK_PACKAGE_HOMEPAGE_URL ${VEILPOST_HOMEPAGE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "hide e-mail and web addresses in web pages from harvesters")
# Lines kept short, as dpkg shows them unwrapped.
set(CPACK_PACKAGE_DESCRIPTION [[
Veilpost rewrites the e-mail and web addresses of HTML pages into numeric
character references (decimal, hexadecimal or a random mix): a browser shows
and follows every link as before, but the page source no longer holds
mailto: or the address in readable form.

The desktop program veilpost scrambles and descrambles a list of pages, with
a test mode and a list of every replacement; veilpost-cli runs the same
engine in build pipelines and CI.]])
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/package")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(VEILPOST_BUILD_GUI)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
  # xdg-open shows the manual and the homepage.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
