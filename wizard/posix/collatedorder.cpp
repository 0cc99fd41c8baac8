// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own sort keys, which ICU makes and compares byte by byte.
#include "choosecard/collatedorder.h"

#include <QCollator>
#include <QCollatorSortKey>

#include <algorithm>
#include <numeric>

namespace tamrix {

std::vector<std::size_t> CollatedOrder(const std::vector<QString>& texts, const QCollator& collator) {
    std::vector<QCollatorSortKey> keys;
    keys.reserve(texts.size());
    for (const QString& text : texts) keys.push_back(collator.sortKey(text));
    std::vector<std::size_t> order(texts.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return keys[a].compare(keys[b]) < 0; });
    return order;
}

}  // namespace tamrix
