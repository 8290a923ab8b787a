/*
 * Shows two kinds of object in the same four pairs of controls: the inspected field's bounds, or
 * the position of a guide that has just moved. A guide's notification stores the guide and
 * refreshes the pane; a new selection or a new inspection drops it again. updateInspectorUI fills
 * in the field first and the guide second, so the guide wins while it is remembered. Edits go only
 * to the field, through the setters connected in loadInterface.
 */
#include "editor/Panes/PW_BoundsInspector.h"

#include "editor/Panes/PW_InspectorControls.h"
#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Layers/GNLayoutLimits.h"
#include "layout/Layers/GNPrinterLayoutLayerGuide.h"
#include "ui_PW_BoundsInspector.h"

PW_BoundsInspector::PW_BoundsInspector() = default;

PW_BoundsInspector::~PW_BoundsInspector() = default;

QWidget *PW_BoundsInspector::loadInterface()
{
    auto *view = new QWidget;
    mUi = std::make_unique<Ui::PW_BoundsInspector>();
    mUi->setupUi(view);
    using Setter = void (GNPrinterLayoutField::*)(float);
    // This local name hides QObject::connect within the function. Setter fixes the signature, so a
    // property added here needs a setter that takes one float.
    const auto connect = [this](QLineEdit *field, QDoubleSpinBox *stepper, Setter setter) {
        PW_InspectorControls::connectFloatPair(field, stepper, fieldSetter(setter));
    };
    // The steppers go as far as a reader of the saved layout takes a field.
    for (QDoubleSpinBox *stepper : {mUi->mHorPositionStepper, mUi->mVerPositionStepper})
        stepper->setRange(-GNLayoutLimits::kMaxFieldPosition, GNLayoutLimits::kMaxFieldPosition);
    // A spin box clamps a value set on it to its range, so limits narrower than what a field can
    // hold would make it show a wrong number.
    for (QDoubleSpinBox *stepper : {mUi->mWidthStepper, mUi->mHeightStepper})
        stepper->setRange(-GNLayoutLimits::kMaxFieldSide, GNLayoutLimits::kMaxFieldSide);
    connect(mUi->mHorPositionTextField, mUi->mHorPositionStepper, &GNPrinterLayoutField::setHorPosition);
    connect(mUi->mVerPositionTextField, mUi->mVerPositionStepper, &GNPrinterLayoutField::setVerPosition);
    connect(mUi->mWidthTextField, mUi->mWidthStepper, &GNPrinterLayoutField::setWidthPosition);
    connect(mUi->mHeightTextField, mUi->mHeightStepper, &GNPrinterLayoutField::setHeightPosition);
    return view;
}

void PW_BoundsInspector::registerObservers()
{
    // The override adds to the base's observers; without this call the pane would lose those the
    // base registers.
    PW_InspectorBase::registerObservers();
    observe(GNPrinterLayoutField::kBoundsChangedNotification, [this](const Notification &n) { boundsChanged(n); });
    observe(GNPrinterLayoutLayerGuide::kPositionChangedNotification,
            [this](const Notification &n) { guidePositionChanged(n); });
}

void PW_BoundsInspector::inspectObjects()
{
    // Dropped before the base runs, so that a refresh made from there finds no guide and shows the
    // field.
    mLayerGuideInspected.reset();
    PW_InspectorBase::inspectObjects();
}

void PW_BoundsInspector::selectionChanged(const Notification &notification)
{
    // The same order as in inspectObjects: a guide still held would cover the bounds of the newly
    // selected field.
    mLayerGuideInspected.reset();
    PW_InspectorBase::selectionChanged(notification);
}

void PW_BoundsInspector::guidePositionChanged(const Notification &notification)
{
    // Held weakly, so the pane does not keep a removed guide alive; once it is gone,
    // layerGuideInspected() gives null and the field shows again at the next refresh.
    mLayerGuideInspected = notification.objectAs<GNPrinterLayoutLayerGuide>();
    updateInspectorUI();
}

void PW_BoundsInspector::updateInspectorUI()
{
    // A notification can arrive before the interface is loaded. The guide is then already stored,
    // and only the drawing is skipped.
    if (!mUi)
        return;
    using C = PW_InspectorControls;
    if (auto field = fieldBeingInspected()) {
        const QRectF bounds = field->bounds();
        C::showFloat(mUi->mHorPositionTextField, mUi->mHorPositionStepper, bounds.x());
        C::showFloat(mUi->mVerPositionTextField, mUi->mVerPositionStepper, bounds.y());
        C::showFloat(mUi->mWidthTextField, mUi->mWidthStepper, bounds.width());
        C::showFloat(mUi->mHeightTextField, mUi->mHeightStepper, bounds.height());
    } else {
        C::clearPair(mUi->mHorPositionTextField, mUi->mHorPositionStepper);
        C::clearPair(mUi->mVerPositionTextField, mUi->mVerPositionStepper);
        C::clearPair(mUi->mWidthTextField, mUi->mWidthStepper);
        C::clearPair(mUi->mHeightTextField, mUi->mHeightStepper);
    }
    // Overwrites all four pairs set above. With a field at x 10, y 20, sized 100 by 50, and a
    // vertical guide at 72, the x pair ends at 72 and the other three are cleared.
    if (auto guide = layerGuideInspected()) {
        // A vertical guide has only an x position, a horizontal one only a y, so the other pair is
        // cleared rather than left with the field's value.
        if (guide->verticalGuide()) {
            C::showFloat(mUi->mHorPositionTextField, mUi->mHorPositionStepper, guide->position());
            C::clearPair(mUi->mVerPositionTextField, mUi->mVerPositionStepper);
        } else {
            C::showFloat(mUi->mVerPositionTextField, mUi->mVerPositionStepper, guide->position());
            C::clearPair(mUi->mHorPositionTextField, mUi->mHorPositionStepper);
        }
        C::clearPair(mUi->mWidthTextField, mUi->mWidthStepper);
        C::clearPair(mUi->mHeightTextField, mUi->mHeightStepper);
    }
}
