// SPDX-License-Identifier: GPL-3.0-or-later
// <windows.h> as the Win32 half takes it: without the parts of the API it
// never calls, and without the min and max macros that would rewrite
// std::min and std::max. Include it after every other header: once it is
// in, the Windows names platform.h shares (DeleteFile, ERROR_*) are macros.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
