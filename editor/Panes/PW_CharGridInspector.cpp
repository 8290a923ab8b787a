/*
 * Connects the controls to the character grid being inspected and shows its properties. The
 * constructor builds the interface and wires each control to a setter, while updateInspectorUI
 * carries the values the other way. Both look the grid up afresh each time, so the pane stores no
 * field. The first code differs by one between pane and grid, and the conversion is made in two
 * places that must agree: firstCode() for showing and the start character's closure for editing.
 */
#include "editor/Panes/PW_CharGridInspector.h"

#include "editor/Panes/PW_InspectorControls.h"
#include "layout/Fields/GNPrintPagewrightCharGrid.h"
#include "ui_PW_CharGridInspector.h"

#include <algorithm>
#include <climits>

namespace {

// The code of the grid's first cell, as the pane shows it.
int firstCode(const GNPrintPagewrightCharGrid &grid)
{
    // The sum is made in 64 bits so that adding one to the largest 32-bit code cannot wrap to 0,
    // then it is held to what the int control can take. A start character of 32 shows as 33;
    // 4294967295 shows as 2147483647.
    return int(std::min<qint64>(qint64(grid.startCharacter()) + 1, INT_MAX));
}

} // namespace

PW_CharGridInspector &PW_CharGridInspector::sharedInstance()
{
    // Never deleted, so the closures below, which hold this, stay valid for the whole run.
    static auto *instance = new PW_CharGridInspector;
    return *instance;
}

PW_CharGridInspector::PW_CharGridInspector() : mUi(std::make_unique<Ui::PW_CharGridInspector>())
{
    auto *view = new QWidget;
    mUi->setupUi(view);
    using C = PW_InspectorControls;
    using Grid = GNPrintPagewrightCharGrid;
    // Null when nothing is inspected or the field is not a grid; each closure tests for that
    // before it writes.
    const auto grid = [this] { return std::dynamic_pointer_cast<Grid>(fieldBeingInspected()); };
    // Joins one pair of controls to one int setter of the grid. The setter is kept as a member
    // pointer and applied to whichever grid is inspected when the value arrives.
    const auto integer = [this, grid](QLineEdit *field, QSpinBox *stepper, void (Grid::*setter)(int)) {
        C::connectIntegerPair(field, stepper, showingKept<int>([grid, setter](int value) {
            if (auto field = grid())
                ((*field).*setter)(value);
        }));
    };
    integer(mUi->mFontSizeTextField, mUi->mFontSizeStepper, &Grid::setFontSize);
    integer(mUi->mNumberRowsTextField, mUi->mNumberRowsStepper, &Grid::setRows);
    integer(mUi->mNumberColumnsTextField, mUi->mNumberColumnsStepper, &Grid::setColumns);
    // "First code" is the code of the first cell; the grid keeps the code
    // before it.
    C::connectIntegerPair(mUi->mStartCharTextField, mUi->mStartCharStepper, showingKept<int>([grid](int first) {
        // Undoes the one added by firstCode(): 33 is stored as 32. An entry of 0 or less counts as
        // 1 and is stored as 0; without that floor the subtraction would go negative and turn into
        // a huge unsigned code.
        if (auto field = grid())
            field->setStartCharacter(quint32(qMax(1, first) - 1));
    }));
    C::connectFloatPair(mUi->mLineWeightTextField, mUi->mLineWeightStepper, showingKept<double>([grid](double value) {
        if (auto field = grid())
            field->setLineWeight(float(value));
    }));
    C::connectColor(mUi->mCharacterColorWell, [grid](const QColor &color) {
        if (auto field = grid())
            field->setCharacterColor(color);
    });
    C::connectColor(mUi->mGridColorWell, [grid](const QColor &color) {
        if (auto field = grid())
            field->setGridColor(color);
    });
    C::connectCheck(mUi->mShowGridCheckbox, [grid](bool on) {
        if (auto field = grid())
            field->setShowGrid(on);
    });
    C::connectCheck(mUi->mShowBoxAroundCharsCheckbox, [grid](bool on) {
        if (auto field = grid())
            field->setBoxCharacters(on);
    });
    // The item's index is stored as the display mode itself, so reordering the popup's items would
    // change what existing grids mean.
    C::connectPopup(mUi->mShowCharCodePopup, [grid](int index) {
        if (auto field = grid())
            field->setCharCodeDisplay(index);
    });
    setBaseView(view);
}

PW_CharGridInspector::~PW_CharGridInspector() = default;

void PW_CharGridInspector::updateInspectorUI()
{
    using C = PW_InspectorControls;
    const auto field = fieldBeingInspected();
    // No field clears the controls, whereas a field of another kind, tested further down, leaves
    // them as they are.
    if (!field) {
        C::clearPair(mUi->mFontSizeTextField, mUi->mFontSizeStepper);
        C::clearPair(mUi->mLineWeightTextField, mUi->mLineWeightStepper);
        C::clearPair(mUi->mStartCharTextField, mUi->mStartCharStepper);
        C::clearPair(mUi->mNumberRowsTextField, mUi->mNumberRowsStepper);
        C::clearPair(mUi->mNumberColumnsTextField, mUi->mNumberColumnsStepper);
        C::clearColor(mUi->mCharacterColorWell);
        C::clearColor(mUi->mGridColorWell);
        C::mixCheck(mUi->mShowGridCheckbox);
        C::mixCheck(mUi->mShowBoxAroundCharsCheckbox);
        C::clearPopup(mUi->mShowCharCodePopup);
        return;
    }
    const auto grid = std::dynamic_pointer_cast<GNPrintPagewrightCharGrid>(field);
    if (!grid)
        return;
    C::showInteger(mUi->mFontSizeTextField, mUi->mFontSizeStepper, grid->fontSize());
    C::showFloat(mUi->mLineWeightTextField, mUi->mLineWeightStepper, grid->lineWeight());
    C::showInteger(mUi->mStartCharTextField, mUi->mStartCharStepper, firstCode(*grid));
    C::showInteger(mUi->mNumberRowsTextField, mUi->mNumberRowsStepper, grid->rows());
    C::showInteger(mUi->mNumberColumnsTextField, mUi->mNumberColumnsStepper, grid->columns());
    C::showColor(mUi->mCharacterColorWell, grid->characterColor());
    C::showColor(mUi->mGridColorWell, grid->gridColor());
    C::showCheck(mUi->mShowGridCheckbox, grid->showGrid());
    C::showCheck(mUi->mShowBoxAroundCharsCheckbox, grid->boxCharacters());
    // Held to the indexes 0 to 2 for showing only: a stored 5 selects item 2, and the grid keeps
    // its 5 until the user picks an item.
    C::showPopup(mUi->mShowCharCodePopup, qBound(0, grid->charCodeDisplay(), 2));
}
