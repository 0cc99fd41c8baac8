# SPDX-License-Identifier: GPL-3.0-or-later
# CPack makes the Windows package: a zip of the installation folder the
# program runs from, as a user unpacks and starts it:
#   tamrix.exe, tamrix-mkdisk.exe, gzip.dll, data\, files\, images\,
#   LICENSE.txt and README.txt
# Included last, so that every program target exists.
set(TAMRIX_PACKAGE tamrix-disk-creator)

install(TARGETS tamrix tamrix-mkdisk gzip
  RUNTIME DESTINATION .
  LIBRARY DESTINATION .
  ARCHIVE EXCLUDE_FROM_ALL)
install(DIRECTORY ${TAMRIX_APP_DIR}/data ${TAMRIX_APP_DIR}/files ${TAMRIX_APP_DIR}/images DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
install(FILES ${PROJECT_SOURCE_DIR}/install/windows/README.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME ${TAMRIX_PACKAGE})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME ${TAMRIX_PACKAGE}-${PROJECT_VERSION}-windows-x64)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
# One top folder, named as the zip is.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
