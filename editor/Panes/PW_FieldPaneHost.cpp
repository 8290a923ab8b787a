/*
 * Picks the settings pane for the selected field by its dynamic type and embeds that pane's view
 * in the host's own. A selection or main-window change stores the field, then loadFieldView swaps
 * the view, then updateInspectorUI hands the field over and refreshes; this order puts the right
 * pane in place before it is filled. The panes are shared instances that the host borrows, so a
 * view is detached before another is embedded and before the host is destroyed.
 */
#include "editor/Panes/PW_FieldPaneHost.h"

#include "editor/Panes/PW_BorderedFontNameInspector.h"
#include "editor/Panes/PW_CharGridInspector.h"
#include "editor/Panes/PW_DecorativeFontNameInspector.h"
#include "editor/Panes/PW_FieldInspectorNAView.h"
#include "editor/Panes/PW_FolderInspector.h"
#include "editor/Panes/PW_FontInfoInspector.h"
#include "editor/Panes/PW_FontSizesInspector.h"
#include "editor/Panes/PW_ImageInspector.h"
#include "editor/Panes/PW_RoundRectangleInspector.h"
#include "editor/Panes/PW_SizeAndSampleInspector.h"
#include "editor/Panes/PW_TextInspector.h"
#include "editor/Panes/PW_WaterfallInspector.h"
#include "editor/Panes/PW_SingleLineInspector.h"
#include "layout/Fields/GNPrintPagewrightBorderedFontList.h"
#include "layout/Fields/GNPrintPagewrightCharGrid.h"
#include "layout/Fields/GNPrintPagewrightFolder.h"
#include "layout/Fields/GNPrintPagewrightFontInfo.h"
#include "layout/Fields/GNPrintPagewrightFontSizes.h"
#include "layout/Fields/GNPrintPagewrightFontListWithAlphabetDecorative.h"
#include "layout/Fields/GNPrintPagewrightImage.h"
#include "layout/Fields/GNPrintPagewrightRoundRectangle.h"
#include "layout/Fields/GNPrintPagewrightSingleLineFontList.h"
#include "layout/Fields/GNPrintPagewrightSizeAndSample.h"
#include "layout/Fields/GNPrintPagewrightTextBlock.h"
#include "layout/Fields/GNPrintPagewrightWaterfall.h"
#include "layout/Layers/GNSelectedLayoutFieldManager.h"
#include "ui_PW_FieldPaneHost.h"

#include <QLayout>

namespace {

// Pairs a test for a field kind with a way to get its pane. The pane is a function, not a
// reference, so building the table creates no pane.
struct PaneRow
{
    std::function<bool(const GNPrinterLayoutField *)> matches;
    std::function<PW_FieldInspector &()> pane;
};

// The dynamic cast also accepts classes derived from Kind, so should one listed kind ever derive
// from another, the derived one must stand first. A null field matches no row.
template<class Kind, class Pane>
PaneRow row()
{
    return PaneRow{[](const GNPrinterLayoutField *field) { return dynamic_cast<const Kind *>(field) != nullptr; },
                   []() -> PW_FieldInspector & { return Pane::sharedInstance(); }};
}

// Tested in order; the kinds are distinct, so at most one row matches.
const std::vector<PaneRow> &paneTable()
{
    static const std::vector<PaneRow> table{
        row<GNPrintPagewrightCharGrid, PW_CharGridInspector>(),
        row<GNPrintPagewrightFolder, PW_FolderInspector>(),
        row<GNPrintPagewrightFontInfo, PW_FontInfoInspector>(),
        row<GNPrintPagewrightFontSizes, PW_FontSizesInspector>(),
        row<GNPrintPagewrightImage, PW_ImageInspector>(),
        row<GNPrintPagewrightRoundRectangle, PW_RoundRectangleInspector>(),
        row<GNPrintPagewrightSizeAndSample, PW_SizeAndSampleInspector>(),
        row<GNPrintPagewrightTextBlock, PW_TextInspector>(),
        row<GNPrintPagewrightWaterfall, PW_WaterfallInspector>(),
        row<GNPrintPagewrightBorderedFontList, PW_BorderedFontNameInspector>(),
        row<GNPrintPagewrightSingleLineFontList, PW_SingleLineInspector>(),
        row<GNPrintPagewrightFontListWithAlphabetDecorative, PW_DecorativeFontNameInspector>(),
    };
    return table;
}

} // namespace

PW_FieldPaneHost::PW_FieldPaneHost() = default;

PW_FieldPaneHost::~PW_FieldPaneHost()
{
    // The panes outlive the host: take the embedded view back.
    removeBaseView();
}

// Returns the first matching row's pane, making it if this is its first use; panes of rows that do
// not match are not created by the search.
PW_FieldInspector *PW_FieldPaneHost::paneForField(const GNPrinterLayoutField *field)
{
    if (!field)
        return nullptr;
    for (const PaneRow &row : paneTable())
        if (row.matches(field))
            return &row.pane();
    return nullptr;
}

QWidget *PW_FieldPaneHost::loadInterface()
{
    auto *view = new QWidget;
    mUi = std::make_unique<Ui::PW_FieldPaneHost>();
    mUi->setupUi(view);
    // Lets the view take up spare height while keeping the horizontal policy it got from the
    // interface file.
    view->setSizePolicy(view->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    // Must be set before loadPane, which returns without embedding anything while there is no
    // content view.
    mContentView = view;
    // Starts with the not-applicable pane, so the host has something embedded before a selection
    // is reported.
    loadPane(PW_FieldInspectorNAView::sharedInstance());
    return view;
}

void PW_FieldPaneHost::registerObservers()
{
    // The selection only: the panes refresh themselves on every change.
    observe(kSelectionDidChangeNotification, [this](const Notification &n) { hostSelectionChanged(n); });
    // Another window in front: the pane of its selection (none, at first).
    observe(kWindowDidBecomeMainNotification, [this](const Notification &) {
        // This handler ignores its notification and asks the selection manager, whereas
        // hostSelectionChanged takes the field from the notification itself.
        mFieldBeingInspected = GNSelectedLayoutFieldManager::defaultManager().selectedField();
        loadFieldView();
        updateInspectorUI();
    });
}

void PW_FieldPaneHost::hostSelectionChanged(const Notification &notification)
{
    mFieldBeingInspected = fieldOfNotification(notification);
    loadFieldView();
    updateInspectorUI();
}

// Chooses and embeds the view but does not pass the field to a settings pane; updateInspectorUI
// does that and has to follow.
void PW_FieldPaneHost::loadFieldView()
{
    const auto field = fieldBeingInspected();
    PW_FieldInspector *pane = paneForField(field.get());
    // The note is written before the pane is embedded, so the resize in loadPane measures the new
    // text. It is given the field as well, since null and a kind without a pane read differently.
    if (!pane)
        PW_FieldInspectorNAView::sharedInstance().showNoteFor(field.get());
    loadPane(pane ? *pane : PW_FieldInspectorNAView::sharedInstance());
}

// Looks the pane up again from the field, so it can be called by itself for a refresh without a
// swap. With no matching pane there is nothing to do, as the note was set in loadFieldView.
void PW_FieldPaneHost::updateInspectorUI()
{
    const auto field = fieldBeingInspected();
    if (PW_FieldInspector *pane = paneForField(field.get())) {
        // The field goes first, because the pane's refresh reads it back through its own weak
        // pointer.
        pane->setFieldBeingInspected(field);
        pane->updateInspectorUI();
    }
}

// Works out the size without embedding the panes one by one. If the view wants 300x500 with a
// 280x200 pane inside, the frame is 20x300; with panes of 290x100 and 200x260, the largest is
// 290x260 and the result 310x560. Width and height are taken separately, so no single pane need
// have that size.
QSize PW_FieldPaneHost::largestViewSize()
{
    QWidget *view = propertyPaneView();
    if (!view)
        return {};
    // The host's own room around the pane, then the widest and the tallest
    // pane there is.
    const QSize embedded = mBaseView ? mBaseView->sizeHint().expandedTo(mBaseView->minimumSizeHint()) : QSize(0, 0);
    const QSize frame = view->sizeHint() - embedded;
    QSize largest(0, 0);
    std::vector<PW_FieldInspector *> panes{&PW_FieldInspectorNAView::sharedInstance()};
    // Asks each row for its pane, so the first call creates those not yet made and loads their
    // interfaces.
    for (const PaneRow &row : paneTable())
        panes.push_back(&row.pane());
    for (PW_FieldInspector *pane : panes) {
        if (QWidget *paneView = pane->baseView()) {
            // Applies the style and font first, since size hints depend on them and a pane not yet
            // shown may be unpolished.
            paneView->ensurePolished();
            largest = largest.expandedTo(paneView->sizeHint().expandedTo(paneView->minimumSizeHint()));
        }
    }
    return frame + largest;
}

// Gives the shared view back without deleting it. It can be called with nothing embedded.
void PW_FieldPaneHost::removeBaseView()
{
    if (mBaseView) {
        mBaseView->hide();
        // Clearing the parent also takes the view out of the layout, and keeps Qt from deleting it
        // along with the host's view. The pane can then be embedded again later.
        mBaseView->setParent(nullptr);
    }
    mBaseView = nullptr;
}

void PW_FieldPaneHost::loadPane(PW_FieldInspector &pane)
{
    // Going from one field to another of the same kind keeps the view in place, with no flicker or
    // resize; updateInspectorUI still hands over the new field.
    if (mBaseView && mBaseView == pane.baseView())
        return;
    removeBaseView();
    if (!mContentView || !pane.baseView())
        return;
    mBaseView = pane.baseView();
    // Adding the view to the layout makes the content view its parent; it must then be shown,
    // because removeBaseView hid it.
    mContentView->layout()->addWidget(mBaseView);
    mBaseView->show();
    sizeFieldWindowToFitPaneView(mBaseView);
}

void PW_FieldPaneHost::sizeFieldWindowToFitPaneView(QWidget *view)
{
    if (!view || !mContentView)
        return;
    // The panel keeps its top edge and takes the height its contents need.
    mContentView->adjustSize();
    // A view without a parent is its own window and was already resized above, so the second call
    // is for an enclosing panel.
    if (QWidget *window = mContentView->window(); window != mContentView)
        window->adjustSize();
}
