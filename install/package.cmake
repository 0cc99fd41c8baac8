# SPDX-License-Identifier: GPL-3.0-or-later
# `cmake --install` lays the program out as a Linux desktop installs it, and
# CPack makes a Debian package of that:
#   lib/tamrix-disk-creator/   the installation folder the program runs from:
#                              the program, the gzip library, tamrix-mkdisk,
#                              data/, files/ and images/ (the router system),
#                              and stand-ins/ (the stand-in data)
#   bin/tamrix-disk-creator    a link to the program, which finds its folder
#                              through the real path of its executable
#   bin/mkauth                 the password hash command
#   share/                     menu entry, icons, AppStream metainfo, man pages,
#                              and in doc/ the router system's ROUTER-NOTICES.txt
# Included last, so that every program target exists.
include(GNUInstallDirs)

set(TAMRIX_PACKAGE tamrix-disk-creator)
set(app_folder lib/${TAMRIX_PACKAGE})
set(desktop ${PROJECT_SOURCE_DIR}/install/desktop)
set(icons ${PROJECT_SOURCE_DIR}/wizard/resources/icons)
set(staged ${CMAKE_BINARY_DIR}/package)

# The programs find the gzip library beside themselves.
set(programs tamrix)
if(TARGET tamrix-mkdisk)
  list(APPEND programs tamrix-mkdisk)
endif()
set_target_properties(${programs} PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS ${programs} gzip
  RUNTIME DESTINATION ${app_folder}
  LIBRARY DESTINATION ${app_folder}
  ARCHIVE EXCLUDE_FROM_ALL)
# The installation data. With the router system (router/build.sh's folder) the
# package makes disks that boot: those data are the installation folder's
# own, the ones a build takes unless told otherwise, and the stand-ins stay
# beside them in stand-ins/ (a 1.44 MB base image; disks that carry the
# settings but do not boot), for "Installation Data..." and --data. Without
# it the stand-ins are the installation folder's data.
set(TAMRIX_ROUTER_DATA "$ENV{TAMRIX_ROUTER_DATA}" CACHE PATH
  "The router system's installation data for the package (router/build.sh prints the folder)")
set(standins ${TAMRIX_APP_DIR}/data ${TAMRIX_APP_DIR}/files ${TAMRIX_APP_DIR}/images)
if(TAMRIX_ROUTER_DATA)
  foreach(part data files/modules images/tamrix.img NOTICES.txt)
    if(NOT EXISTS ${TAMRIX_ROUTER_DATA}/${part})
      message(FATAL_ERROR "TAMRIX_ROUTER_DATA (${TAMRIX_ROUTER_DATA}) holds no ${part}: run router/build.sh")
    endif()
  endforeach()
  install(DIRECTORY ${TAMRIX_ROUTER_DATA}/data ${TAMRIX_ROUTER_DATA}/files ${TAMRIX_ROUTER_DATA}/images
    DESTINATION ${app_folder})
  # Its licences and where its sources are.
  install(FILES ${TAMRIX_ROUTER_DATA}/NOTICES.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${TAMRIX_PACKAGE}
    RENAME ROUTER-NOTICES.txt)
  install(DIRECTORY ${standins} DESTINATION ${app_folder}/stand-ins)
else()
  install(DIRECTORY ${standins} DESTINATION ${app_folder})
endif()

# Relative links, so the installation can move with its prefix.
file(MAKE_DIRECTORY ${staged}/bin)
set(commands tamrix-disk-creator:tamrix)
if(TARGET tamrix-mkdisk)
  list(APPEND commands tamrix-mkdisk:tamrix-mkdisk)
endif()
foreach(pair IN LISTS commands)
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 command)
  list(GET pair 1 program)
  file(CREATE_LINK ../${app_folder}/${program} ${staged}/bin/${command} SYMBOLIC)
  install(FILES ${staged}/bin/${command} DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()
if(TARGET mkauth)
  install(TARGETS mkauth RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(FILES ${desktop}/${TAMRIX_PACKAGE}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${desktop}/org.example.tamrix.diskcreator.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${icons}/${TAMRIX_PACKAGE}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${icons}/${TAMRIX_PACKAGE}-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${TAMRIX_PACKAGE}.png)
endforeach()

# Man pages and the package's changelog go in compressed, as Debian keeps them.
find_program(TAMRIX_GZIP_COMMAND gzip REQUIRED)
file(GLOB man_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/*.1)
set(compressed "")
foreach(page IN LISTS man_pages)
  get_filename_component(name ${page} NAME)
  add_custom_command(OUTPUT ${staged}/man/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${staged}/man
    COMMAND ${TAMRIX_GZIP_COMMAND} -9nc ${page} > ${staged}/man/${name}.gz
    DEPENDS ${page})
  list(APPEND compressed ${staged}/man/${name}.gz)
  install(FILES ${staged}/man/${name}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_command(OUTPUT ${staged}/changelog.gz
  COMMAND ${TAMRIX_GZIP_COMMAND} -9nc ${desktop}/changelog > ${staged}/changelog.gz
  DEPENDS ${desktop}/changelog)
add_custom_target(tamrix_package_files ALL DEPENDS ${compressed} ${staged}/changelog.gz)
install(FILES ${staged}/changelog.gz ${desktop}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${TAMRIX_PACKAGE})
install(FILES ${desktop}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${TAMRIX_PACKAGE})
# What a user reads first, and an answers file to start from (the man pages point here).
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/examples/router.ini
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${TAMRIX_PACKAGE})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${TAMRIX_PACKAGE})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tamrix developers")
set(CPACK_PACKAGE_CONTACT "Tamrix developers <developers@tamrix.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "boot floppy creator for the Tamrix router")
set(CPACK_PACKAGE_DESCRIPTION
  "Tamrix Linux turns a PC with network cards into a router and firewall\n"
  "for a home or office network, booted from one floppy disk. This wizard\n"
  "asks for the router's addresses, password, Internet connection, DHCP\n"
  "server and network cards, and writes that floppy in one run, to a floppy\n"
  "drive, a USB floppy drive or an image file.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY ${TAMRIX_PACKAGE})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.tamrix.example.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# mtools reads the files on the floppy; the platform plugins show the window on a desktop.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "mtools, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/install/deb_finish.cmake)
include(CPack)
