/*
 * Ties two alignment popups to the line alignments of a decorative font list. The constructor
 * builds the view and wires each popup to a setter, and updateInspectorUI carries the field's
 * values back into the popups. Both directions look the field up afresh, so a field that was
 * freed, or is of another kind, is neither read nor written.
 */
#include "editor/Panes/PW_DecorativeFontNameInspector.h"

#include "editor/Panes/PW_InspectorControls.h"
#include "layout/Fields/GNPrintPagewrightFontListWithAlphabetDecorative.h"
#include "ui_PW_DecorativeFontNameInspector.h"

PW_DecorativeFontNameInspector &PW_DecorativeFontNameInspector::sharedInstance()
{
    static auto *instance = new PW_DecorativeFontNameInspector;
    return *instance;
}

PW_DecorativeFontNameInspector::PW_DecorativeFontNameInspector()
    : mUi(std::make_unique<Ui::PW_DecorativeFontNameInspector>())
{
    auto *view = new QWidget;
    mUi->setupUi(view);
    using C = PW_InspectorControls;
    // Captures the pane, not a field, so one connection serves whichever field is shown when the
    // popup changes. The cast gives null for a freed field or another kind.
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
    // Comes after setupUi, because a change notification runs updateInspectorUI, which uses the
    // popups.
    setBaseView(view);
}

PW_DecorativeFontNameInspector::~PW_DecorativeFontNameInspector() = default;

void PW_DecorativeFontNameInspector::updateInspectorUI()
{
    const auto field = std::dynamic_pointer_cast<GNPrintPagewrightFontListWithAlphabetDecorative>(fieldBeingInspected());
    if (!field)
        return;
    PW_InspectorControls::showPopup(mUi->mLineHorizontalAlignmentPopup, field->horizontalLineAlignment());
    PW_InspectorControls::showPopup(mUi->mLineVerticalAlignmentPopup, field->verticalLineAlignment());
}
