// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader hears: every control of the running window, read
// through Qt's accessibility interface, has a name that says what it is,
// and no two boxes of the window share one (nor two controls of one page).
#include "qt/wizard_fixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QStackedWidget>

#include <map>
#include <set>

namespace tamrix::test {
namespace {

class AccessibleTest : public WizardTest {};

// The notebook page a control stands on (the frame for the first page's and the window's own).
QString PageOf(QWidget* control, QStackedWidget* book) {
    for (QWidget* widget = control; widget != nullptr; widget = widget->parentWidget())
        if (widget->parentWidget() == book) return widget->objectName();
    return QStringLiteral("frame");
}

bool IsBox(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget);
}

TEST_F(AccessibleTest, EveryControlHasANameOfItsOwn) {
    auto* book = Find<QStackedWidget>("WizBook1");
    std::map<QString, QString> boxNames;                       // name -> box
    std::map<std::pair<QString, QString>, QString> pageNames;  // (page, name) -> control
    int controls = 0;
    for (QWidget* widget : form->findChildren<QWidget*>()) {
        // The controls a user reaches: buttons, boxes and lists, not a combo box's own line.
        const bool control = qobject_cast<QAbstractButton*>(widget) || IsBox(widget);
        if (!control || widget->objectName().isEmpty() || widget->objectName().startsWith("qt_")) continue;
        if (qobject_cast<QComboBox*>(widget->parentWidget())) continue;
        ++controls;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(accessible, nullptr) << widget->objectName().toStdString();
        const QString name = accessible->text(QAccessible::Name).trimmed();
        const std::string what = widget->objectName().toStdString() + " \"" + name.toStdString() + "\"";
        EXPECT_FALSE(name.isEmpty()) << widget->objectName().toStdString() << " has no name";
        if (name.isEmpty()) continue;
        if (IsBox(widget)) {
            const auto [at, fresh] = boxNames.emplace(name, widget->objectName());
            EXPECT_TRUE(fresh) << what << " is also the name of " << at->second.toStdString();
        }
        const auto [at, fresh] = pageNames.emplace(std::pair{PageOf(widget, book), name}, widget->objectName());
        EXPECT_TRUE(fresh) << what << " is also the name of " << at->second.toStdString() << " on its page";
    }
    EXPECT_GT(controls, 60);
}

// The card chooser's lists, named as their labels say.
TEST_F(AccessibleTest, TheCardChoosersListsHaveTheirNames) {
    TfrmChooseCard chooser(*ModuleConf, form.get());
    for (const char* list : {"lbAvailCards", "lbSupportedCards", "lstFullDescList"}) {
        auto* widget = chooser.findChild<QWidget*>(list);
        ASSERT_NE(widget, nullptr) << list;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(accessible, nullptr) << list;
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << list;
    }
}

}  // namespace
}  // namespace tamrix::test
