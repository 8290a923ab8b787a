/*
 * Connects the four margin controls to the field that PW_PaneBase remembers. User edits flow from
 * a control through a setter pointer to the field, and updatePaneUI() then rereads all four
 * margins. Changes made elsewhere arrive as bounds notifications, which the base class filters
 * before it refreshes the pane.
 */
#include "editor/Panes/PW_MarginsPane.h"

#include "editor/Panes/PW_PaneControls.h"
#include "layout/Fields/GNPrinterLayoutField.h"
#include "ui_PW_MarginsPane.h"

PW_MarginsPane::PW_MarginsPane() = default;

// The generated header included above completes the Ui type, which the unique_ptr needs for
// deletion.
PW_MarginsPane::~PW_MarginsPane() = default;

QWidget *PW_MarginsPane::loadInterface()
{
    auto *view = new QWidget;
    mUi = std::make_unique<Ui::PW_MarginsPane>();
    mUi->setupUi(view);
    using Setter = void (GNPrinterLayoutField::*)(int, bool);
    // The setter is captured by value in the inner handler, since that handler outlives this call.
    const auto connect = [this](QLineEdit *field, QSpinBox *stepper, Setter setter) {
        PW_PaneControls::connectIntegerPair(field, stepper, [this, setter](int value) {
            if (auto field = fieldBeingInspected()) {
                ((*field).*setter)(value, true);
                // Rereading after the setter replaces the typed number with the field's own value,
                // should the two differ.
                updatePaneUI();
            }
        });
    };
    connect(mUi->mTopMarginTextField, mUi->mTopMarginStepper, &GNPrinterLayoutField::setTopMargin);
    connect(mUi->mBottomMarginTextField, mUi->mBottomMarginStepper, &GNPrinterLayoutField::setBottomMargin);
    connect(mUi->mLeftMarginTextField, mUi->mLeftMarginStepper, &GNPrinterLayoutField::setLeftMargin);
    connect(mUi->mRightMarginTextField, mUi->mRightMarginStepper, &GNPrinterLayoutField::setRightMargin);
    return view;
}

void PW_MarginsPane::registerObservers()
{
    // Keeps the selection, main window and field info observers of the base class.
    PW_PaneBase::registerObservers();
    observe(GNPrinterLayoutField::kBoundsChangedNotification, [this](const Notification &n) { boundsChanged(n); });
}

void PW_MarginsPane::updatePaneUI()
{
    // inspectObjects() can call this before the view has been loaded, when there are no controls
    // to fill.
    if (!mUi)
        return;
    using C = PW_PaneControls;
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
