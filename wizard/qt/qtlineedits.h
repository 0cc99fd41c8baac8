// SPDX-License-Identifier: GPL-3.0-or-later
// Typing rules for the single-line boxes of the forms.
#pragma once

#include <QString>
#include <QValidator>

#include <functional>

class QComboBox;
class QLineEdit;

namespace tamrix {

// Keeps line breaks out of a single-line box (a pasted line break would
// split a line of the files the wizard writes) and, with a limit above 0,
// refuses typed or pasted text that would make the box longer than the
// limit. Text the program sets into a box is never cut, and an over-long
// text can still be shortened.
class TBoxInputFilter : public QValidator {
    Q_OBJECT

public:
    TBoxInputFilter(QLineEdit* box, int typedLimit);

    int TypedLimit() const { return FTypedLimit; }
    void SetTypedLimit(int limit) { FTypedLimit = limit; }
    // A rule that typed or pasted text must keep to, as the box would hold
    // it; a text that breaks it is refused unless the edit shortens it.
    using TypedRule = std::function<bool(const QString&)>;
    void SetTypedRule(TypedRule rule) { FTypedRule = std::move(rule); }

    State validate(QString& input, int& pos) const override;

private:
    QLineEdit* FBox;
    int FTypedLimit;
    TypedRule FTypedRule;
    // The text before the edit being checked (the box already shows the new one).
    QString FLastText;
};

// A box's text without the blanks and control characters (code 32 or
// lower) at either end.
QString TrimmedText(const QString& text);
// The text with the letters A to Z lower-cased and every other character kept.
QString LowerAscii(const QString& text);

// Installs the filter on a box (limit 0: no limit) and returns it.
TBoxInputFilter* FilterBox(QLineEdit* box, int typedLimit = 0);
// The same for the edit part of an editable combo box.
TBoxInputFilter* FilterBox(QComboBox* box, int typedLimit = 0);
// The filter installed on a box, or nullptr.
TBoxInputFilter* BoxFilter(const QLineEdit* box);

}  // namespace tamrix
