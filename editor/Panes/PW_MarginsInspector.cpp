/*
 * Ties four pairs of text field and stepper to the margins of the inspected field. An edit goes
 * through the handler made in loadInterface() to the matching setter, then returns through
 * updateInspectorUI(), so the controls show what the field really holds. Bounds notifications are
 * passed on to boundsChanged().
 */
#include "editor/Panes/PW_MarginsInspector.h"

#include "editor/Panes/PW_InspectorControls.h"
#include "layout/Fields/GNPrinterLayoutField.h"
#include "ui_PW_MarginsInspector.h"

PW_MarginsInspector::PW_MarginsInspector() = default;

// Defaulted here rather than in the header because the unique_ptr needs the complete Ui type to
// delete it.
PW_MarginsInspector::~PW_MarginsInspector() = default;

QWidget *PW_MarginsInspector::loadInterface()
{
    auto *view = new QWidget;
    mUi = std::make_unique<Ui::PW_MarginsInspector>();
    mUi->setupUi(view);
    using Setter = void (GNPrinterLayoutField::*)(int, bool);
    const auto connect = [this](QLineEdit *field, QSpinBox *stepper, Setter setter) {
        PW_InspectorControls::connectIntegerPair(field, stepper, [this, setter](int value) {
            // The field is looked up at each edit, not captured, so one connection serves
            // whichever field is inspected, and an edit without a field does nothing.
            if (auto field = fieldBeingInspected()) {
                ((*field).*setter)(value, true);
                updateInspectorUI();
            }
        });
    };
    connect(mUi->mTopMarginTextField, mUi->mTopMarginStepper, &GNPrinterLayoutField::setTopMargin);
    connect(mUi->mBottomMarginTextField, mUi->mBottomMarginStepper, &GNPrinterLayoutField::setBottomMargin);
    connect(mUi->mLeftMarginTextField, mUi->mLeftMarginStepper, &GNPrinterLayoutField::setLeftMargin);
    connect(mUi->mRightMarginTextField, mUi->mRightMarginStepper, &GNPrinterLayoutField::setRightMargin);
    return view;
}

void PW_MarginsInspector::registerObservers()
{
    // The override replaces the base method, so the base's own observers exist only through this
    // call.
    PW_InspectorBase::registerObservers();
    observe(GNPrinterLayoutField::kBoundsChangedNotification, [this](const Notification &n) { boundsChanged(n); });
}

void PW_MarginsInspector::updateInspectorUI()
{
    // The controls do not exist until loadInterface() has run.
    if (!mUi)
        return;
    using C = PW_InspectorControls;
    if (auto field = fieldBeingInspected()) {
        C::showInteger(mUi->mTopMarginTextField, mUi->mTopMarginStepper, field->topMargin());
        C::showInteger(mUi->mBottomMarginTextField, mUi->mBottomMarginStepper, field->bottomMargin());
        C::showInteger(mUi->mLeftMarginTextField, mUi->mLeftMarginStepper, field->leftMargin());
        C::showInteger(mUi->mRightMarginTextField, mUi->mRightMarginStepper, field->rightMargin());
    } else {
        C::clearPair(mUi->mTopMarginTextField, mUi->mTopMarginStepper);
        C::clearPair(mUi->mBottomMarginTextField, mUi->mBottomMarginStepper);
        C::clearPair(mUi->mLeftMarginTextField, mUi->mLeftMarginStepper);
        C::clearPair(mUi->mRightMarginTextField, mUi->mRightMarginStepper);
    }
}
