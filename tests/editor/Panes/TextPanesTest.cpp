#include "PaneTestSupport.h"

#include "editor/Panes/PW_Alphabet_TextInspector.h"
#include "editor/Panes/PW_FontInspector.h"
#include "editor/Panes/PW_FontNameInspector.h"
#include "layout/Fields/GNPrintPagewrightAlphabet.h"
#include "layout/Fields/GNPrintPagewrightCircle.h"
#include "layout/Fields/GNPrintPagewrightFontList.h"
#include "layout/Fields/GNPrintPagewrightFontNameWithAlphabet.h"
#include "layout/Layers/GNLayoutLimits.h"
#include "platform/Fonts/FontPanel.h"
#include "platform/Interface/ScriptedUserInteraction.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>

namespace {

using TextPanesTest = PaneTest;

TEST_F(TextPanesTest, SampleTextAndItsStyle)
{
    PW_Alphabet_TextInspector propertyPane;
    view = propertyPane.propertyPaneView();
    auto field = addField<GNPrintPagewrightFontNameWithAlphabet>();
    select(field);
    auto *text = outlet<QPlainTextEdit>(view, "mAlphabetTextTextField");
    EXPECT_EQ(text->toPlainText(), field->textText());
    EXPECT_EQ(popup("mAlphabetTextAlignmentPopup")->count(), 3);
    EXPECT_EQ(popup("mAlphabetTextAlignmentPopup")->itemText(1), "Right");

    text->moveCursor(QTextCursor::End);
    QTest::keyClicks(text, "xy");
    EXPECT_TRUE(field->textText().endsWith("xy"));
    EXPECT_EQ(undo().undoCount(), 0); // the text is not undoable

    enter(edit("mAlphabetTextFontSizeTextField"), "30");
    EXPECT_EQ(field->textFontSize(), 30);
    EXPECT_EQ(undo().undoActionName(), "Set Text Font Size");
    choose(popup("mAlphabetTextAlignmentPopup"), 2);
    EXPECT_EQ(field->textJustification(), 2);
    spin("mMultiLineLeadingStepper")->stepUp();
    EXPECT_EQ(field->multiLineLeading(), 3);
    EXPECT_EQ(undo().undoActionName(), "Set Leading");
    chooseColor(well("mAlphabetTextColorWell"), Qt::darkGreen);
    EXPECT_EQ(field->textColor(), QColor(Qt::darkGreen));
    EXPECT_EQ(undo().undoCount(), 4);

    // A kind without a text section, or no field: everything is emptied
    // and dimmed, the text too, so nothing typed goes astray.
    const QString shown = text->toPlainText();
    for (const bool circle : {true, false}) {
        SCOPED_TRACE(circle ? "a circle" : "no field");
        select(field);
        ASSERT_EQ(text->toPlainText(), shown);
        if (circle)
            select(addField<GNPrintPagewrightCircle>());
        else
            deselectAll();
        EXPECT_TRUE(dimmed(edit("mAlphabetTextFontSizeTextField")));
        EXPECT_FALSE(popup("mAlphabetTextAlignmentPopup")->isEnabled());
        EXPECT_TRUE(text->toPlainText().isEmpty());
        EXPECT_FALSE(text->isEnabled());
    }
    EXPECT_EQ(field->textText(), shown);
}

TEST_F(TextPanesTest, TextTypedPastTheLongestIsPutBackAsTheLayoutHoldsIt)
{
    PW_Alphabet_TextInspector propertyPane;
    view = propertyPane.propertyPaneView();
    auto field = addField<GNPrintPagewrightFontNameWithAlphabet>();
    const QString longest(GNLayoutLimits::kMaxTextLength, QLatin1Char('a'));
    field->setTextText(longest);
    select(field);
    auto *text = outlet<QPlainTextEdit>(view, "mAlphabetTextTextField");
    ASSERT_EQ(text->toPlainText().size(), GNLayoutLimits::kMaxTextLength);
    text->moveCursor(QTextCursor::End);
    ScriptedUserInteraction responder;
    auto *previous = UserInteraction::setCurrent(&responder);
    QTest::keyClicks(text, "xyz");
    UserInteraction::setCurrent(previous);
    EXPECT_EQ(field->textText(), longest);
    // What the view shows is what the layout holds, and each key held back
    // beeps.
    EXPECT_EQ(text->toPlainText(), longest);
    EXPECT_EQ(responder.beepCount(), 3);
}

// At its longest, a key typed anywhere (here at the start of one paragraph
// of the longest text, a list's sample) is held back before it reaches the
// view: the view's text is not edited at all, so nothing of it is laid out
// again, and no character of the text is lost. Typing that replaces a
// selection by no more than it takes goes in.
TEST_F(TextPanesTest, KeysPastTheLongestAreHeldBackBeforeTheViewIsEdited)
{
    PW_Alphabet_TextInspector propertyPane;
    view = propertyPane.propertyPaneView();
    auto field = addField<GNPrintPagewrightFontNameWithAlphabet>();
    QString longest(GNLayoutLimits::kMaxTextLength, QLatin1Char('a'));
    longest.back() = QLatin1Char('z');
    field->setTextText(longest);
    select(field);
    auto *text = outlet<QPlainTextEdit>(view, "mAlphabetTextTextField");
    ASSERT_EQ(text->toPlainText(), longest);
    qsizetype charactersEdited = 0;
    QObject::connect(text->document(), &QTextDocument::contentsChange, text,
                     [&](int, int removed, int added) { charactersEdited += removed + added; });
    ScriptedUserInteraction responder;
    auto *previous = UserInteraction::setCurrent(&responder);
    text->moveCursor(QTextCursor::Start);
    QTest::keyClicks(text, "xy");
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(responder.beepCount(), 3);
    EXPECT_EQ(charactersEdited, 0);
    EXPECT_EQ(text->toPlainText(), longest);
    EXPECT_EQ(field->textText(), longest);

    // One character over a selected one: the same length, let in.
    QTextCursor cursor = text->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(1, QTextCursor::KeepAnchor);
    text->setTextCursor(cursor);
    QTest::keyClicks(text, "q");
    UserInteraction::setCurrent(previous);
    EXPECT_EQ(responder.beepCount(), 3);
    EXPECT_EQ(field->textText(), QLatin1Char('q') + longest.mid(1));
    EXPECT_EQ(text->toPlainText(), field->textText());
}

TEST_F(TextPanesTest, FontNameOptionsAndAllFaces)
{
    PW_FontNameInspector propertyPane;
    view = propertyPane.propertyPaneView();
    auto list = addField<GNPrintPagewrightFontList>();
    select(list);
    EXPECT_TRUE(check("mNameInCapsCheckbox")->isEnabled());
    check("mNameInCapsCheckbox")->click();
    EXPECT_TRUE(list->fontNameInAllCaps());
    EXPECT_EQ(undo().undoActionName(), "Set Font Name in All Caps");
    check("mListAllFacesCheckBox")->click();
    EXPECT_TRUE(list->listAllFaces());
    EXPECT_EQ(undo().undoActionName(), "List All Faces");
    EXPECT_EQ(check("mListAllFacesCheckBox")->checkState(), Qt::Checked);

    // An alphabet has no options section: its options are dimmed, all-faces is not.
    select(addField<GNPrintPagewrightAlphabet>());
    EXPECT_FALSE(check("mUseActualFaceCheckbox")->isEnabled());
    EXPECT_TRUE(dimmed(edit("mSpaceAfterNameTextField")));
    EXPECT_TRUE(check("mListAllFacesCheckBox")->isEnabled());
    // A circle has no font-name section at all.
    select(addField<GNPrintPagewrightCircle>());
    EXPECT_FALSE(check("mListAllFacesCheckBox")->isEnabled());
}

TEST_F(TextPanesTest, FontOfTheNameAndTheFontPanelsOneTarget)
{
    PW_FontInspector propertyPane;
    view = propertyPane.propertyPaneView();
    auto list = addField<GNPrintPagewrightFontList>();
    list->setFontNameInActualFace(false);
    list->setFontNameFont("NimbusRoman-Regular");
    list->setFontNameFontSize(12);
    undo().removeAllActions();
    select(list);
    auto *label = outlet<QLabel>(view, "mFontFontInfoLabel");
    EXPECT_EQ(label->text(), "NimbusRoman-Regular 12");
    EXPECT_TRUE(button("mFontPanelButton")->isEnabled());

    button("mFontPanelButton")->click();
    FontPanel &panel = FontPanel::sharedFontPanel();
    EXPECT_TRUE(panel.isTarget(&propertyPane));
    panel.chooseFont(FontPanel::fontForPostScriptName("NimbusSans-Bold", 20));
    EXPECT_EQ(list->fontNameFont(), "NimbusSans-Bold");
    EXPECT_EQ(list->fontNameFontSize(), 20);
    EXPECT_EQ(undo().undoCount(), 1);
    EXPECT_EQ(undo().undoActionName(), "Set Font Name Font");
    EXPECT_EQ(label->text(), "NimbusSans-Bold 20");

    // Another owner of the panel: this pane no longer takes its changes.
    int other = 0;
    panel.openForTarget(&other, "NimbusSans-Regular", 10);
    panel.chooseFont(FontPanel::fontForPostScriptName("NimbusMonoPS-Regular", 9));
    EXPECT_EQ(list->fontNameFont(), "NimbusSans-Bold");
    panel.releaseTarget(&other);
    if (panel.dialog())
        panel.dialog()->hide();

    // Names in each face: no panel.
    list->setFontNameInActualFace(true);
    EXPECT_TRUE(label->text().isEmpty());
    EXPECT_FALSE(button("mFontPanelButton")->isEnabled());
    // No font-name section.
    select(addField<GNPrintPagewrightCircle>());
    EXPECT_TRUE(dimmed(edit("mFontSizeTextField")));
    EXPECT_FALSE(well("mFontColorWell")->isEnabled());
}

} // namespace
