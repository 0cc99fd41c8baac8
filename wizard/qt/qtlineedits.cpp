// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/qtlineedits.h"

#include <QComboBox>
#include <QLineEdit>

#include "qt/qttext.h"
#include "text/parse.h"

namespace tamrix {

namespace {
bool IsLineBreak(QChar c) {
    return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar(0x85) || c == QChar(0x2028) ||
           c == QChar(0x2029);
}
}  // namespace

TBoxInputFilter::TBoxInputFilter(QLineEdit* box, int typedLimit)
    : QValidator(box), FBox(box), FTypedLimit(typedLimit), FLastText(box->text()) {
    connect(box, &QLineEdit::textChanged, this, [this](const QString& text) { FLastText = text; });
}

QValidator::State TBoxInputFilter::validate(QString& input, int& pos) const {
    // Each removed break before the cursor moves the cursor back by one.
    for (qsizetype i = input.size(); i-- > 0;) {
        if (!IsLineBreak(input[i])) continue;
        input.remove(i, 1);
        if (i < pos) --pos;
    }
    // Text set by the program leaves the box unmodified while it is checked;
    // it must never be refused, as a refused edit is undone only while the
    // box holds acceptable input.
    const bool typed = FBox->isModified();
    if (typed && FTypedLimit > 0 && input.size() > FTypedLimit && input.size() > FLastText.size()) return Invalid;
    if (typed && FTypedRule && !FTypedRule(input) && input.size() >= FLastText.size()) return Invalid;
    return Acceptable;
}

QString TrimmedText(const QString& text) { return Text(Trim(Bytes(text))); }

QString LowerAscii(const QString& text) { return Text(LowerCase(Bytes(text))); }

TBoxInputFilter* FilterBox(QLineEdit* box, int typedLimit) {
    auto* filter = new TBoxInputFilter(box, typedLimit);
    box->setValidator(filter);
    return filter;
}

TBoxInputFilter* FilterBox(QComboBox* box, int typedLimit) { return FilterBox(box->lineEdit(), typedLimit); }

TBoxInputFilter* BoxFilter(const QLineEdit* box) {
    return qobject_cast<TBoxInputFilter*>(const_cast<QValidator*>(box->validator()));
}

}  // namespace tamrix
