// SPDX-License-Identifier: GPL-3.0-or-later
// A page of the wizard's notebook after the first: a form of its own that
// shows the answers it owns, reads them back and holds the user where its
// checks refuse them. A page knows nothing of the frame around it: it turns
// the notebook it sits in, and what it asks of the window it says by its
// signals, which the frame connects.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>

class QAbstractButton;
class QEvent;
class QRadioButton;

namespace tamrix {
struct TAnswers;
struct TCheckedAnswers;
struct TPageRefusal;
}  // namespace tamrix

class TWizardPage : public QWidget {
    Q_OBJECT

public:
    // The page is made inside the notebook, so that its form's tab order is
    // set in the window's focus chain.
    explicit TWizardPage(QWidget* book);

    // Puts the answers this page owns into `answers`.
    virtual void ReadAnswers(tamrix::TAnswers& answers) const;
    // Shows answers as if they had been typed: `typed` as they were given,
    // `checked` as the pages leave them.
    virtual void ShowAnswers(const tamrix::TAnswers& typed, const tamrix::TCheckedAnswers& checked);
    // The notebook has turned to this page.
    virtual void Shown();

    // Every message box of a page; returns the QMessageBox::StandardButton pressed.
    int MessageBox(const QString& text, const QString& caption, QMessageBox::Icon icon,
                   QMessageBox::StandardButtons buttons = QMessageBox::Ok, const QString& details = QString());

protected:
    // One page forward or back from the one the notebook shows.
    void NextPage();
    void PreviousPage();

    // Handlers that no exception leaves. A button's click; a check box's
    // every change of state, also one the program makes; the radio button
    // that became checked; a box the focus enters or leaves.
    void OnClick(QAbstractButton* button, std::function<void()> handler);
    void OnToggle(QAbstractButton* button, std::function<void()> handler);
    void OnChoice(QRadioButton* button, std::function<void()> handler);
    void OnEnter(QWidget* box, std::function<void()> handler);
    void OnExit(QWidget* box, std::function<void()> handler);
    // Runs a handler of a signal connected by the page itself.
    static void Guarded(const std::function<void()>& handler);

    // Keeps line breaks out of every single-line box of the page; call it
    // once the form is set up, before setting a box's own typing rules.
    void FilterBoxes();

    // Tells why the page stays, empties the boxes of a failed comparison and
    // puts the focus where the user starts again; always false.
    bool ShowRefusal(const tamrix::TPageRefusal& refusal);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::map<const QObject*, std::function<void()>> FEnterHandlers, FExitHandlers;
};
