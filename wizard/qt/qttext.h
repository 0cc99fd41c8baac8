// SPDX-License-Identifier: GPL-3.0-or-later
// The form's edge: a control's text becomes the program's bytes in the
// user's code page, and bytes become a control's text again.
#pragma once

#include <QString>

#include <string>

namespace tamrix {

inline std::string Bytes(const QString& text) { return text.toLocal8Bit().toStdString(); }

inline QString Text(const std::string& bytes) {
    return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace tamrix
