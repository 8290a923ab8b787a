/*
 * Ties the grid and guide settings to their controls. loadWindow creates the widgets and
 * bindControls then links each preference key to them, so the order matters. The handling of
 * values lies in the base class's bind functions, and this pane adds no logic of its own.
 */
#include "editor/Preferences/GNPrintPagewrightGuidesAndGridsPreferences.h"

#include "ui_GNPrintPagewrightGuidesAndGridsPreferences.h"

GNPrintPagewrightGuidesAndGridsPreferences::GNPrintPagewrightGuidesAndGridsPreferences(QObject *parent)
    : GNPrintPagewrightPreferencePane(parent)
{
}

GNPrintPagewrightGuidesAndGridsPreferences::~GNPrintPagewrightGuidesAndGridsPreferences() = default;

QWidget *GNPrintPagewrightGuidesAndGridsPreferences::loadWindow()
{
    mUi = std::make_unique<Ui::GNPrintPagewrightGuidesAndGridsPreferences>();
    auto *window = new QWidget();
    mUi->setupUi(window);
    return window;
}

// The keys name the stored preferences, so changing one cuts the control off from the value saved
// under the old key. An integer setting has a text field and a stepper, and both are bound to the
// same key.
void GNPrintPagewrightGuidesAndGridsPreferences::bindControls()
{
    bindInteger(QStringLiteral("Pagewright_Grid_GridLineSpacing"), mUi->mGridLineSpacingTextField,
                mUi->mGridLineSpacingStepper);
    bindInteger(QStringLiteral("Pagewright_Grid_GridLineDivisions"), mUi->mGridDivisionsTextField,
                mUi->mGridDivisionsStepper);
    bindColor(QStringLiteral("Pagewright_Grid_GridLinesColor"), mUi->mGridLinesColorWell, true);
    bindCheckBox(QStringLiteral("Pagewright_Grid_GridsInBack"), mUi->mGridLinesInBackCheckBox);
    // The box named for guides in back shows and sets guides in front.
    bindCheckBox(QStringLiteral("Pagewright_Guides_GuidesInFront"), mUi->mGuideLinesInBackCheckBox);
    bindColor(QStringLiteral("Pagewright_Guides_MarginsColor"), mUi->mGuidesMarginsColorWell, true);
    bindColor(QStringLiteral("Pagewright_Guides_FieldsColor"), mUi->mGuidesFieldsColorWell, true);
    bindInteger(QStringLiteral("Pagewright_Guides_SnapToDistance"), mUi->mGuidesSnapToDistanceTextField,
                mUi->mGuidesSnapToDistanceStepper);
}
