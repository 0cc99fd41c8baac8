# SPDX-License-Identifier: GPL-3.0-or-later
# Tests of a Windows build run under Wine, in a prefix of their own that one
# persistent wineserver holds for the whole run (otherwise each test waits
# seconds for Wine's services to shut down).
find_program(TAMRIX_WINE wine REQUIRED)
find_program(TAMRIX_WINESERVER wineserver REQUIRED)
find_program(TAMRIX_BASH bash REQUIRED)
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TAMRIX_WINE})
endif()

set(TAMRIX_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
# No display, no debug channels, no Mono or Gecko set-up, no menu entries
# in the home folder; gzip.dll is found in the installation folder as
# beside the program.
set(TAMRIX_WINE_ENV
  WINEPREFIX=${TAMRIX_WINEPREFIX}
  WINEARCH=win64
  WINEDEBUG=-all
  "WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=d"
  "WINEPATH=Z:${TAMRIX_APP_DIR}")
set(TAMRIX_WINE_ENV_MODIFICATION DISPLAY=unset: WAYLAND_DISPLAY=unset:)

add_test(NAME wine.start
  COMMAND ${TAMRIX_BASH} ${CMAKE_CURRENT_LIST_DIR}/wine_start.sh ${TAMRIX_WINESERVER})
add_test(NAME wine.stop COMMAND ${TAMRIX_WINESERVER} -k)
set_tests_properties(wine.start PROPERTIES FIXTURES_SETUP wine)
set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine)
set_tests_properties(wine.start wine.stop PROPERTIES
  ENVIRONMENT "${TAMRIX_WINE_ENV}" ENVIRONMENT_MODIFICATION "${TAMRIX_WINE_ENV_MODIFICATION}" LABELS wine)

# Marks a test as one that runs under the shared Wine set-up.
function(tamrix_wine_test_properties test label)
  set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED wine LABELS ${label}
    ENVIRONMENT "${TAMRIX_WINE_ENV};TAMRIX_WINE=${TAMRIX_WINE}"
    ENVIRONMENT_MODIFICATION "${TAMRIX_WINE_ENV_MODIFICATION}")
endfunction()

# One CTest test per test program: each Wine start costs far more than a
# test case, so the program runs all of its cases in one go.
function(tamrix_add_wine_test target label)
  # Static runtimes: the programs need no MinGW DLLs found at run time.
  target_link_options(${target} PRIVATE -static)
  string(REGEX REPLACE "^${label}_" "" name ${target})
  add_test(NAME ${label}.${name} COMMAND ${target})
  tamrix_wine_test_properties(${label}.${name} ${label})
  # Windows of two programs on the one Wine desktop take each other's
  # keyboard focus: one windowed program at a time.
  get_target_property(libraries ${target} LINK_LIBRARIES)
  if("Qt6::Widgets" IN_LIST libraries)
    set_tests_properties(${label}.${name} PROPERTIES RESOURCE_LOCK wine_desktop)
  endif()
endfunction()
