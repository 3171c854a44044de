# What `cmake --install` lays out, and the Debian package CPack builds from it.
#   bin/zemtal2, bin/zemtal2-cli
#   share/zemtal2/inventory/demo/        the demo inventory that seeds a new data folder
#   share/applications/, share/metainfo/, share/icons/hicolor/, share/man/man1/
#   share/doc/zemtal2/                   copyright and changelog (the package's)
# The installed programs find share/zemtal2 through their own location (bin/../share).
include(GNUInstallDirs)

set(ZEMTAL_APP_ID org.zemtal2.zemtal2)
set(ZEMTAL_DIST ${CMAKE_SOURCE_DIR}/dist)
set(ZEMTAL_GENERATED ${CMAKE_BINARY_DIR}/dist)

install(TARGETS zemtal2 zemtal2-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The demo inventory (the data files, its README and the marker that it is a demo).
install(DIRECTORY ${CMAKE_SOURCE_DIR}/inventory/demo/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zemtal2/inventory/demo
        FILES_MATCHING PATTERN "*.csv" PATTERN "*.json" PATTERN "*.md" PATTERN "DEMO")

# Desktop entry, AppStream metainfo, icons.
install(FILES ${ZEMTAL_DIST}/${ZEMTAL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${ZEMTAL_DIST}/${ZEMTAL_APP_ID}.metainfo.xml ${ZEMTAL_GENERATED}/${ZEMTAL_APP_ID}.metainfo.xml @ONLY)
install(FILES ${ZEMTAL_GENERATED}/${ZEMTAL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${ZEMTAL_DIST}/icons/zemtal2.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 32 48 64 128 256)
  install(FILES ${ZEMTAL_DIST}/icons/zemtal2-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME zemtal2.png)
endforeach()

# Manual pages and the package's changelog, compressed as Debian wants them.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(zemtal_compressed)
foreach(page zemtal2.1 zemtal2-cli.1 changelog)
  if(page STREQUAL "changelog")
    set(source ${ZEMTAL_DIST}/changelog)
    set(plain ${ZEMTAL_GENERATED}/changelog)
  else()
    set(source ${ZEMTAL_DIST}/man/${page})
    set(plain ${ZEMTAL_GENERATED}/${page})
  endif()
  configure_file(${source} ${plain} @ONLY)
  add_custom_command(OUTPUT ${plain}.gz
                     COMMAND ${GZIP_PROGRAM} -9 -n -c ${plain} > ${plain}.gz
                     DEPENDS ${plain} VERBATIM)
  list(APPEND zemtal_compressed ${plain}.gz)
endforeach()
add_custom_target(zemtal_dist_files ALL DEPENDS ${zemtal_compressed})
install(FILES ${ZEMTAL_GENERATED}/zemtal2.1.gz ${ZEMTAL_GENERATED}/zemtal2-cli.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${ZEMTAL_DIST}/copyright ${ZEMTAL_GENERATED}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# ---- cpack -G DEB -------------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zemtal2)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "administer and score a 175-item clinical personality inventory")
set(ZEMTAL2_MAINTAINER "ZEMTAL-II maintainers <packages@zemtal2.example.org>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ZEMTAL2_MAINTAINER})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Libraries from the binaries; what they load at run time (the SQLite driver, the
# platform plugins) and the Persian fonts are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql, libpq5, libsqlite3-0, libxlsxwriter4, qt6-qpa-plugins, fonts-noto-core, fonts-farsiweb")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
# CPack puts the summary first and indents these paragraphs itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "ZEMTAL-II is a desktop application for psychologists and clinics with a
Persian, right-to-left interface. It registers clients, records their 175
true/false answers (on-screen test, answer sheet, typed digits, answer files
and spreadsheets), scores them through base-rate tables and a fixed chain of
adjustments with a validity verdict, shows the profile, drafts and saves an
interpretation, and prints and exports the report.

The package holds the application (zemtal2), the command-line scorer
(zemtal2-cli) and an invented demo inventory; the licensed inventory content
is loaded by each clinic as data.")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
