/*
 * Edits how a field writes font names, through check boxes and a spacing value wired directly to
 * the field's setters. loadInterface makes the connections, and updateInspectorUI fills the
 * controls from the field. What can be edited depends on which sections the field reports having,
 * so the update handles three cases: no name section, a name section without options, and both.
 */
#include "editor/Panes/PW_FontNameInspector.h"

#include "editor/Panes/PW_InspectorControls.h"
#include "layout/Fields/GNPrinterLayoutField.h"
#include "ui_PW_FontNameInspector.h"

PW_FontNameInspector::PW_FontNameInspector() = default;

PW_FontNameInspector::~PW_FontNameInspector() = default;

QWidget *PW_FontNameInspector::loadInterface()
{
    auto *view = new QWidget;
    mUi = std::make_unique<Ui::PW_FontNameInspector>();
    mUi->setupUi(view);
    using C = PW_InspectorControls;
    C::connectCheck(mUi->mUseActualFaceCheckbox, fieldSetter(&GNPrinterLayoutField::setFontNameInActualFace));
    C::connectCheck(mUi->mNameInCapsCheckbox, fieldSetter(&GNPrinterLayoutField::setFontNameInAllCaps));
    C::connectCheck(mUi->mShowFontStyleCheckbox, fieldSetter(&GNPrinterLayoutField::setShowFontStyle));
    C::connectCheck(mUi->mShowFontTypeCheckbox, fieldSetter(&GNPrinterLayoutField::setShowFontType));
    C::connectIntegerPair(mUi->mSpaceAfterNameTextField, mUi->mSpaceAfterNameStepper,
                          fieldSetter(&GNPrinterLayoutField::setSpaceAfterName));
    // The setter takes two values, and the box's state is given for both. The pane is then read
    // again, so the box shows what the field really holds.
    C::connectCheck(mUi->mListAllFacesCheckBox, [this](bool on) {
        if (auto field = fieldBeingInspected())
            field->setListAllFaces(on, on);
        updateInspectorUI();
    });
    return view;
}

void PW_FontNameInspector::updateInspectorUI()
{
    if (!mUi)
        return;
    using C = PW_InspectorControls;
    // The list-all-faces box is left out because it has its own condition and stays in use when
    // these four are cleared.
    QCheckBox *const options[] = {mUi->mUseActualFaceCheckbox, mUi->mNameInCapsCheckbox, mUi->mShowFontStyleCheckbox,
                                  mUi->mShowFontTypeCheckbox};
    const auto field = fieldBeingInspected();
    if (!field || !field->hasFontNameSection()) {
        for (QCheckBox *box : options)
            C::clearCheck(box);
        C::clearPair(mUi->mSpaceAfterNameTextField, mUi->mSpaceAfterNameStepper);
        C::clearCheck(mUi->mListAllFacesCheckBox);
        return;
    }
    if (field->hasNoFontNameOptionsSection()) {
        for (QCheckBox *box : options)
            C::clearCheck(box);
        C::clearPair(mUi->mSpaceAfterNameTextField, mUi->mSpaceAfterNameStepper);
    } else {
        C::showCheck(mUi->mUseActualFaceCheckbox, field->fontNameInActualFace());
        C::showCheck(mUi->mNameInCapsCheckbox, field->fontNameInAllCaps());
        C::showCheck(mUi->mShowFontStyleCheckbox, field->showFontStyle());
        C::showCheck(mUi->mShowFontTypeCheckbox, field->showFontType());
        C::showInteger(mUi->mSpaceAfterNameTextField, mUi->mSpaceAfterNameStepper, field->spaceAfterName());
    }
    // Shown for either kind of name section. The last argument needs both conditions: a field with
    // a face section that cannot draw a fill still gets false.
    C::showCheck(mUi->mListAllFacesCheckBox, field->listAllFaces(), field->canDrawFill() && field->hasFaceSection());
}
