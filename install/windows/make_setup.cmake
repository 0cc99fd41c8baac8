# SPDX-License-Identifier: GPL-3.0-or-later
cmake_minimum_required(VERSION 3.25)
# Installs the build's tree afresh into STAGE, writes the setup program's
# lists from it and runs makensis on the setup script.
#   cmake -DBUILD=... -DMAKENSIS=... -DVERSION=... -DSTAGE=... -DLISTS=... -DICON=... -DOUTFILE=...
#         -DSCRIPT=... -P make_setup.cmake
file(REMOVE_RECURSE ${STAGE})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${STAGE} --strip
  OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the installed tree could not be made (${status})")
endif()
set(OUT ${LISTS})
include(${CMAKE_CURRENT_LIST_DIR}/installer_lists.cmake)
execute_process(COMMAND ${MAKENSIS} -V2 -NOCD -DVERSION=${VERSION} -DSTAGE=${STAGE} -DLISTS=${LISTS} -DICON=${ICON}
                        -DOUTFILE=${OUTFILE} -DSIZE_KB=${size_kb} ${SCRIPT}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "makensis failed (${status})")
endif()
