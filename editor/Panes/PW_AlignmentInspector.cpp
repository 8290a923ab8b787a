/*
 * Turns a click on one of six buttons into one alignment call on the page view that shows the
 * selected fields. The pane's widget is built at the first request and handed out again after
 * that. Nothing about the selection is stored: align() looks up the document, its current layer
 * and the view at each click, so it acts on what is selected at that moment.
 */
#include "editor/Panes/PW_AlignmentInspector.h"

#include "editor/UI/GNPrinterLayoutFieldView.h"
#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Layers/GNPrintPagewrightDocumentServices.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "layout/Layers/GNSelectedLayoutFieldManager.h"
#include "ui_PW_AlignmentInspector.h"

PW_AlignmentInspector::PW_AlignmentInspector() = default;

PW_AlignmentInspector::~PW_AlignmentInspector()
{
    // A parent widget deletes its children, so only a view that was never placed in one is deleted
    // here. The QPointer reads null once the widget is gone.
    if (mContentView && !mContentView->parent())
        delete mContentView.data();
}

QWidget *PW_AlignmentInspector::propertyPaneView()
{
    // If a parent has destroyed the view, the pointer is null and the next request builds a new
    // one.
    if (mContentView)
        return mContentView;
    mContentView = new QWidget;
    mUi = std::make_unique<Ui::PW_AlignmentInspector>();
    mUi->setupUi(mContentView);
    const std::pair<QPushButton *, Edge> buttons[] = {
        {mUi->mHorizontalLeftAlignButton, Edge::Left},  {mUi->mHorizontalCenterAlignButton, Edge::HorizontalCenter},
        {mUi->mHorizontalRightAlignButton, Edge::Right}, {mUi->mVerticalTopAlignButton, Edge::Top},
        {mUi->mVerticalMiddleAlignButton, Edge::VerticalCenter}, {mUi->mVerticalBottomAlignButton, Edge::Bottom}};
    // The init capture copies the edge into the closure, which outlives the loop and the array.
    for (const auto &[button, edge] : buttons)
        connect(button, &QPushButton::clicked, this, [edge = edge] { align(edge); });
    return mContentView;
}

void PW_AlignmentInspector::align(Edge edge)
{
    const auto document = GNSelectedLayoutFieldManager::defaultManager().layoutFieldsDocument();
    const auto layer = document ? document->currentLayoutLayer() : nullptr;
    if (!layer || layer->selectedLayoutFields().isEmpty())
        return;
    // The selection was found not empty above, so first() is valid; its document leads to the
    // view. A layout view of another class casts to null and the click does nothing.
    const auto fieldDocument = layer->selectedLayoutFields().first()->document();
    auto *view = fieldDocument ? dynamic_cast<GNPrinterLayoutFieldView *>(fieldDocument->layoutView()) : nullptr;
    if (!view)
        return;
    switch (edge) {
    case Edge::Left: view->alignLeftEdges(); break;
    case Edge::HorizontalCenter: view->alignHorizontalCenters(); break;
    case Edge::Right: view->alignRightEdges(); break;
    case Edge::Top: view->alignTopEdges(); break;
    case Edge::VerticalCenter: view->alignVerticalCenters(); break;
    case Edge::Bottom: view->alignBottomEdges(); break;
    }
}
