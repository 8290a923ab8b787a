/*
 * Ties a checkbox for each waterfall size, a label checkbox and an alignment popup to the field
 * being inspected. The constructor makes the connections once, and updatePaneUI then fills the
 * same controls from the field. Both walk kSizes and find the boxes by name, so a new size needs a
 * box named to match.
 */
#include "editor/Panes/PW_WaterfallPane.h"

#include "editor/Panes/PW_PaneControls.h"
#include "layout/Fields/GNPrintPagewrightWaterfall.h"
#include "ui_PW_WaterfallPane.h"

namespace {

QCheckBox *sizeBox(QWidget *view, int size)
{
    return view->findChild<QCheckBox *>(QStringLiteral("m%1PointCheckbutton").arg(size));
}

} // namespace

PW_WaterfallPane &PW_WaterfallPane::sharedInstance()
{
    static auto *instance = new PW_WaterfallPane;
    return *instance;
}

PW_WaterfallPane::PW_WaterfallPane() : mUi(std::make_unique<Ui::PW_WaterfallPane>())
{
    auto *view = new QWidget;
    mUi->setupUi(view);
    using C = PW_PaneControls;
    // Captures only the pane and is copied into each handler, so the cast is made anew at every
    // action and gives null when the selection is not a waterfall.
    const auto waterfall = [this] {
        return std::dynamic_pointer_cast<GNPrintPagewrightWaterfall>(fieldBeingInspected());
    };
    C::setupPopup(mUi->mVerticalAlignmentPopup, C::verticalAlignmentLabels());
    C::connectPopup(mUi->mVerticalAlignmentPopup, [waterfall](int index) {
        if (auto field = waterfall())
            field->setVerticalAlignment(index);
    });
    for (int size : GNPrintPagewrightWaterfall::kSizes) {
        C::connectCheck(sizeBox(view, size), [waterfall, size](bool on) {
            if (auto field = waterfall())
                field->setShowSize(size, on);
        });
    }
    C::connectCheck(mUi->mSizeLabelInOwnSize, [waterfall](bool on) {
        if (auto field = waterfall())
            field->setSizeLabelInOwnSize(on);
    });
    // From here on mBaseView stands for this view, which updatePaneUI searches for the size boxes.
    // The loop above uses the local pointer because the base view is not yet set.
    setBaseView(view);
}

// Defined here, where the generated Ui class is complete, because the unique_ptr must be able to
// delete it.
PW_WaterfallPane::~PW_WaterfallPane() = default;

void PW_WaterfallPane::updatePaneUI()
{
    using C = PW_PaneControls;
    const auto field = fieldBeingInspected();
    if (!field) {
        C::mixCheck(mUi->mSizeLabelInOwnSize);
        for (int size : GNPrintPagewrightWaterfall::kSizes)
            C::mixCheck(sizeBox(mBaseView, size));
        C::clearPopup(mUi->mVerticalAlignmentPopup);
        return;
    }
    const auto waterfall = std::dynamic_pointer_cast<GNPrintPagewrightWaterfall>(field);
    if (!waterfall)
        return;
    C::showCheck(mUi->mSizeLabelInOwnSize, waterfall->sizeLabelInOwnSize());
    for (int size : GNPrintPagewrightWaterfall::kSizes)
        C::showCheck(sizeBox(mBaseView, size), waterfall->showSize(size));
    C::showPopup(mUi->mVerticalAlignmentPopup, waterfall->verticalAlignment());
}
