/*
 * Ties the check boxes and the width control of a font-info pane to the field being inspected. The
 * constructor builds the interface and gives the controls closures that look the field up at the
 * moment of an edit, so one shared pane serves whichever field is selected. updatePaneUI carries
 * values the other way, from field to controls. Both directions walk the same table of boxes and
 * rows.
 */
#include "editor/Panes/PW_FontInfoPane.h"

#include "editor/Panes/PW_PaneControls.h"
#include "layout/Fields/GNPrintPagewrightFontInfo.h"
#include "ui_PW_FontInfoPane.h"

namespace {

using Info = GNPrintPagewrightFontInfo;

// The check boxes in the order of the field's rows.
QList<std::pair<QCheckBox *, Info::Row>> rowBoxes(Ui::PW_FontInfoPane &ui)
{
    return {{ui.mPostscriptNameCheckBox, Info::PostscriptName}, {ui.mFullNameCheckBox, Info::FullName},
            {ui.mFamilyCheckBox, Info::Family},                 {ui.mStyleCheckBox, Info::Style},
            {ui.mKindCheckBox, Info::Kind},                     {ui.mLanguageCheckBox, Info::Language},
            {ui.mVersionCheckBox, Info::Version},               {ui.mLocationCheckBox, Info::Location},
            {ui.mUniqueNameCheckBox, Info::UniqueName},         {ui.mTrademarkCheckBox, Info::Trademark},
            {ui.mCopyrightCheckBox, Info::Copyright}};
}

} // namespace

PW_FontInfoPane &PW_FontInfoPane::sharedInstance()
{
    static auto *instance = new PW_FontInfoPane;
    return *instance;
}

PW_FontInfoPane::PW_FontInfoPane() : mUi(std::make_unique<Ui::PW_FontInfoPane>())
{
    auto *view = new QWidget;
    mUi->setupUi(view);
    const auto info = [this] { return std::dynamic_pointer_cast<Info>(fieldBeingInspected()); };
    for (const auto &[box, row] : rowBoxes(*mUi)) {
        // The init capture copies the row into the closure: before C++20 a lambda may not capture
        // a structured binding by name, and the loop's own variable is gone when the box is
        // clicked.
        PW_PaneControls::connectCheck(box, [info, row = row](bool on) {
            if (auto field = info())
                field->setShowsRow(row, on);
        });
    }
    PW_PaneControls::connectIntegerPair(mUi->mCaptionColumnWidthTextField, mUi->mCaptionColumnWidthStepper,
                                             showingKept<int>([info](int width) {
                                                 if (auto field = info())
                                                     field->setCaptionColumnWidth(width);
                                             }));
    setBaseView(view);
}

PW_FontInfoPane::~PW_FontInfoPane() = default;

void PW_FontInfoPane::updatePaneUI()
{
    using C = PW_PaneControls;
    const auto field = fieldBeingInspected();
    if (!field) {
        for (const auto &[box, row] : rowBoxes(*mUi))
            C::mixCheck(box);
        C::clearPair(mUi->mCaptionColumnWidthTextField, mUi->mCaptionColumnWidthStepper);
        return;
    }
    const auto info = std::dynamic_pointer_cast<Info>(field);
    // A field of another type leaves the controls as they were; they are reset only when there is
    // no field.
    if (!info)
        return;
    for (const auto &[box, row] : rowBoxes(*mUi))
        C::showCheck(box, info->showsRow(row));
    C::showInteger(mUi->mCaptionColumnWidthTextField, mUi->mCaptionColumnWidthStepper, info->captionColumnWidth());
}
