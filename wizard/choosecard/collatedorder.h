// SPDX-License-Identifier: GPL-3.0-or-later
// The order of many texts under one collator, worked out from one sort key
// per text: a catalogue of many thousand cards sorts in a blink, where a
// collation at every comparison would take a good part of a second.
#pragma once

#include <QString>

#include <cstddef>
#include <vector>

class QCollator;

namespace tamrix {

// The indexes of texts in collated order; equal texts keep their order.
std::vector<std::size_t> CollatedOrder(const std::vector<QString>& texts, const QCollator& collator);

}  // namespace tamrix
