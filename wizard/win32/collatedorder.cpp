// SPDX-License-Identifier: GPL-3.0-or-later
// The system's own sort keys, compared as the bytes they are. Qt keeps a
// Windows sort key in a QString and compares it as UTF-16 units, which puts
// "accton" before "3Com"; the bytes themselves sort as CompareStringEx does.
#include "choosecard/collatedorder.h"

#include <windows.h>

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>

namespace tamrix {

namespace {

std::string SortKey(const std::wstring& locale, const QString& text, DWORD flags) {
    const std::wstring wide = text.toStdWString();
    const int length = static_cast<int>(wide.size());
    const int size =
        LCMapStringEx(locale.c_str(), LCMAP_SORTKEY | flags, wide.c_str(), length, nullptr, 0, nullptr, nullptr, 0);
    if (size <= 0) return text.toStdString();
    std::string key(static_cast<std::size_t>(size), '\0');
    LCMapStringEx(locale.c_str(), LCMAP_SORTKEY | flags, wide.c_str(), length,
                  reinterpret_cast<LPWSTR>(key.data()),  // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
                  size, nullptr, nullptr, 0);
    return key;
}

}  // namespace

std::vector<std::size_t> CollatedOrder(const std::vector<QString>& texts, const QCollator& collator) {
    const std::wstring locale = collator.locale().bcp47Name().toStdWString();
    const DWORD flags = collator.caseSensitivity() == Qt::CaseInsensitive ? NORM_IGNORECASE : 0;
    std::vector<std::string> keys;
    keys.reserve(texts.size());
    for (const QString& text : texts) keys.push_back(SortKey(locale, text, flags));
    std::vector<std::size_t> order(texts.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    return order;
}

}  // namespace tamrix
