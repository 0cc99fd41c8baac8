# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows resources of the programs: the window's own icon in every size
# from 16 to 256 px, made at build time from its pictures (icotool, of
# Debian's icoutils), the version information and the manifest.
find_program(TAMRIX_ICOTOOL icotool REQUIRED)
set(TAMRIX_PUBLISHER "The Tamrix developers")
set(tamrix_icons ${CMAKE_CURRENT_LIST_DIR}/../icons)
set(tamrix_ico ${CMAKE_BINARY_DIR}/resources/tamrix.ico)
set(tamrix_ico_sizes 16 24 32 48 64 128 256)
set(tamrix_ico_inputs)
foreach(size IN LISTS tamrix_ico_sizes)
  list(APPEND tamrix_ico_inputs ${tamrix_icons}/tamrix-disk-creator-${size}.png)
endforeach()
# The 256 px picture stays PNG inside the icon, as Windows keeps that size.
list(REMOVE_ITEM tamrix_ico_inputs ${tamrix_icons}/tamrix-disk-creator-256.png)
add_custom_command(OUTPUT ${tamrix_ico}
  COMMAND ${TAMRIX_ICOTOOL} --create --output=${tamrix_ico} ${tamrix_ico_inputs}
          --raw=${tamrix_icons}/tamrix-disk-creator-256.png
  DEPENDS ${tamrix_ico_inputs} ${tamrix_icons}/tamrix-disk-creator-256.png
  COMMENT "Making the programs' icon"
  VERBATIM)
add_custom_target(tamrix_icon DEPENDS ${tamrix_ico})

# tamrix_windows_resources(<target> <description>): gives the program its
# icon, version information and manifest.
function(tamrix_windows_resources target description)
  set(TAMRIX_RC_NAME ${target})
  set(TAMRIX_RC_FILE ${target}.exe)
  set(TAMRIX_RC_DESCRIPTION ${description})
  set(TAMRIX_RC_VERSION ${PROJECT_VERSION})
  string(REPLACE "." "," TAMRIX_RC_VERSION_COMMAS ${PROJECT_VERSION})
  set(TAMRIX_RC_ICON ${tamrix_ico})
  set(TAMRIX_RC_MANIFEST ${CMAKE_BINARY_DIR}/resources/${target}.manifest)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/program.manifest.in ${TAMRIX_RC_MANIFEST} @ONLY)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/program.rc.in ${CMAKE_BINARY_DIR}/resources/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/resources/${target}.rc)
  set_source_files_properties(${CMAKE_BINARY_DIR}/resources/${target}.rc PROPERTIES
    OBJECT_DEPENDS "${tamrix_ico};${TAMRIX_RC_MANIFEST}")
  add_dependencies(${target} tamrix_icon)
endfunction()
