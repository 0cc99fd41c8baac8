# SPDX-License-Identifier: GPL-3.0-or-later
# The hardening Debian builds its own packages with (dpkg-buildflags'
# "hardening=+all"): checked buffer calls, a stack protector, a
# position-independent executable, and relocations resolved at start and then
# made read-only. The programs and libraries of a native Linux build take it
# (tamrix_hardening(ON) before their folders), so the tests run the binaries
# the package ships; the tests' own sources go without the compile flags
# (tamrix_hardening(OFF) before theirs). The sanitizer and fuzz builds keep
# their own instrumentation, and the Windows build its runtime.
include(CheckPIESupported)
check_pie_supported(LANGUAGES C CXX)

set(TAMRIX_HARDENING_COMPILE_OPTIONS "")
if(NOT WIN32 AND NOT TAMRIX_SANITIZE AND NOT TAMRIX_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  # The checked calls need the optimiser; a Debug build would only warn.
  set(TAMRIX_HARDENING_COMPILE_OPTIONS $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2> -fstack-protector-strong)
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()

# Folders added after this call compile with the hardening (ON) or without it (OFF).
macro(tamrix_hardening state)
  get_property(_tamrix_options DIRECTORY PROPERTY COMPILE_OPTIONS)
  list(REMOVE_ITEM _tamrix_options ${TAMRIX_HARDENING_COMPILE_OPTIONS})
  if(${state})
    list(APPEND _tamrix_options ${TAMRIX_HARDENING_COMPILE_OPTIONS})
  endif()
  set_property(DIRECTORY PROPERTY COMPILE_OPTIONS ${_tamrix_options})
endmacro()
