/*
 * Connects a set of check boxes and a width control to a font info field. rowBoxes pairs each box
 * with its row, and both the constructor and updateInspectorUI loop over it, so wiring and display
 * cannot disagree. Edits go to whichever field is shown at that moment, and info changes bring the
 * stored values back.
 */
#include "editor/Panes/PW_FontInfoInspector.h"

#include "editor/Panes/PW_InspectorControls.h"
#include "layout/Fields/GNPrintPagewrightFontInfo.h"
#include "ui_PW_FontInfoInspector.h"

namespace {

using Info = GNPrintPagewrightFontInfo;

// The check boxes in the order of the field's rows.
QList<std::pair<QCheckBox *, Info::Row>> rowBoxes(Ui::PW_FontInfoInspector &ui)
{
    // A new row needs its box added here and nowhere else in this code; a box left out would be
    // neither connected nor refreshed.
    return {{ui.mPostscriptNameCheckBox, Info::PostscriptName}, {ui.mFullNameCheckBox, Info::FullName},
            {ui.mFamilyCheckBox, Info::Family},                 {ui.mStyleCheckBox, Info::Style},
            {ui.mKindCheckBox, Info::Kind},                     {ui.mLanguageCheckBox, Info::Language},
            {ui.mVersionCheckBox, Info::Version},               {ui.mLocationCheckBox, Info::Location},
            {ui.mUniqueNameCheckBox, Info::UniqueName},         {ui.mTrademarkCheckBox, Info::Trademark},
            {ui.mCopyrightCheckBox, Info::Copyright}};
}

} // namespace

PW_FontInfoInspector &PW_FontInfoInspector::sharedInstance()
{
    static auto *instance = new PW_FontInfoInspector;
    return *instance;
}

PW_FontInfoInspector::PW_FontInfoInspector() : mUi(std::make_unique<Ui::PW_FontInfoInspector>())
{
    auto *view = new QWidget;
    mUi->setupUi(view);
    const auto info = [this] { return std::dynamic_pointer_cast<Info>(fieldBeingInspected()); };
    for (const auto &[box, row] : rowBoxes(*mUi)) {
        // Copies row into the lambda, which outlives the loop. The row = row form is needed
        // because C++17 does not let a structured binding be captured by name.
        PW_InspectorControls::connectCheck(box, [info, row = row](bool on) {
            if (auto field = info())
                field->setShowsRow(row, on);
        });
    }
    // showingKept refreshes the pane after the setter. If the field held widths to 300 and 500
    // were typed, the control would show 300.
    PW_InspectorControls::connectIntegerPair(mUi->mCaptionColumnWidthTextField, mUi->mCaptionColumnWidthStepper,
                                             showingKept<int>([info](int width) {
                                                 if (auto field = info())
                                                     field->setCaptionColumnWidth(width);
                                             }));
    setBaseView(view);
}

PW_FontInfoInspector::~PW_FontInfoInspector() = default;

void PW_FontInfoInspector::updateInspectorUI()
{
    using C = PW_InspectorControls;
    const auto field = fieldBeingInspected();
    // Without a field the boxes turn mixed and the width is cleared; a field of another kind
    // passes this test but stops at the cast below, leaving the controls alone.
    if (!field) {
        for (const auto &[box, row] : rowBoxes(*mUi))
            C::mixCheck(box);
        C::clearPair(mUi->mCaptionColumnWidthTextField, mUi->mCaptionColumnWidthStepper);
        return;
    }
    const auto info = std::dynamic_pointer_cast<Info>(field);
    if (!info)
        return;
    for (const auto &[box, row] : rowBoxes(*mUi))
        C::showCheck(box, info->showsRow(row));
    C::showInteger(mUi->mCaptionColumnWidthTextField, mUi->mCaptionColumnWidthStepper, info->captionColumnWidth());
}
