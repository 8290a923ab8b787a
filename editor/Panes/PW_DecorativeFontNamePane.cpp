/*
 * Keeps two alignment popups and a decorative font list's line alignments in step. A popup change
 * goes through the lambdas made in the constructor to the field's setters, and updatePaneUI brings
 * the field's values back. No field is stored by the lambdas: each call asks fieldBeingInspected
 * again and does nothing when the cast fails.
 */
#include "editor/Panes/PW_DecorativeFontNamePane.h"

#include "editor/Panes/PW_PaneControls.h"
#include "layout/Fields/GNPrintPagewrightFontListWithAlphabetDecorative.h"
#include "ui_PW_DecorativeFontNamePane.h"

PW_DecorativeFontNamePane &PW_DecorativeFontNamePane::sharedInstance()
{
    // The instance is made at the first call and not deleted, so static destruction at exit does
    // not tear down its widgets after the application object.
    static auto *instance = new PW_DecorativeFontNamePane;
    return *instance;
}

PW_DecorativeFontNamePane::PW_DecorativeFontNamePane()
    : mUi(std::make_unique<Ui::PW_DecorativeFontNamePane>())
{
    auto *view = new QWidget;
    mUi->setupUi(view);
    using C = PW_PaneControls;
    const auto decorative = [this] {
        return std::dynamic_pointer_cast<GNPrintPagewrightFontListWithAlphabetDecorative>(fieldBeingInspected());
    };
    C::setupPopup(mUi->mLineHorizontalAlignmentPopup, C::horizontalAlignmentLabels());
    C::setupPopup(mUi->mLineVerticalAlignmentPopup, C::verticalAlignmentLabels());
    C::connectPopup(mUi->mLineHorizontalAlignmentPopup, [decorative](int index) {
        if (auto field = decorative())
            field->setHorizontalLineAlignment(index);
    });
    C::connectPopup(mUi->mLineVerticalAlignmentPopup, [decorative](int index) {
        if (auto field = decorative())
            field->setVerticalLineAlignment(index);
    });
    setBaseView(view);
}

PW_DecorativeFontNamePane::~PW_DecorativeFontNamePane() = default;

void PW_DecorativeFontNamePane::updatePaneUI()
{
    // A missing field and one of another kind both end here, leaving the popups as they were.
    const auto field = std::dynamic_pointer_cast<GNPrintPagewrightFontListWithAlphabetDecorative>(fieldBeingInspected());
    if (!field)
        return;
    PW_PaneControls::showPopup(mUi->mLineHorizontalAlignmentPopup, field->horizontalLineAlignment());
    PW_PaneControls::showPopup(mUi->mLineVerticalAlignmentPopup, field->verticalLineAlignment());
}
