# SPDX-License-Identifier: GPL-3.0-or-later
# tamrix_warnings: the warnings every target of the project's own compiles
# with; TAMRIX_WERROR (on in CI) makes them errors. Generated form headers
# are system includes and stay out of it.
option(TAMRIX_WERROR "Treat the project's warnings as errors" OFF)
add_library(tamrix_warnings INTERFACE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(tamrix_warnings INTERFACE
    -Wall -Wextra -Wshadow -Wformat=2 -Wcast-qual -Wimplicit-fallthrough
    $<$<COMPILE_LANGUAGE:CXX>:-Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual>)
  if(TAMRIX_WERROR)
    target_compile_options(tamrix_warnings INTERFACE -Werror)
  endif()
endif()
