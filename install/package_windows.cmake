# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows packages of the installation folder the program runs from: a
# zip (CPack) that a user unpacks and starts, and a setup program (NSIS, the
# target tamrix_setup) that installs it into Program Files:
#   tamrix.exe, tamrix-mkdisk.exe, gzip.dll, data\, files\, images\,
#   stand-ins\ (with the router system as the data), examples\router.ini,
#   LICENSE.txt, THIRD-PARTY-NOTICES.txt, ROUTER-NOTICES.txt (with the router
#   system) and README.txt
# Included last, so that every program target exists.
set(TAMRIX_PACKAGE tamrix-disk-creator)
# The router system's installation data (router/build.sh prints the folder):
# the data a user's disk boots from, beside the program; the stand-ins, which
# make disks that do not boot, stay selectable with "Installation Data..." or
# --data. Without it the stand-ins are the program's data.
set(TAMRIX_ROUTER_DATA "$ENV{TAMRIX_ROUTER_DATA}" CACHE PATH "The router system's installation data for the packages")

install(TARGETS tamrix tamrix-mkdisk gzip
  RUNTIME DESTINATION .
  LIBRARY DESTINATION .
  ARCHIVE EXCLUDE_FROM_ALL)
if(TAMRIX_ROUTER_DATA)
  foreach(part data files images NOTICES.txt)
    if(NOT EXISTS ${TAMRIX_ROUTER_DATA}/${part})
      message(FATAL_ERROR "TAMRIX_ROUTER_DATA=${TAMRIX_ROUTER_DATA} holds no ${part}: run router/build.sh")
    endif()
  endforeach()
  install(DIRECTORY ${TAMRIX_ROUTER_DATA}/data ${TAMRIX_ROUTER_DATA}/files ${TAMRIX_ROUTER_DATA}/images DESTINATION .)
  # Its licences and where its sources are, in CR LF as the programs' notices.
  file(READ ${TAMRIX_ROUTER_DATA}/NOTICES.txt router_notices)
  string(REPLACE "\n" "\r\n" router_notices "${router_notices}")
  file(WRITE ${CMAKE_BINARY_DIR}/ROUTER-NOTICES.txt "${router_notices}")
  install(FILES ${CMAKE_BINARY_DIR}/ROUTER-NOTICES.txt DESTINATION .)
  install(DIRECTORY ${TAMRIX_APP_DIR}/data ${TAMRIX_APP_DIR}/files ${TAMRIX_APP_DIR}/images DESTINATION stand-ins)
else()
  install(DIRECTORY ${TAMRIX_APP_DIR}/data ${TAMRIX_APP_DIR}/files ${TAMRIX_APP_DIR}/images DESTINATION .)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/examples/router.ini DESTINATION examples)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
install(FILES ${PROJECT_SOURCE_DIR}/install/windows/README.txt DESTINATION .)

# The notices of every library linked in, from the build's own list: Qt with
# the libraries its static build bundles, libdeflate in gzip.dll, zlib, and
# the MinGW-w64 and GCC runtimes; each with the Debian package it came from.
get_filename_component(qt_prefix "${Qt6_DIR}/../../.." ABSOLUTE)
file(STRINGS ${Qt6_DIR}/Qt6ConfigVersionImpl.cmake qt_version REGEX "set\\(PACKAGE_VERSION \"[0-9]")
string(REGEX REPLACE ".*\"(.*)\".*" "\\1" qt_version "${qt_version}")
file(GLOB qt_bundled RELATIVE ${qt_prefix}/lib ${qt_prefix}/lib/libQt6Bundled*.a)
list(TRANSFORM qt_bundled REPLACE "^libQt6Bundled(.*)\\.a$" "\\1")
string(REPLACE ";" ", " qt_bundled "${qt_bundled}")
set(notice_libraries
  "Qt ${qt_version} (Core, Gui, Widgets) with its bundled ${qt_bundled}=qt6-base-dev-tools"
  "libdeflate (in gzip.dll)=libdeflate-dev"
  "zlib=libz-mingw-w64-dev"
  "the MinGW-w64 runtime and winpthreads=mingw-w64-x86-64-dev"
  "the GCC runtime (libstdc++, libgcc)=gcc-mingw-w64-x86-64-posix-runtime")
set(notices ${CMAKE_BINARY_DIR}/THIRD-PARTY-NOTICES.txt)
# Debian's copyright files say it; a build elsewhere (MSYS2) has none to read.
find_program(TAMRIX_DPKG_QUERY dpkg-query)
if(TAMRIX_DPKG_QUERY)
add_custom_command(OUTPUT ${notices}
  COMMAND ${CMAKE_COMMAND} "-DLIBRARIES=${notice_libraries}" -DOUT=${notices}
          -P ${PROJECT_SOURCE_DIR}/install/windows/notices.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/install/windows/notices.cmake
  COMMENT "Writing the third-party notices"
  VERBATIM)
add_custom_target(tamrix_notices ALL DEPENDS ${notices})
install(FILES ${notices} DESTINATION .)
else()
  message(WARNING "dpkg-query not found: the Windows packages carry no third-party notices")
  add_custom_target(tamrix_notices)
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME ${TAMRIX_PACKAGE})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME ${TAMRIX_PACKAGE}-${PROJECT_VERSION}-windows-x64)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
# One top folder, named as the zip is.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)

# The setup program, from the same installed tree as the zip.
find_program(TAMRIX_MAKENSIS makensis)
if(NOT TAMRIX_MAKENSIS)
  message(STATUS "makensis (NSIS) not found: no setup program (target tamrix_setup)")
  return()
endif()
set(setup_stage ${CMAKE_BINARY_DIR}/setup/stage)
set(setup_exe ${CMAKE_BINARY_DIR}/${TAMRIX_PACKAGE}-${PROJECT_VERSION}-setup.exe)
add_custom_target(tamrix_setup
  COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DMAKENSIS=${TAMRIX_MAKENSIS} -DVERSION=${PROJECT_VERSION}
          -DSTAGE=${setup_stage} -DLISTS=${CMAKE_BINARY_DIR}/setup -DICON=${tamrix_ico} -DOUTFILE=${setup_exe}
          -DSCRIPT=${PROJECT_SOURCE_DIR}/install/windows/installer.nsi
          -P ${PROJECT_SOURCE_DIR}/install/windows/make_setup.cmake
  BYPRODUCTS ${setup_exe}
  COMMENT "Making the setup program"
  VERBATIM)
add_dependencies(tamrix_setup tamrix tamrix-mkdisk gzip tamrix_install_folder tamrix_notices tamrix_icon)
