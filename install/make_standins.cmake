# SPDX-License-Identifier: GPL-3.0-or-later
# Writes one stand-in .o file for every kernel module the installation names
# (see standin_names.cmake). Stand-ins left from an earlier catalogue are
# removed, so the folder always matches the data.
#
#   cmake -DNETMODS=... -DREQMODS=... -DEXTRA=a,b -DOUT_DIR=... -P make_standins.cmake
cmake_minimum_required(VERSION 3.25)

foreach(var NETMODS REQMODS OUT_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "make_standins.cmake: ${var} is not set")
  endif()
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/standin_names.cmake)
string(REPLACE "," ";" extra "${EXTRA}")
tamrix_standin_names(${NETMODS} ${REQMODS} "${extra}" names)

file(MAKE_DIRECTORY ${OUT_DIR})
file(GLOB existing ${OUT_DIR}/*.o)
foreach(path IN LISTS existing)
  get_filename_component(file ${path} NAME)
  string(REGEX REPLACE "\\.o$" "" stem "${file}")
  if(NOT stem IN_LIST names)
    file(REMOVE ${path})
  endif()
endforeach()

foreach(name IN LISTS names)
  # Written every run: the build asks for it only when an input changed or a
  # stand-in went missing, and each one must then be newer than its inputs.
  file(WRITE ${OUT_DIR}/${name}.o "Stand-in for the Linux 2.4.25 kernel module ${name}.o\n")
endforeach()
