// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/wizardpage.h"

#include "config/pagechecks.h"
#include "pages/answerboxes.h"
#include "qt/qtapplication.h"
#include "qt/qtlineedits.h"
#include "qt/qtmessagebox.h"
#include "qt/qttext.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>

#include <utility>

// Gives wizard pages their shared behaviour: turning the notebook, running handlers through the
// guard and showing why a page stays. Button handlers hang on Qt signals, while focus handlers
// wait in two maps keyed by box, which the event filter looks up. A box reaches that filter once
// OnEnter or OnExit has installed it. The virtual hooks do nothing here, so a page overrides just
// those it needs.
TWizardPage::TWizardPage(QWidget* book) : QWidget(book) {}

// Needs the notebook as direct parent; under another parent the cast gives null and nothing turns.
// QStackedWidget ignores an index past either end.
void TWizardPage::NextPage() {
    if (auto* book = qobject_cast<QStackedWidget*>(parentWidget())) book->setCurrentIndex(book->currentIndex() + 1);
}

void TWizardPage::PreviousPage() {
    if (auto* book = qobject_cast<QStackedWidget*>(parentWidget())) book->setCurrentIndex(book->currentIndex() - 1);
}

void TWizardPage::ReadAnswers(tamrix::TAnswers&) const {}
void TWizardPage::ShowAnswers(const tamrix::TAnswers&, const tamrix::TCheckedAnswers&) {}
void TWizardPage::Shown() {}

int TWizardPage::MessageBox(const QString& text, const QString& caption, QMessageBox::Icon icon,
                            QMessageBox::StandardButtons buttons, const QString& details) {
    return tamrix::ShowMessageBox(window(), tamrix::MessageBoxRequest{text, caption, icon, buttons, details});
}

void TWizardPage::Guarded(const std::function<void()>& handler) { tamrix::RunGuarded(handler); }

void TWizardPage::OnClick(QAbstractButton* button, std::function<void()> handler) {
    connect(button, &QAbstractButton::clicked, this, [handler = std::move(handler)] { Guarded(handler); });
}

void TWizardPage::OnToggle(QAbstractButton* button, std::function<void()> handler) {
    connect(button, &QAbstractButton::toggled, this, [handler = std::move(handler)] { Guarded(handler); });
}

void TWizardPage::OnChoice(QRadioButton* button, std::function<void()> handler) {
    // Choosing B over A toggles both buttons, so the test lets only B's handler run.
    connect(button, &QAbstractButton::toggled, this, [button, handler = std::move(handler)] {
        if (button->isChecked()) Guarded(handler);
    });
}

void TWizardPage::OnEnter(QWidget* box, std::function<void()> handler) {
    // Registering the same box again replaces its handler. A box with both an enter and an exit
    // handler is still filtered once per event, as Qt keeps one entry per filter object.
    FEnterHandlers[box] = std::move(handler);
    box->installEventFilter(this);
}

void TWizardPage::OnExit(QWidget* box, std::function<void()> handler) {
    FExitHandlers[box] = std::move(handler);
    box->installEventFilter(this);
}

bool TWizardPage::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::FocusIn && type != QEvent::FocusOut) return QWidget::eventFilter(watched, event);
    // Focus that leaves with the window or for a pop-up comes back to the
    // same box; only a move between controls enters or leaves a box.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return QWidget::eventFilter(watched, event);
    const auto& handlers = type == QEvent::FocusIn ? FEnterHandlers : FExitHandlers;
    if (const auto handler = handlers.find(watched); handler != handlers.end()) Guarded(handler->second);
    // The handler runs before the box sees the event, and the base class returns false, so the box
    // still gets its focus change.
    return QWidget::eventFilter(watched, event);
}

void TWizardPage::FilterBoxes() {
    // The search is recursive, so it also finds the edit inside an editable combo box, but not
    // boxes created later.
    for (QLineEdit* box : findChildren<QLineEdit*>()) tamrix::FilterBox(box);
}

bool TWizardPage::ShowRefusal(const tamrix::TPageRefusal& refusal) {
    MessageBox(tamrix::Text(refusal.Message), tamrix::Text(refusal.Caption), QMessageBox::Warning);
    for (const tamrix::TAnswerField field : refusal.Emptied)
        if (auto* box = findChild<QLineEdit*>(BoxOf(field))) box->clear();
    if (auto* focus = findChild<QWidget*>(BoxOf(refusal.Focus))) {
        // With the old text selected, typing replaces it; a combo that is not editable has no line
        // edit and just takes the focus.
        if (auto* combo = qobject_cast<QComboBox*>(focus); combo && combo->lineEdit()) combo->lineEdit()->selectAll();
        focus->setFocus();
    }
    return false;
}
