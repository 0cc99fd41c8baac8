// SPDX-License-Identifier: GPL-3.0-or-later
// The form's edge: a control's text becomes the program's bytes, and bytes
// become a control's text again. The program's bytes are UTF-8 on every
// system, so the same typed, loaded or opened value gives the same
// tamrix.cfg on Windows and on Linux, whatever the user's code page.
#pragma once

#include <QString>

#include <string>

namespace tamrix {

inline std::string Bytes(const QString& text) { return text.toUtf8().toStdString(); }

inline QString Text(const std::string& bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace tamrix
