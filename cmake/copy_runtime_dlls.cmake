# SPDX-License-Identifier: GPL-3.0-or-later
# Copies the DLLs a Windows program and its Qt plugins need from the MinGW
# folder to beside the program, for the libraries windeployqt leaves out
# (zlib, ICU, PCRE2, the C++ runtime and the like of MSYS2's Qt build).
# cmake -DPROGRAM=<exe> -DFROM=<MinGW bin folder> -DOBJDUMP=<objdump> -P copy_runtime_dlls.cmake
get_filename_component(to ${PROGRAM} DIRECTORY)
file(GLOB_RECURSE plugins ${to}/*/*.dll)
file(GLOB dlls ${to}/*.dll)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND ${OBJDUMP})
file(GET_RUNTIME_DEPENDENCIES
  EXECUTABLES ${PROGRAM}
  LIBRARIES ${dlls}
  MODULES ${plugins}
  DIRECTORIES ${to} ${FROM}
  RESOLVED_DEPENDENCIES_VAR found
  UNRESOLVED_DEPENDENCIES_VAR missing
  PRE_EXCLUDE_REGEXES "^api-ms-" "^ext-ms-"
  POST_EXCLUDE_REGEXES "[Ss]ystem32" "[Ss]ys[Ww][Oo][Ww]64")
foreach(dll IN LISTS found)
  get_filename_component(dir ${dll} DIRECTORY)
  file(TO_CMAKE_PATH "${dir}" dir)
  file(TO_CMAKE_PATH "${to}" here)
  if(NOT dir STREQUAL here)
    file(COPY ${dll} DESTINATION ${to})
  endif()
endforeach()
# Windows' own DLLs are found at run time; anything else missing would stop
# the program from starting.
foreach(dll IN LISTS missing)
  if(NOT dll MATCHES "^(api-ms-|ext-ms-)" AND NOT EXISTS ${to}/${dll})
    message(WARNING "not found for ${PROGRAM}: ${dll}")
  endif()
endforeach()
