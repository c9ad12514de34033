# Install rules and the Debian package (CPack DEB) for Linux desktops.
#
#   <prefix>/lib/dagamo/dagamo            the program
#   <prefix>/lib/dagamo/data/app.so       the application library beside it
#   <prefix>/bin/dagamo                -> ../lib/dagamo/dagamo
#   <prefix>/share/applications/dagamo.desktop
#   <prefix>/share/icons/hicolor/{scalable,NxN}/apps/dagamo.{svg,png}
#   <prefix>/share/metainfo/io.github.dagamo.DagamoPro.metainfo.xml
#   <prefix>/share/man/man1/dagamo.1.gz
#   <prefix>/share/doc/dagamo/{copyright,changelog.gz}
#
# The program finds data/app.so through /proc/self/exe, which names the real
# file, so starting it through the link in bin/ works.
if(NOT (UNIX AND NOT APPLE))
  return()
endif()

set(DAGAMO_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging/linux)
set(DAGAMO_PACKAGING_OUT ${PROJECT_BINARY_DIR}/packaging)
set(DAGAMO_APP_ID io.github.dagamo.DagamoPro)
set(DAGAMO_PACKAGE_MAINTAINER "Dagamo Pro maintainers <dagamo@example.org>"
    CACHE STRING "Maintainer of the Debian package: name <address>")
set(DAGAMO_SCREENSHOT_URL ""
    CACHE STRING "Public https address of docs/screenshot-kasir.png for the AppStream file (none when empty)")

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS dagamo RUNTIME DESTINATION lib/dagamo)
# A library that is only loaded, never executed: no execute bit.
install(TARGETS app LIBRARY DESTINATION lib/dagamo/data
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# A relative link, made here and installed as a link.
file(MAKE_DIRECTORY ${DAGAMO_PACKAGING_OUT}/bin)
file(CREATE_LINK ../lib/dagamo/dagamo ${DAGAMO_PACKAGING_OUT}/bin/dagamo SYMBOLIC)
install(FILES ${DAGAMO_PACKAGING_OUT}/bin/dagamo DESTINATION bin)

install(FILES ${DAGAMO_PACKAGING_DIR}/dagamo.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/host/dagamo_icon.svg DESTINATION share/icons/hicolor/scalable/apps
        RENAME dagamo.svg)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${DAGAMO_PACKAGING_DIR}/icons/${size}x${size}/apps/dagamo.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()

# AppStream wants screenshots as web addresses; without one the file has none.
if(DAGAMO_SCREENSHOT_URL)
  string(CONCAT DAGAMO_METAINFO_SCREENSHOTS
    "  <screenshots>\n"
    "    <screenshot type=\"default\">\n"
    "      <caption>The cashier screen</caption>\n"
    "      <caption xml:lang=\"id\">Layar kasir</caption>\n"
    "      <image>${DAGAMO_SCREENSHOT_URL}</image>\n"
    "    </screenshot>\n"
    "  </screenshots>")
else()
  set(DAGAMO_METAINFO_SCREENSHOTS "  <!-- no screenshot: AppStream takes only web addresses -->")
endif()
configure_file(${DAGAMO_PACKAGING_DIR}/${DAGAMO_APP_ID}.metainfo.xml.in
               ${DAGAMO_PACKAGING_OUT}/${DAGAMO_APP_ID}.metainfo.xml @ONLY)
install(FILES ${DAGAMO_PACKAGING_OUT}/${DAGAMO_APP_ID}.metainfo.xml DESTINATION share/metainfo)

# The man page and the changelog go compressed, without name and time stamp.
find_program(DAGAMO_GZIP gzip REQUIRED)
set(compressed)
foreach(file dagamo.1 changelog)
  add_custom_command(
    OUTPUT ${DAGAMO_PACKAGING_OUT}/${file}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${DAGAMO_PACKAGING_DIR}/${file} ${DAGAMO_PACKAGING_OUT}/${file}
    COMMAND ${DAGAMO_GZIP} -9nf ${DAGAMO_PACKAGING_OUT}/${file}
    DEPENDS ${DAGAMO_PACKAGING_DIR}/${file}
    VERBATIM)
  list(APPEND compressed ${DAGAMO_PACKAGING_OUT}/${file}.gz)
endforeach()
add_custom_target(dagamo_packaging_files ALL DEPENDS ${compressed})
install(FILES ${DAGAMO_PACKAGING_OUT}/dagamo.1.gz DESTINATION share/man/man1)
install(FILES ${DAGAMO_PACKAGING_OUT}/changelog.gz ${DAGAMO_PACKAGING_DIR}/copyright
        DESTINATION share/doc/dagamo)

# ---------------------------------------------------------------------------
# The Debian package: scripts/package builds dagamo_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dagamo)
set(CPACK_PACKAGE_VENDOR Dagamo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${DAGAMO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "offline point-of-sale program for small shops")
set(CPACK_PACKAGE_DESCRIPTION [=[
Dagamo Pro - Kasir Rapi Tiap Hari is a cashier program for small
Indonesian shops: one cashier at one PC, a barcode scanner that types
into the search field, a 58 mm or 80 mm thermal receipt printer and one
local SQLite database file. It needs no network. The screens speak
Indonesian and amounts are Rupiah.
.
Receipts are printed as PDF through CUPS.]=])
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Receipts are laid out in DejaVu Sans.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups, printer-driver-cups-pdf")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
