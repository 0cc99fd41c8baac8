// SPDX-License-Identifier: GPL-3.0-or-later
// The core names answers and the window's forms name boxes: every answer,
// every answers-file key and every box a refusal empties must lead to a box
// that the pages really have, of a kind that can show it.
#include "answers/answerskeys.h"
#include "config/pagechecks.h"
#include "pages/answerboxes.h"
#include "qt/wizard_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <string>

namespace tamrix::test {
namespace {

class AnswerBoxesTest : public WizardTest {
protected:
    // The box of the answer in the window; nullptr when it has none.
    QWidget* BoxIn(TAnswerField field) {
        const QString name = BoxOf(field);
        if (name.isEmpty()) return nullptr;
        return form->findChild<QWidget*>(name);
    }
};

TEST_F(AnswerBoxesTest, EveryAnswerHasABoxThatCanShowIt) {
    for (int i = 0; i <= static_cast<int>(kLastAnswerField); ++i) {
        const auto field = static_cast<TAnswerField>(i);
        QWidget* box = BoxIn(field);
        ASSERT_NE(box, nullptr) << "answer " << i << " (" << BoxOf(field).toStdString() << ")";
        EXPECT_TRUE(qobject_cast<QLineEdit*>(box) || qobject_cast<QComboBox*>(box) || qobject_cast<QCheckBox*>(box))
            << BoxOf(field).toStdString() << " is a " << box->metaObject()->className();
        EXPECT_NE(box->focusPolicy(), Qt::NoFocus) << BoxOf(field).toStdString();
    }
}

TEST_F(AnswerBoxesTest, EveryKeyOfTheAnswersFileLeadsToItsBox) {
    for (const TAnswersKey& key : AnswersKeys()) {
        const std::string name = std::string("[") + key.Section + "] " + key.Key;
        QWidget* box = BoxIn(key.Field);
        ASSERT_NE(box, nullptr) << name;
        // A yes/no answer shows in a check box, a text in a box to type in.
        EXPECT_EQ(key.Flag != nullptr, qobject_cast<QCheckBox*>(box) != nullptr) << name;
        if (key.OtherField) {
            EXPECT_NE(BoxIn(*key.OtherField), nullptr) << name;
        }
    }
}

// The refusals that empty boxes, each made once: what they empty are boxes
// to type in, and the box they focus is one of them.
TEST_F(AnswerBoxesTest, ARefusedComparisonEmptiesBoxesToTypeIn) {
    const TPageCheck refusals[] = {
        CheckAdminPassword("one", "two"),
        CheckPPPoEBoxes({"user", "one", "two", "192.0.2.53"}),
        CheckDialupBoxes({"user", "one", "two", "/dev/ttyS0"}),
    };
    for (const TPageCheck& refusal : refusals) {
        ASSERT_TRUE(refusal);
        ASSERT_EQ(refusal->Emptied.size(), 2u) << refusal->Message;
        for (const TAnswerField field : refusal->Emptied)
            EXPECT_NE(qobject_cast<QLineEdit*>(BoxIn(field)), nullptr) << BoxOf(field).toStdString();
        EXPECT_EQ(refusal->Emptied.front(), refusal->Focus) << refusal->Message;
    }
}

}  // namespace
}  // namespace tamrix::test
