# Writes one stand-in .o file for every kernel module the installation names:
# the drivers and their dependencies in netmods.txt, the lines of reqmods.txt
# and the extra modules passed in EXTRA (comma-separated). Stand-ins left from
# an earlier catalogue are removed, so the folder always matches the data.
#
#   cmake -DNETMODS=... -DREQMODS=... -DEXTRA=a,b -DOUT_DIR=... -DSTAMP=... -P make_standins.cmake
cmake_minimum_required(VERSION 3.25)

foreach(var NETMODS REQMODS OUT_DIR STAMP)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "make_standins.cmake: ${var} is not set")
  endif()
endforeach()

string(REPLACE "," ";" modules "${EXTRA}")

file(STRINGS ${NETMODS} driver_lines)
list(POP_FRONT driver_lines)  # the header
foreach(line IN LISTS driver_lines)
  string(REPLACE "," ";" fields "${line}")
  list(LENGTH fields count)
  if(count GREATER 0)
    list(GET fields 0 name)
    list(APPEND modules "${name}")
  endif()
  if(count GREATER 3)
    list(GET fields 3 depends)
    string(STRIP "${depends}" depends)
    string(REGEX REPLACE "^\"|\"$" "" depends "${depends}")
    list(APPEND modules "${depends}")
  endif()
endforeach()

file(STRINGS ${REQMODS} required)
list(APPEND modules ${required})

set(names "")
foreach(name IN LISTS modules)
  string(STRIP "${name}" name)
  if(name STREQUAL "")
    continue()
  endif()
  if(NOT name MATCHES "^[a-z0-9_-]+$")
    message(FATAL_ERROR "make_standins.cmake: \"${name}\" is not a kernel module name")
  endif()
  list(APPEND names "${name}")
endforeach()
list(REMOVE_DUPLICATES names)

file(MAKE_DIRECTORY ${OUT_DIR})
file(GLOB existing ${OUT_DIR}/*.o)
foreach(path IN LISTS existing)
  get_filename_component(stem ${path} NAME_WE)
  get_filename_component(file ${path} NAME)
  if(NOT "${stem}.o" STREQUAL "${file}" OR NOT stem IN_LIST names)
    file(REMOVE ${path})
  endif()
endforeach()

foreach(name IN LISTS names)
  set(text "Stand-in for the Linux 2.4.25 kernel module ${name}.o\n")
  set(path ${OUT_DIR}/${name}.o)
  set(old "")
  if(EXISTS ${path})
    file(READ ${path} old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${path} "${text}")
  endif()
endforeach()

file(WRITE ${STAMP} "${names}\n")
