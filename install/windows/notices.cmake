# SPDX-License-Identifier: GPL-3.0-or-later
cmake_minimum_required(VERSION 3.25)
# Writes THIRD-PARTY-NOTICES.txt: for every library linked into the Windows
# programs, its name, the Debian package it was built from with its version,
# and that package's copyright file; then the text of every licence those
# files name only by their place in /usr/share/common-licenses, once each.
#   cmake -DLIBRARIES=<name=package;...> -DOUT=<file> -P notices.cmake
# LIBRARIES pairs each library with the installed Debian package whose source
# it was built from (Qt and the libraries it bundles: qt6-base, whose tools
# the Qt build takes its version from; libdeflate; zlib; the MinGW-w64 and
# GCC runtimes).
set(text "Third-party notices of the Tamrix Disk Creator for Windows\n")
string(APPEND text "==========================================================\n\n")
string(APPEND text "tamrix.exe, tamrix-mkdisk.exe and gzip.dll contain the libraries below, linked in\n")
string(APPEND text "statically. Each is free software; its copyright and licence follow, as the Debian\n")
string(APPEND text "package it was built from states them. The program itself is under the GNU General\n")
string(APPEND text "Public License, version 3 or later (LICENSE.txt).\n")
set(named_licences "")
foreach(pair IN LISTS LIBRARIES)
  string(REPLACE "=" ";" parts "${pair}")
  list(GET parts 0 library)
  list(GET parts 1 package)
  execute_process(COMMAND dpkg-query -W "-f=\${source:Package} \${source:Version}" ${package}
    OUTPUT_VARIABLE source RESULT_VARIABLE status)
  set(copyright /usr/share/doc/${package}/copyright)
  if(NOT status EQUAL 0 OR NOT EXISTS ${copyright})
    message(FATAL_ERROR "${library}: the Debian package ${package} or its copyright file is missing")
  endif()
  file(READ ${copyright} body)
  string(APPEND text "\n\n==== ${library} (Debian source package ${source})\n\n${body}")
  string(REGEX MATCHALL "/usr/share/common-licenses/[A-Za-z0-9.+-]+" places "${body}")
  list(APPEND named_licences ${places})
endforeach()
list(REMOVE_DUPLICATES named_licences)
list(SORT named_licences)
foreach(place IN LISTS named_licences)
  # A name that is a prefix in the text ("GPL" of "GPL-3") is no file of its own.
  if(EXISTS ${place} AND NOT IS_DIRECTORY ${place})
    file(READ ${place} licence)
    get_filename_component(name ${place} NAME)
    string(APPEND text "\n\n==== ${place} (${name}, named above)\n\n${licence}")
  endif()
endforeach()
# Windows' Notepad of old reads CR LF.
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
