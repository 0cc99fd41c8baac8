# SPDX-License-Identifier: GPL-3.0-or-later
# The kernel modules the installation names: the drivers and their
# dependencies in netmods.txt, the lines of reqmods.txt, and the extra names
# given. Shared by the configure step (which declares the stand-in files as
# build outputs) and by make_standins.cmake (which writes them).
function(tamrix_standin_names netmods reqmods extra out_var)
  set(modules ${extra})

  file(STRINGS ${netmods} driver_lines)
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

  file(STRINGS ${reqmods} required)
  foreach(line IN LISTS required)
    # A module list line is a name, perhaps followed by parameters.
    string(REGEX REPLACE "[ \t].*$" "" name "${line}")
    list(APPEND modules "${name}")
  endforeach()

  set(names "")
  foreach(name IN LISTS modules)
    string(STRIP "${name}" name)
    if(name STREQUAL "")
      continue()
    endif()
    if(NOT name MATCHES "^[a-z0-9_-]+$")
      message(FATAL_ERROR "\"${name}\" is not a kernel module name")
    endif()
    list(APPEND names "${name}")
  endforeach()
  list(REMOVE_DUPLICATES names)
  set(${out_var} ${names} PARENT_SCOPE)
endfunction()
