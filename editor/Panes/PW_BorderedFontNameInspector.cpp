/*
 * Ties the border controls to the bordered font list being inspected, in both directions. The
 * constructor builds the interface and connects each control to a setter; updateInspectorUI reads
 * the same properties back into the controls. No field is stored here: each edit and each refresh
 * asks fieldBeingInspected() again, so a change of selection needs no reconnecting.
 */
#include "editor/Panes/PW_BorderedFontNameInspector.h"

#include "editor/Panes/PW_InspectorControls.h"
#include "layout/Fields/GNPrintPagewrightBorderedFontList.h"
#include "ui_PW_BorderedFontNameInspector.h"

PW_BorderedFontNameInspector &PW_BorderedFontNameInspector::sharedInstance()
{
    // Made with new and never deleted, so no static destructor touches its widgets when the
    // program exits.
    static auto *instance = new PW_BorderedFontNameInspector;
    return *instance;
}

PW_BorderedFontNameInspector::PW_BorderedFontNameInspector()
    : mUi(std::make_unique<Ui::PW_BorderedFontNameInspector>())
{
    auto *view = new QWidget;
    mUi->setupUi(view);
    using C = PW_InspectorControls;
    // Looked up when a control acts, not when it is connected. The cast gives null for no field or
    // a field of another kind, and the edit is then dropped; otherwise the shared pointer keeps
    // the field alive during the setter.
    const auto bordered = [this] {
        return std::dynamic_pointer_cast<GNPrintPagewrightBorderedFontList>(fieldBeingInspected());
    };
    // clicked comes from the user's action and not from setChecked(), so the refresh below can set
    // the button without writing to the field. Both radio buttons write the one frameBorder flag:
    // true here, false for the dividing lines.
    connect(mUi->mHasBorderRadioButton, &QRadioButton::clicked, this, [bordered] {
        if (auto field = bordered())
            field->setFrameBorder(true);
    });
    connect(mUi->mHasDividingLinesRadioButton, &QRadioButton::clicked, this, [bordered] {
        if (auto field = bordered())
            field->setFrameBorder(false);
    });
    C::connectCheck(mUi->mTopLineCheckBox, [bordered](bool on) {
        if (auto field = bordered())
            field->setTopLineBorder(on);
    });
    C::connectCheck(mUi->mBoittomLineCheckBox, [bordered](bool on) {
        if (auto field = bordered())
            field->setBottomLineBorder(on);
    });
    C::connectIntegerPair(mUi->mStrokeLineWeightEditField, mUi->mStrokeLineWeightStepper, showingKept<int>([bordered](int width) {
        if (auto field = bordered())
            field->setBorderStrokeWidth(width);
    }));
    C::connectColor(mUi->mStrokeColorwell, [bordered](const QColor &color) {
        if (auto field = bordered())
            field->setBorderStrokeColor(color);
    });
    C::connectColor(mUi->mFillColorwell, [bordered](const QColor &color) {
        if (auto field = bordered())
            field->setBorderFillColor(color);
    });
    setBaseView(view);
}

PW_BorderedFontNameInspector::~PW_BorderedFontNameInspector() = default;

void PW_BorderedFontNameInspector::updateInspectorUI()
{
    using C = PW_InspectorControls;
    const auto field = std::dynamic_pointer_cast<GNPrintPagewrightBorderedFontList>(fieldBeingInspected());
    // Without a bordered font list the controls keep their last values; edits made then find no
    // field and change nothing.
    if (!field)
        return;
    C::showInteger(mUi->mStrokeLineWeightEditField, mUi->mStrokeLineWeightStepper, field->borderStrokeWidth());
    C::showColor(mUi->mStrokeColorwell, field->borderStrokeColor());
    C::showColor(mUi->mFillColorwell, field->borderFillColor());
    (field->frameBorder() ? mUi->mHasBorderRadioButton : mUi->mHasDividingLinesRadioButton)->setChecked(true);
    C::showCheck(mUi->mTopLineCheckBox, field->topLineBorder());
    C::showCheck(mUi->mBoittomLineCheckBox, field->bottomLineBorder());
}
