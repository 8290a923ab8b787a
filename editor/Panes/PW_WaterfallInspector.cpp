/*
 * Shows and edits the selected waterfall's sizes, label style and label alignment. The size
 * checkboxes are found by name from the waterfall's own list of sizes, both when they are
 * connected and when they are refreshed, so the interface needs one box for each entry. Handlers
 * look the field up when they run and ignore other kinds of field.
 */
#include "editor/Panes/PW_WaterfallInspector.h"

#include "editor/Panes/PW_InspectorControls.h"
#include "layout/Fields/GNPrintPagewrightWaterfall.h"
#include "ui_PW_WaterfallInspector.h"

namespace {

// Builds the object name from the size, so 12 looks for "m12PointCheckbutton". The result is null
// when the view has no box of that name.
QCheckBox *sizeBox(QWidget *view, int size)
{
    return view->findChild<QCheckBox *>(QStringLiteral("m%1PointCheckbutton").arg(size));
}

} // namespace

PW_WaterfallInspector &PW_WaterfallInspector::sharedInstance()
{
    static auto *instance = new PW_WaterfallInspector;
    return *instance;
}

PW_WaterfallInspector::PW_WaterfallInspector() : mUi(std::make_unique<Ui::PW_WaterfallInspector>())
{
    auto *view = new QWidget;
    mUi->setupUi(view);
    using C = PW_InspectorControls;
    const auto waterfall = [this] {
        return std::dynamic_pointer_cast<GNPrintPagewrightWaterfall>(fieldBeingInspected());
    };
    C::setupPopup(mUi->mVerticalAlignmentPopup, C::verticalAlignmentLabels());
    C::connectPopup(mUi->mVerticalAlignmentPopup, [waterfall](int index) {
        if (auto field = waterfall())
            field->setVerticalAlignment(index);
    });
    for (int size : GNPrintPagewrightWaterfall::kSizes) {
        // The size is captured by value, so each box keeps its own after the loop moves on.
        C::connectCheck(sizeBox(view, size), [waterfall, size](bool on) {
            if (auto field = waterfall())
                field->setShowSize(size, on);
        });
    }
    C::connectCheck(mUi->mSizeLabelInOwnSize, [waterfall](bool on) {
        if (auto field = waterfall())
            field->setSizeLabelInOwnSize(on);
    });
    setBaseView(view);
}

PW_WaterfallInspector::~PW_WaterfallInspector() = default;

void PW_WaterfallInspector::updateInspectorUI()
{
    using C = PW_InspectorControls;
    const auto field = fieldBeingInspected();
    // With no field to show, no single value is right, so the checks are mixed and the popup is
    // cleared.
    if (!field) {
        C::mixCheck(mUi->mSizeLabelInOwnSize);
        for (int size : GNPrintPagewrightWaterfall::kSizes)
            C::mixCheck(sizeBox(mBaseView, size));
        C::clearPopup(mUi->mVerticalAlignmentPopup);
        return;
    }
    const auto waterfall = std::dynamic_pointer_cast<GNPrintPagewrightWaterfall>(field);
    // A field of another kind leaves the controls as they were.
    if (!waterfall)
        return;
    C::showCheck(mUi->mSizeLabelInOwnSize, waterfall->sizeLabelInOwnSize());
    for (int size : GNPrintPagewrightWaterfall::kSizes)
        C::showCheck(sizeBox(mBaseView, size), waterfall->showSize(size));
    C::showPopup(mUi->mVerticalAlignmentPopup, waterfall->verticalAlignment());
}
