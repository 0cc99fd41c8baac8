# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack after it made the Debian package (CPACK_POST_BUILD_SCRIPTS), to
# finish it as Debian's own tools would:
# - the gzip library is private to the programs (found through their RUNPATH,
#   never through the linker cache), but CPack takes any library under
#   /usr/lib/<folder>/ for a public one and adds maintainer scripts that only
#   run ldconfig: they go;
# - CPack's strip leaves the compilers' .comment notes in the programs and
#   libraries: they go too, and the md5sums are made anew.
find_program(dpkg_deb dpkg-deb REQUIRED)
find_program(objcopy objcopy REQUIRED)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  set(tree ${CPACK_TOPLEVEL_DIRECTORY}/deb-finish)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND ${dpkg_deb} --raw-extract ${package} ${tree} COMMAND_ERROR_IS_FATAL ANY)

  foreach(script postinst postrm)
    set(path ${tree}/DEBIAN/${script})
    if(NOT EXISTS ${path})
      continue()
    endif()
    # Only a script that does nothing but run ldconfig goes.
    file(STRINGS ${path} lines)
    list(FILTER lines EXCLUDE REGEX "^(#!/bin/sh|set -e|if \\[ \"\\$1\" = \"(configure|remove)\" \\]; then|\tldconfig|fi|)$")
    if(lines)
      message(FATAL_ERROR "${script} of ${package} does more than run ldconfig: ${lines}")
    endif()
    file(REMOVE ${path})
  endforeach()

  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${tree} ${tree}/usr/*)
  list(SORT files)
  set(sums "")
  foreach(file IN LISTS files)
    set(path ${tree}/${file})
    if(NOT IS_SYMLINK ${path})
      # Programs and libraries (ELF types 2 and 3); the router's kernel
      # modules (type 1) are installation data and stay as they were built.
      file(READ ${path} header LIMIT 18 HEX)
      if(header MATCHES "^7f454c46.*(0200|0300)$")
        execute_process(COMMAND ${objcopy} --remove-section=.comment ${path} COMMAND_ERROR_IS_FATAL ANY)
      endif()
      file(MD5 ${path} sum)
      string(APPEND sums "${sum}  ${file}\n")
    endif()
  endforeach()
  file(WRITE ${tree}/DEBIAN/md5sums "${sums}")

  execute_process(COMMAND ${dpkg_deb} --root-owner-group -Zxz --build ${tree} ${package}
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
