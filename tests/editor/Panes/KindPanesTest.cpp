/*
 * Drives the editor's inspector panes through their own widgets and checks that an edit reaches
 * the layout field, that the text fields and steppers agree afterwards and, in places, what the
 * undo stack records. A test adds a field, selects it, points `view` at the base view of the
 * matching pane and then looks up controls by object name. The panes are shared instances, so the
 * same widgets serve one test after another, and `view` has to be switched before the controls of
 * another pane are used. Where a pane asks for a file, a scripted interaction is made current for
 * the click and the previous one is put back after it.
 */
#include "PaneTestSupport.h"

#include "editor/Panes/PW_CharGridInspector.h"
#include "editor/Panes/PW_FieldPaneHost.h"
#include "editor/Panes/PW_FontInfoInspector.h"
#include "editor/Panes/PW_FontSizesInspector.h"
#include "editor/Panes/PW_ImageInspector.h"
#include "editor/Panes/PW_RoundRectangleInspector.h"
#include "editor/Panes/PW_SizeAndSampleInspector.h"
#include "editor/Panes/PW_TextInspector.h"
#include "editor/Panes/PW_WaterfallInspector.h"
#include "layout/Fields/GNPrintPagewrightCharGrid.h"
#include "layout/Fields/GNPrintPagewrightFontInfo.h"
#include "layout/Fields/GNPrintPagewrightFontSizes.h"
#include "layout/Fields/GNPrintPagewrightImage.h"
#include "layout/Fields/GNPrintPagewrightRoundRectangle.h"
#include "layout/Fields/GNPrintPagewrightSizeAndSample.h"
#include "layout/Fields/GNPrintPagewrightTextBlock.h"
#include "layout/Fields/GNPrintPagewrightTextBlockList.h"
#include "layout/Fields/GNPrintPagewrightWaterfall.h"
#include "platform/Fonts/FontPanel.h"
#include "platform/Interface/ScriptedUserInteraction.h"
#include "TestSupport.h"

#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

// Adds a pane host to the base fixture. The host follows the selection by itself: after select() a
// test reads the embedded pane from it with no call in between.
class KindPanesTest : public PaneTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first. The view returned by the host is dropped, as the call
        // is made for its effect before a test selects its first field.
        PaneTest::SetUp();
        host.propertyPaneView();
    }
    PW_FieldPaneHost host;
};

TEST_F(KindPanesTest, TheHostShowsThePaneOfEachNewKind)
{
    // Building this table already adds the eight fields, so the loop does no more than move the
    // selection among fields that exist side by side. The views are compared by pointer, so a pane
    // left over from the case before counts as a failure.
    const std::pair<std::shared_ptr<GNPrinterLayoutField>, QWidget *> cases[] = {
        {addField<GNPrintPagewrightWaterfall>(), PW_WaterfallInspector::sharedInstance().baseView()},
        {addField<GNPrintPagewrightSizeAndSample>(), PW_SizeAndSampleInspector::sharedInstance().baseView()},
        {addField<GNPrintPagewrightImage>(), PW_ImageInspector::sharedInstance().baseView()},
        {addField<GNPrintPagewrightRoundRectangle>(), PW_RoundRectangleInspector::sharedInstance().baseView()},
        {addField<GNPrintPagewrightTextBlock>(), PW_TextInspector::sharedInstance().baseView()},
        {addField<GNPrintPagewrightCharGrid>(), PW_CharGridInspector::sharedInstance().baseView()},
        {addField<GNPrintPagewrightFontInfo>(), PW_FontInfoInspector::sharedInstance().baseView()},
        {addField<GNPrintPagewrightFontSizes>(), PW_FontSizesInspector::sharedInstance().baseView()},
    };
    for (const auto &[field, pane] : cases) {
        select(field);
        EXPECT_EQ(host.embeddedPaneView(), pane) << field->layoutFieldType().toStdString();
    }
    // A text block list has no pane of its own, and the lookup answers null for it instead of
    // falling back to another kind's pane.
    select(addField<GNPrintPagewrightTextBlockList>());
    EXPECT_EQ(PW_FieldPaneHost::paneForField(host.fieldBeingInspected().get()), nullptr);
}

TEST_F(KindPanesTest, WaterfallSizesAlignmentAndTheLabelBox)
{
    auto waterfall = addField<GNPrintPagewrightWaterfall>();
    select(waterfall);
    view = PW_WaterfallInspector::sharedInstance().baseView();
    // The outlet name is built from the size, so 12 looks for "m12PointCheckbutton": a size added
    // to kSizes needs a check box named in this way. The temporary byte array lives to the end of
    // the full expression, which keeps the pointer valid during the lookup.
    for (int size : GNPrintPagewrightWaterfall::kSizes)
        EXPECT_EQ(outlet<QCheckBox>(view, QStringLiteral("m%1PointCheckbutton").arg(size).toLatin1().constData())->checkState(),
                  Qt::Checked);
    EXPECT_EQ(popup("mVerticalAlignmentPopup")->currentText(), "Middle");
    EXPECT_EQ(check("mSizeLabelInOwnSize")->checkState(), Qt::Unchecked);

    check("m12PointCheckbutton")->click();
    EXPECT_FALSE(waterfall->show12Point());
    EXPECT_EQ(undo().undoActionName(), "Set Show 12 Point");
    // The pane is not refreshed by hand after the undo. The box has to follow the field back to
    // checked on its own.
    undo().undo();
    EXPECT_EQ(check("m12PointCheckbutton")->checkState(), Qt::Checked);

    // The row number of the popup is stored as the alignment itself: row 2 gives 2, and row 0
    // gives 0 further down.
    choose(popup("mVerticalAlignmentPopup"), 2);
    EXPECT_EQ(waterfall->verticalAlignment(), 2);
    check("mSizeLabelInOwnSize")->click();
    EXPECT_TRUE(waterfall->sizeLabelInOwnSize());
    EXPECT_EQ(undo().undoActionName(), "Set Size Label In Own Size");

    auto sample = addField<GNPrintPagewrightSizeAndSample>();
    select(sample);
    // Both panes name their popup "mVerticalAlignmentPopup", so without this switch the lookup
    // would still find the one in the waterfall pane.
    view = PW_SizeAndSampleInspector::sharedInstance().baseView();
    EXPECT_EQ(popup("mVerticalAlignmentPopup")->currentText(), "Middle");
    choose(popup("mVerticalAlignmentPopup"), 0);
    EXPECT_EQ(sample->verticalAlignment(), 0);
}

TEST_F(KindPanesTest, PictureFileScalingAndRotation)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("swatch.png");
    // The sides differ, so a swapped width and height would be noticed, and both are smaller than
    // the 200 by 200 frame, so a frame that was not fitted would be noticed too.
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(path));

    auto image = addField<GNPrintPagewrightImage>(QRectF(0, 0, 200, 200));
    select(image);
    view = PW_ImageInspector::sharedInstance().baseView();
    ScriptedUserInteraction answers;
    answers.answerChooseFiles({path});
    // The script is a local object, so the previous interaction must be current again before it
    // goes out of scope. Otherwise the shared pointer would be left pointing at a dead object.
    auto *previous = UserInteraction::setCurrent(&answers);
    // Fitting is chosen before there is a picture, so it is the arrival of the picture that has to
    // shrink the frame from 200 by 200 to 40 by 20.
    outlet<QRadioButton>(view, "mFitFrameToContentRadio")->click();
    button("mChooseImageButton")->click();
    UserInteraction::setCurrent(previous);
    EXPECT_EQ(outlet<QLabel>(view, "mImageNameLabel")->text(), "swatch.png");
    EXPECT_EQ(image->bounds().size(), QSizeF(40, 20));

    outlet<QRadioButton>(view, "mCustomScaleRadio")->click();
    // The two scales are independent: 50 for the vertical one leaves the horizontal one at 100.
    enter(edit("mVerticalScaleTextField"), "50");
    EXPECT_EQ(image->verticalScale(), 50);
    EXPECT_EQ(static_cast<QSpinBox *>(spin("mVerticalScaleStepper"))->value(), 50);
    EXPECT_EQ(edit("mHorizontalScaleTextField")->text(), "100");
    enter(edit("mRotationTextField"), "90");
    EXPECT_EQ(image->rotation(), 90);
    EXPECT_EQ(static_cast<QSpinBox *>(spin("mRotationStepper"))->value(), 90);
    button("mFlipHorizontalButton")->click();
    EXPECT_TRUE(image->flippedHorizontally());

    deselectAll();
    // Clearing the field does not count as a redraw here, so updateInspectorUI() follows it. The
    // controls are then dimmed, but the name label keeps the last file name.
    PW_ImageInspector::sharedInstance().setFieldBeingInspected(nullptr);
    PW_ImageInspector::sharedInstance().updateInspectorUI();
    EXPECT_TRUE(dimmed(edit("mRotationTextField")));
    EXPECT_EQ(outlet<QLabel>(view, "mImageNameLabel")->text(), "swatch.png");
}

TEST_F(KindPanesTest, ThePicturePaneSaysWhyAPictureIsNotShown)
{
    QTemporaryDir dir;
    const QString notes = dir.filePath("notes.png");
    // The name ends like a picture's but the content is plain text, so this case has to be turned
    // down by what is in the file. The path for gone.png is made without writing a file.
    TestSupport::writeFile(notes, "Notes for the meeting, not a picture.\n");
    const QString gone = dir.filePath("gone.png");

    auto image = addField<GNPrintPagewrightImage>(QRectF(0, 0, 200, 200));
    select(image);
    view = PW_ImageInspector::sharedInstance().baseView();
    // Looked up once and read after each choice, as the pane reuses the same label for its
    // message.
    auto *problem = outlet<QLabel>(view, "mImageProblemLabel");
    const struct
    {
        QString chosen;
        const char *said;
    } cases[] = {
        {notes, "not a picture"},
        {gone, "Not found"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.said);
        // Each turn has its own script with one answer, and the previous interaction is restored
        // before the turn ends and the script is destroyed.
        ScriptedUserInteraction answers;
        answers.answerChooseFiles({c.chosen});
        auto *previous = UserInteraction::setCurrent(&answers);
        button("mChooseImageButton")->click();
        UserInteraction::setCurrent(previous);
        EXPECT_TRUE(image->image().isNull());
        // A choice that gives no picture is still kept: the pane shows the chosen file's name next
        // to the reason. The label is matched by a fragment, while its tooltip must equal the
        // field's reason in full.
        EXPECT_EQ(outlet<QLabel>(view, "mImageNameLabel")->text(), QFileInfo(c.chosen).fileName());
        EXPECT_TRUE(problem->text().contains(QLatin1String(c.said))) << problem->text().toStdString();
        EXPECT_EQ(image->missingPictureReason(), problem->toolTip());
    }

    // A picture after all: nothing more is said.
    const QString swatch = dir.filePath("swatch.png");
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(swatch));
    ScriptedUserInteraction answers;
    answers.answerChooseFiles({swatch});
    auto *previous = UserInteraction::setCurrent(&answers);
    button("mChooseImageButton")->click();
    UserInteraction::setCurrent(previous);
    // The field still carried the reason from the gone.png case, so the empty label and the empty
    // reason show that a good picture clears what an earlier failure left.
    EXPECT_FALSE(image->image().isNull());
    EXPECT_TRUE(problem->text().isEmpty());
    EXPECT_TRUE(image->missingPictureReason().isEmpty());
}

TEST_F(KindPanesTest, RoundedCornersAndTextBlocks)
{
    auto rounded = addField<GNPrintPagewrightRoundRectangle>();
    select(rounded);
    view = PW_RoundRectangleInspector::sharedInstance().baseView();
    // 7.5 has an exact float form, so the radius can be compared without a tolerance. This stepper
    // is a QDoubleSpinBox, unlike the whole-number steppers of the other tests, and the
    // static_cast does not check that.
    enter(edit("mRadiusTextField"), "7.5");
    EXPECT_EQ(rounded->radius(), 7.5f);
    EXPECT_DOUBLE_EQ(static_cast<QDoubleSpinBox *>(spin("mRadiusStepper"))->value(), 7.5);

    auto block = addField<GNPrintPagewrightTextBlock>();
    select(block);
    view = PW_TextInspector::sharedInstance().baseView();
    // Counted after the block is added and selected, so that nothing but the fill can change the
    // number.
    const int steps = undo().undoCount();
    button("mFillWithDummyTextButton")->click();
    EXPECT_EQ(block->textText(), PW_TextInspector::dummyParagraphText());
    // Two empty strings would also be equal, so the dummy text is checked for content as well.
    EXPECT_FALSE(block->textText().isEmpty());
    EXPECT_EQ(undo().undoCount(), steps); // the text is not undoable

    // A click toggles the box, so it is clicked just when the setting is on. The test then goes on
    // with it off, whatever a new block starts with, and the font button is expected to be usable
    // in that state.
    if (block->textInActualFace())
        check("mTextInActualFaceTextButton")->click();
    EXPECT_FALSE(block->textInActualFace());
    block->setTextFieldFont("NimbusSans-Regular");
    EXPECT_TRUE(button("mFontPanelButton")->isEnabled());
    button("mFontPanelButton")->click();
    FontPanel &panel = FontPanel::sharedFontPanel();
    // The font panel is shared and passes a choice to its current target, so there is no point in
    // choosing a font unless the button has made this pane the target.
    ASSERT_TRUE(panel.isTarget(&PW_TextInspector::sharedInstance()));
    // The size loses its fraction and is not rounded: 14.6 becomes 14, where rounding would give
    // 15. The label is built from the whole size as well.
    panel.chooseFont(FontPanel::fontForPostScriptName("NimbusSans-Bold", 14.6));
    EXPECT_EQ(block->textFieldFont(), "NimbusSans-Bold");
    EXPECT_EQ(block->textFontSize(), 14);
    EXPECT_EQ(outlet<QLabel>(view, "mFontFontInfoLabel")->text(), "NimbusSans-Bold 14");
    // The panel outlives the test, so the pane gives up its place as target, and the dialog is
    // hidden if one was created.
    panel.releaseTarget(&PW_TextInspector::sharedInstance());
    if (panel.dialog())
        panel.dialog()->hide();
}

TEST_F(KindPanesTest, CharacterGridFontInfoAndFontSizes)
{
    auto grid = addField<GNPrintPagewrightCharGrid>();
    select(grid);
    view = PW_CharGridInspector::sharedInstance().baseView();
    // The starting count is read from the grid, so the test does not depend on how many rows a new
    // grid has.
    const int rows = grid->rows();
    spin("mNumberRowsStepper")->stepUp();
    EXPECT_EQ(grid->rows(), rows + 1);
    EXPECT_EQ(edit("mNumberRowsTextField")->text(), QString::number(rows + 1));
    enter(edit("mFontSizeTextField"), "20");
    EXPECT_EQ(grid->fontSize(), 20);
    EXPECT_EQ(static_cast<QSpinBox *>(spin("mFontSizeStepper"))->value(), 20);
    EXPECT_EQ(undo().undoActionName(), "Set Font Size");
    choose(popup("mShowCharCodePopup"), 2);
    EXPECT_EQ(grid->charCodeDisplay(), 2);
    // Counted after the popup choice, so that just the repeated entry is measured.
    const int steps = undo().undoCount();
    enter(edit("mFontSizeTextField"), "20"); // unchanged: no step
    EXPECT_EQ(undo().undoCount(), steps);

    auto info = addField<GNPrintPagewrightFontInfo>();
    select(info);
    view = PW_FontInfoInspector::sharedInstance().baseView();
    const bool shown = info->showCopyright();
    check("mCopyrightCheckBox")->click();
    EXPECT_EQ(info->showCopyright(), !shown);
    // The text field is compared with the field's own width, which checks that the two agree after
    // the step and leaves the size of the step open.
    spin("mCaptionColumnWidthStepper")->stepUp();
    EXPECT_EQ(edit("mCaptionColumnWidthTextField")->text(), QString::number(info->captionColumnWidth()));
    // With no field every box is mixed and dimmed.
    PW_FontInfoInspector::sharedInstance().setFieldBeingInspected(nullptr);
    PW_FontInfoInspector::sharedInstance().updateInspectorUI();
    EXPECT_EQ(check("mVersionCheckBox")->checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(check("mVersionCheckBox")->isEnabled());

    auto sizes = addField<GNPrintPagewrightFontSizes>();
    select(sizes);
    view = PW_FontSizesInspector::sharedInstance().baseView();
    // With three rows, the row 2 chosen next is the last one.
    EXPECT_EQ(popup("mVerticalAlignmentPopup")->count(), 3);
    choose(popup("mVerticalAlignmentPopup"), 2);
    EXPECT_EQ(sizes->verticalAlignment(), 2);
    const int end = sizes->endFontSize();
    spin("mEndSizeStepper")->stepUp();
    EXPECT_EQ(sizes->endFontSize(), end + 1);
    EXPECT_EQ(edit("mEndSizeTextField")->text(), QString::number(end + 1));
}

// "First code" is the code of the grid's first cell: 65 starts the grid at
// "A". The file keeps the code before it, as layouts always have.
TEST_F(KindPanesTest, ACharacterGridFromFirstCode65StartsAtA)
{
    auto grid = addField<GNPrintPagewrightCharGrid>();
    select(grid);
    view = PW_CharGridInspector::sharedInstance().baseView();
    EXPECT_EQ(outlet<QLabel>(view, "mStartCharTextFieldLabel")->text(), "First code");
    EXPECT_EQ(edit("mStartCharTextField")->text(), "1"); // a new grid starts at code 1
    enter(edit("mStartCharTextField"), "65");
    // The typed 65 and the code of cell 0 are the same number, while the property list holds "64",
    // as a string. The offset of one belongs to saving alone: if it leaked into the pane or the
    // cells, the grid would start one character off.
    EXPECT_EQ(grid->codePointOfCell(0), qint64(U'A'));
    EXPECT_EQ(edit("mStartCharTextField")->text(), "65");
    EXPECT_EQ(static_cast<QSpinBox *>(spin("mStartCharStepper"))->value(), 65);
    EXPECT_EQ(grid->propertyListRepresentation().value("CharGridStartCharacter").toString(), "64");
    // The stepper counts in the codes that are shown, so one step from 65 gives 66 and the grid
    // starts at "B".
    spin("mStartCharStepper")->stepUp();
    EXPECT_EQ(grid->codePointOfCell(0), qint64(U'B'));
    EXPECT_EQ(edit("mStartCharTextField")->text(), "66");
}

// A value the field holds to a bound shows as held, in the text field and
// its stepper, whether or not the field changed.
TEST_F(KindPanesTest, AValueHeldToABoundShowsAsHeld)
{
    auto image = addField<GNPrintPagewrightImage>(QRectF(0, 0, 200, 200));
    auto grid = addField<GNPrintPagewrightCharGrid>();
    // The cases come in pairs. In the first of a pair the held value equals the one already there,
    // as with 0, then 99999, then 0, so the field does not change and the pane must still replace
    // the typed text. In the second the field does change, as with 90 going to 0 or 65 going to 1.
    const struct
    {
        std::shared_ptr<GNPrinterLayoutField> field;
        QWidget *pane;
        const char *textField;
        const char *stepper;
        const char *before; // typed first, kept as it is
        const char *typed;
        const char *shown;
    } cases[] = {
        {image, PW_ImageInspector::sharedInstance().baseView(), "mRotationTextField", "mRotationStepper", "0", "99999", "0"},
        {image, PW_ImageInspector::sharedInstance().baseView(), "mRotationTextField", "mRotationStepper", "90", "99999", "0"},
        {grid, PW_CharGridInspector::sharedInstance().baseView(), "mStartCharTextField", "mStartCharStepper", "1", "0", "1"},
        {grid, PW_CharGridInspector::sharedInstance().baseView(), "mStartCharTextField", "mStartCharStepper", "65", "-5", "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.textField) + " " + c.before + " then " + c.typed);
        // Image and grid take turns, so each case selects its field again and switches `view` with
        // it before the controls are looked up.
        select(c.field);
        view = c.pane;
        enter(edit(c.textField), QString::fromLatin1(c.before));
        // The second entry proves something just when the first was taken as typed, so the test
        // stops here if it was not.
        ASSERT_EQ(edit(c.textField)->text(), c.before);
        enter(edit(c.textField), QString::fromLatin1(c.typed));
        EXPECT_EQ(edit(c.textField)->text(), c.shown);
        EXPECT_EQ(static_cast<QSpinBox *>(spin(c.stepper))->value(), QString::fromLatin1(c.shown).toInt());
    }
    // The widgets could show the held value while the field kept another one, so the fields are
    // read as well: both last cases end on the bound.
    EXPECT_EQ(image->rotation(), 0);
    EXPECT_EQ(grid->codePointOfCell(0), 1);
}

} // namespace
