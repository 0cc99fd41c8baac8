# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows resources of the programs: the window's own icon in every size
# from 16 to 256 px, made at build time from its pictures (icotool, of
# Debian's icoutils), the version information and the manifest.
# A build without icotool (Debian's icoutils) gives the programs no icon.
find_program(TAMRIX_ICOTOOL icotool)
if(NOT TAMRIX_ICOTOOL)
  message(WARNING "icotool (icoutils) not found: the Windows programs get no icon")
endif()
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
if(TAMRIX_ICOTOOL)
add_custom_command(OUTPUT ${tamrix_ico}
  COMMAND ${TAMRIX_ICOTOOL} --create --output=${tamrix_ico} ${tamrix_ico_inputs}
          --raw=${tamrix_icons}/tamrix-disk-creator-256.png
  DEPENDS ${tamrix_ico_inputs} ${tamrix_icons}/tamrix-disk-creator-256.png
  COMMENT "Making the programs' icon"
  VERBATIM)
add_custom_target(tamrix_icon DEPENDS ${tamrix_ico})
else()
  add_custom_target(tamrix_icon)
endif()

# tamrix_windows_resources(<target> <description>): gives the program its
# icon, version information and manifest.
function(tamrix_windows_resources target description)
  set(TAMRIX_RC_NAME ${target})
  set(TAMRIX_RC_FILE ${target}.exe)
  set(TAMRIX_RC_DESCRIPTION ${description})
  set(TAMRIX_RC_VERSION ${PROJECT_VERSION})
  string(REPLACE "." "," TAMRIX_RC_VERSION_COMMAS ${PROJECT_VERSION})
  set(TAMRIX_RC_ICON_LINE "")
  if(TAMRIX_ICOTOOL)
    set(TAMRIX_RC_ICON_LINE "IDI_ICON1 ICON \"${tamrix_ico}\"")
  endif()
  set(TAMRIX_RC_MANIFEST ${CMAKE_BINARY_DIR}/resources/${target}.manifest)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/program.manifest.in ${TAMRIX_RC_MANIFEST} @ONLY)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/program.rc.in ${CMAKE_BINARY_DIR}/resources/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/resources/${target}.rc)
  set(depends ${TAMRIX_RC_MANIFEST})
  if(TAMRIX_ICOTOOL)
    list(APPEND depends ${tamrix_ico})
  endif()
  set_source_files_properties(${CMAKE_BINARY_DIR}/resources/${target}.rc PROPERTIES OBJECT_DEPENDS "${depends}")
  add_dependencies(${target} tamrix_icon)
endfunction()
