// SPDX-License-Identifier: GPL-3.0-or-later
// Which box of the pages shows which answer: the core names answers, the
// window's forms name their boxes, and this is where the two meet.
#pragma once

#include <QString>

#include "config/answerfields.h"

// The objectName of the box (line edit, combo box or check box) that shows
// the answer, in the form of the page that owns it.
QString BoxOf(tamrix::TAnswerField field);
