// SPDX-License-Identifier: GPL-3.0-or-later
// Setting the environment the same way on every system the tests run on.
#pragma once

#include <cstdlib>
#include <string>

namespace tamrix::test {

inline void SetEnv(const std::string& name, const std::string& value) {
#if defined(_WIN32)
    ::_putenv_s(name.c_str(), value.c_str());
#else
    ::setenv(name.c_str(), value.c_str(), 1);
#endif
}

// An empty value removes a variable on Windows.
inline void UnsetEnv(const std::string& name) {
#if defined(_WIN32)
    ::_putenv_s(name.c_str(), "");
#else
    ::unsetenv(name.c_str());
#endif
}

}  // namespace tamrix::test
