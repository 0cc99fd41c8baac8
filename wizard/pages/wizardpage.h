// SPDX-License-Identifier: GPL-3.0-or-later
// A page of the wizard's notebook after the first: a form of its own that
// shows the answers it owns, reads them back and holds the user where its
// checks refuse them. The frame it sits in is known to it only by what the
// pages ask of it (`TWizardFrame`).
#pragma once

#include <QMessageBox>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <string>

class QAbstractButton;
class QEvent;
class QRadioButton;

namespace tamrix {
class TModuleConf;
struct TAnswers;
struct TBuildInput;
struct TCheckedAnswers;
struct TPageRefusal;
}  // namespace tamrix

// What the pages ask of the window they are in.
class TWizardFrame {
public:
    // One page forward or back from the one shown.
    virtual void NextPage() = 0;
    virtual void PreviousPage() = 0;
    // The driver catalogue; null until the start-up has loaded it.
    virtual const tamrix::TModuleConf* Catalogue() const = 0;
    // The installation folder (a program path ending in a backslash).
    virtual const std::string& AppDir() const = 0;
    // The build's input as the pages hold it now.
    virtual tamrix::TBuildInput PagesInput() const = 0;
    // The disk page's work: the build, its temporary files and the image it wrote.
    virtual void BuildDisk() = 0;
    virtual void RemoveTempFiles() = 0;
    virtual bool ImageWritten() const = 0;
    // Save Settings and Load Settings, wherever their buttons stand.
    virtual void SaveSettings() = 0;
    virtual void LoadSettings() = 0;

protected:
    ~TWizardFrame() = default;
};

class TWizardPage : public QWidget {
    Q_OBJECT

public:
    // The page is made inside the notebook, so that its form's tab order is
    // set in the window's focus chain.
    TWizardPage(TWizardFrame& frame, QWidget* book);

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
    TWizardFrame& Frame() const { return FFrame; }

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
    TWizardFrame& FFrame;
    std::map<const QObject*, std::function<void()>> FEnterHandlers, FExitHandlers;
};
