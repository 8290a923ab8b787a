/*
 * Shows a print document's page in a Qt widget and turns mouse input into editing gestures on the
 * document's current layer. Page coordinates are kept apart from widget pixels by one zoom factor,
 * which sizes the widget, scales the painter and converts the areas to repaint. A press picks a
 * gesture, and later moves and the release are fed to it until it reports that it has finished;
 * presses on a ruler join the same path. Painting works within a budget and schedules another
 * paint for the area it left out. Drawing uses the view's own document, while editing goes through
 * the one held by the shared selection manager.
 */
#include "editor/UI/GNPrinterLayoutFieldView.h"

#include "editor/Documents/GNPrintPagewrightDocument.h"
#include "editor/UI/GNPrintPagewrightGrid.h"
#include "editor/UI/GNRulerView.h"
#include "editor/UI/GNZoomingScrollView.h"
#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Layers/GNLayoutGesture.h"
#include "layout/Layers/GNLayoutGuideDragGesture.h"
#include "layout/Layers/GNLayoutLimits.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "layout/Layers/GNSelectedLayoutFieldManager.h"
#include "layout/Preferences/GNPrintPagewrightPreferences.h"
#include "platform/Foundation/NotificationCenter.h"
#include "platform/Foundation/WorkMeter.h"
#include "platform/Interface/UserInteraction.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

GNLayoutMouseEvent layoutEvent(GNLayoutMouseEvent::Type type, QPointF point, Qt::KeyboardModifiers modifiers)
{
    return GNLayoutMouseEvent{type, point, modifiers};
}

} // namespace

GNPrinterLayoutFieldView::GNPrinterLayoutFieldView(QWidget *parent)
    : QWidget(parent)
{
    // Qt does not erase the background of an opaque widget, so paintPage has to fill the whole
    // dirty area itself, even when there is no document.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    // With tracking off, moves arrive just while a button is held, so mouseMoveEvent deals with
    // drags and not with hovering.
    setMouseTracking(false);
    mGuidesInFront = GNPrintPagewrightPreferences::boolForKey(QStringLiteral("Pagewright_Guides_GuidesInFront"));
    auto &center = NotificationCenter::defaultCenter();
    // A repaint is enough after a preference change, because paintPage and its helpers read the
    // grid and margin preferences again at each paint.
    center.addObserver(this, QStringLiteral("PreferenceWindowClosing"), [this](const Notification &) { update(); });
    center.addObserver(this, QStringLiteral("GNPrintLayoutLayersChanged"), [this](const Notification &) { update(); });
    mUnhideKnobsTimer = new QTimer(this);
    mUnhideKnobsTimer->setSingleShot(true);
    mUnhideKnobsTimer->setInterval(500);
    // The layer is looked up when the timer fires rather than captured here, so the fields redrawn
    // are those selected at that moment. Starting the timer again while it runs begins the 500 ms
    // anew, so a burst of starts ends in one redraw.
    connect(mUnhideKnobsTimer, &QTimer::timeout, this, [this] {
        if (auto layer = editedLayer())
            layer->invalidateLayoutFields(layer->selectedLayoutFields());
    });
}

GNPrinterLayoutFieldView::~GNPrinterLayoutFieldView()
{
    // A gesture still under way closes its undo group here.
    mGesture.reset();
    if (auto document = drawDocument()) {
        // Another view may have registered itself with the document since, and its registration
        // must survive this one's destruction.
        if (document->layoutView() == this)
            document->setLayoutView(nullptr);
    }
}

void GNPrinterLayoutFieldView::setDocument(const std::shared_ptr<GNPrintPagewrightDocument> &document)
{
    // Stored before updatePageSize runs, since that takes the page size from the view's document.
    // A null document is allowed and gives the fallback size.
    mDocument = document;
    if (document)
        document->setLayoutView(this);
    updatePageSize();
}

// The document that commands act on, which need not be the one this view draws until a press makes
// them the same. The result is null when the manager holds no document or one of another type, so
// callers have to check it.
std::shared_ptr<GNPrintPagewrightDocument> GNPrinterLayoutFieldView::editedDocument() const
{
    return std::dynamic_pointer_cast<GNPrintPagewrightDocument>(
        GNSelectedLayoutFieldManager::defaultManager().layoutFieldsDocument());
}

std::shared_ptr<GNPrinterLayoutLayoutLayer> GNPrinterLayoutFieldView::editedLayer() const
{
    const auto document = editedDocument();
    return document ? document->currentLayoutLayer() : nullptr;
}

// ---- Zoom and rulers ----

void GNPrinterLayoutFieldView::setZoom(qreal factor)
{
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // factors. Other methods divide by mZoom and rely on it being positive.
    if (!(factor > 0))
        return;
    mZoom = factor;
    updatePageSize();
}

void GNPrinterLayoutFieldView::updatePageSize()
{
    const auto document = drawDocument();
    const QSizeF page = document ? document->documentSize() : QSizeF(612, 792);
    // Rounding up keeps the last partial pixel of the page inside the widget: 612 by 792 at zoom
    // 0.33 is 201.96 by 261.36 and becomes 202 by 262 pixels.
    resize(QSize(int(std::ceil(page.width() * mZoom)), int(std::ceil(page.height() * mZoom))));
    update();
    if (auto *scroll = scrollView())
        scroll->updateRulerOrigins();
}

// Climbs the whole parent chain, because a scroll area places its viewport between itself and the
// widget it shows. Null means the view is not inside such a scroll view, and the ruler methods
// then do nothing.
GNZoomingScrollView *GNPrinterLayoutFieldView::scrollView() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *scroll = qobject_cast<GNZoomingScrollView *>(w))
            return scroll;
    }
    return nullptr;
}

bool GNPrinterLayoutFieldView::rulersVisible() const
{
    const auto *scroll = scrollView();
    return scroll && scroll->rulersVisible();
}

void GNPrinterLayoutFieldView::showOrHideRulers()
{
    auto *scroll = scrollView();
    if (!scroll)
        return;
    if (scroll->rulersVisible()) {
        scroll->setRulersVisible(false);
        return;
    }
    // This setup waits for the first showing, as the rulers belong to a scroll view that can be
    // found only once the view sits inside it. The flag keeps it from running again on later
    // toggles.
    if (!mInitedRulers) {
        scroll->horizontalRuler()->setReservedThicknessForMarkers(8.0);
        scroll->verticalRuler()->setReservedThicknessForMarkers(8.0);
        scroll->horizontalRuler()->setClientView(this);
        scroll->verticalRuler()->setClientView(this);
        mInitedRulers = true;
    }
    // Must come before updateRulers, which returns at once while the rulers are hidden.
    scroll->setRulersVisible(true);
    updateRulers();
}

void GNPrinterLayoutFieldView::updateRulers()
{
    auto *scroll = scrollView();
    if (!scroll || !scroll->rulersVisible())
        return;
    scroll->horizontalRuler()->removeAllMarkers();
    scroll->verticalRuler()->removeAllMarkers();
    scroll->updateRulerOrigins();
}

void GNPrinterLayoutFieldView::moveEchoLines(const QRectF &from, const QRectF &to)
{
    auto *scroll = scrollView();
    if (!scroll)
        return;
    // Three lines in each ruler: the rectangle's minimum, centre and
    // maximum; a null rectangle stands for no lines.
    auto lines = [](qreal start, qreal length, bool none) {
        // A start of 100 and a length of 50 give lines at 100, 125 and 150. The value -1 fills the
        // old or new position when there is no line. QRectF counts as null when width and height
        // are both zero, so a rectangle with no size has no lines wherever it lies.
        return none ? std::array<qreal, 3>{-1.0, -1.0, -1.0}
                    : std::array<qreal, 3>{start, start + length * 0.5, start + length};
    };
    const auto oldH = lines(from.x(), from.width(), from.isNull());
    const auto newH = lines(to.x(), to.width(), to.isNull());
    const auto oldV = lines(from.y(), from.height(), from.isNull());
    const auto newV = lines(to.y(), to.height(), to.isNull());
    for (size_t i = 0; i < 3; ++i)
        scroll->horizontalRuler()->moveRulerline(oldH[i], newH[i]);
    for (size_t i = 0; i < 3; ++i)
        scroll->verticalRuler()->moveRulerline(oldV[i], newV[i]);
}

// Positions are converted by each ruler, while lengths need just the zoom: a width of 40 at zoom 2
// spans 80.
QRectF GNPrinterLayoutFieldView::rulerRectForPageRect(const QRectF &rect) const
{
    const auto *scroll = scrollView();
    if (!scroll)
        return {};
    // x and width in the horizontal ruler, y and height in the vertical one.
    return QRectF(scroll->horizontalRuler()->locationForPagePosition(rect.x()),
                  scroll->verticalRuler()->locationForPagePosition(rect.y()), rect.width() * mZoom,
                  rect.height() * mZoom);
}

void GNPrinterLayoutFieldView::beginEchoingMoveToRulers(const QRectF &rect)
{
    continueEchoingMoveToRulers(rect);
}

void GNPrinterLayoutFieldView::continueEchoingMoveToRulers(const QRectF &rect)
{
    const QRectF echo = rulerRectForPageRect(rect);
    // The last echo is kept in two halves, x and width in one rectangle and y and height in the
    // other. They are joined here to tell the rulers which lines to move.
    const QRectF old(mHorizontalRulerLineRect.x(), mVerticalRulerLineRect.y(), mHorizontalRulerLineRect.width(),
                     mVerticalRulerLineRect.height());
    // Has to run before the two fields are overwritten below, since they hold the positions the
    // lines move away from.
    moveEchoLines(mHorizontalRulerLineRect.isNull() && mVerticalRulerLineRect.isNull() ? QRectF() : old, echo);
    mHorizontalRulerLineRect = QRectF(echo.x(), 0, echo.width(), 0);
    mVerticalRulerLineRect = QRectF(0, echo.y(), 0, echo.height());
}

void GNPrinterLayoutFieldView::stopEchoingMoveToRulers()
{
    // The fields are cleared afterwards, so a second stop finds both null and moves nothing.
    if (!mHorizontalRulerLineRect.isNull() || !mVerticalRulerLineRect.isNull())
        moveEchoLines(QRectF(mHorizontalRulerLineRect.x(), mVerticalRulerLineRect.y(), mHorizontalRulerLineRect.width(),
                             mVerticalRulerLineRect.height()),
                      QRectF());
    mHorizontalRulerLineRect = QRectF();
    mVerticalRulerLineRect = QRectF();
}

// Moves one line in each ruler to the pointer. mTrackingX and mTrackingY remember where the lines
// were put last, because moveRulerline takes the old position as well as the new one.
void GNPrinterLayoutFieldView::updateRulerMouseTracking(QPointF pagePoint)
{
    auto *scroll = scrollView();
    if (!scroll || !scroll->rulersVisible())
        return;
    const qreal y = scroll->verticalRuler()->locationForPagePosition(pagePoint.y());
    scroll->verticalRuler()->moveRulerline(mTrackingY, y);
    mTrackingY = y;
    const qreal x = scroll->horizontalRuler()->locationForPagePosition(pagePoint.x());
    scroll->horizontalRuler()->moveRulerline(mTrackingX, x);
    mTrackingX = x;
}

// ---- Flags ----

void GNPrinterLayoutFieldView::setShowsGrid(bool flag)
{
    if (flag == mShowsGrid)
        return;
    mShowsGrid = flag;
    update();
}

void GNPrinterLayoutFieldView::setGuidesVisible(bool flag)
{
    mGuidesVisible = flag;
    update();
}

void GNPrinterLayoutFieldView::setGuidesInFront(bool flag)
{
    mGuidesInFront = flag;
    update();
}

void GNPrinterLayoutFieldView::deselectAll()
{
    if (auto layer = editedLayer())
        layer->clearSelection();
    update();
}

void GNPrinterLayoutFieldView::selectAll()
{
    // Selects in the layer the commands work on, so the selection never
    // holds another layer's fields.
    const auto layer = editedLayer();
    if (!layer)
        return;
    const auto fields = layer->layoutFields();
    for (const auto &field : fields)
        layer->selectLayoutField(field);
    update();
}

// ---- Drawing ----

QRectF GNPrinterLayoutFieldView::widgetRectForPageRect(const QRectF &rect) const
{
    return QRectF(rect.topLeft() * mZoom, rect.size() * mZoom);
}

void GNPrinterLayoutFieldView::setNeedsDisplayInRect(const QRectF &rect)
{
    // toAlignedRect rounds outwards to whole pixels, and two more on each side take in antialiased
    // edges. A page rectangle from 10.3 to 30.3 at zoom 1.5 spans 15.45 to 45.45, is aligned to 15
    // to 46 and is repainted from 13 to 48.
    update(widgetRectForPageRect(rect).toAlignedRect().adjusted(-2, -2, 2, 2));
}

void GNPrinterLayoutFieldView::setKeepsFieldPictures(bool flag)
{
    mKeepsFieldPictures = flag;
    if (!flag)
        mFieldPictures.clear();
    update();
}

// Gives false without touching the stored pictures when they are switched off. Otherwise it passes
// on the work still left in this paint, so a field drawn late in a paint may get less than an
// early one.
bool GNPrinterLayoutFieldView::drawLayoutField(QPainter &painter, GNPrinterLayoutField &field, bool isSelected)
{
    return mKeepsFieldPictures
        && mFieldPictures.drawField(painter, field, isSelected, this, paintWork(), GNLayoutLimits::kStepWork);
}

qint64 GNPrinterLayoutFieldView::paintWork() const
{
    const qint64 done = WorkMeter::done() - mPaintWorkStart;
    // WorkMeter::done() is a running total, so the amount at the start of the paint is subtracted.
    // With a budget of 1000 and a start of 5000, a total of 5300 leaves 700, and 6200 leaves 0
    // rather than -200.
    return std::max<qint64>(0, GNLayoutLimits::paintWork() - done);
}

void GNPrinterLayoutFieldView::layoutFieldLeftUndrawn(const QRectF &area)
{
    // Collects one bounding rectangle in page coordinates around the areas reported during a
    // paint. Uniting with a null rectangle gives the other one, so the first report needs no
    // special case.
    mUndrawnArea = mUndrawnArea.united(area);
}

void GNPrinterLayoutFieldView::paintEvent(QPaintEvent *event)
{
    // Both values belong to a single paint. A leftover area would cause needless repaints, and an
    // old starting mark would charge this paint for work done between paints.
    mUndrawnArea = QRectF();
    mPaintWorkStart = WorkMeter::done();
    paintPage(event);
    if (mUndrawnArea.isNull())
        return;
    // Painted again once the events waiting now are served, with the same
    // work as this paint: the window answers between the paints, and each
    // goes on where the last one stopped.
    QTimer::singleShot(0, this, [this, area = mUndrawnArea] { setNeedsDisplayInRect(area); });
}

void GNPrinterLayoutFieldView::paintPage(QPaintEvent *event)
{
    // The scale is in device pixels per page unit: zoom 1.5 on a display with a pixel ratio of 2
    // gives 3.
    mFieldPictures.beginPaint(mZoom * devicePixelRatioF());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(mZoom, mZoom);
    // The painter is already scaled, so the dirty rectangle is converted to page units: 150 pixels
    // at zoom 1.5 are 100 units.
    const QRectF dirty(QPointF(event->rect().topLeft()) / mZoom, QSizeF(event->rect().size()) / mZoom);
    painter.fillRect(dirty, Qt::white);
    const auto document = drawDocument();
    if (!document)
        return;
    const bool marginsUnder = GNPrintPagewrightPreferences::boolForKey(QStringLiteral("Pagewright_Guides_GuidesInFront"));
    if (marginsUnder)
        drawMargins(painter, *document);
    // The grid goes under the fields or over them, as the user chose.
    const bool gridInBack = GNPrintPagewrightPreferences::gridsInBack();
    if (mShowsGrid && gridInBack)
        drawGrid(painter, dirty, *document);
    // Layers are drawn in list order, so a later layer covers an earlier one.
    for (const auto &layer : document->layoutLayers())
        layer->draw(painter, dirty, this);
    if (mShowsGrid && !gridInBack)
        drawGrid(painter, dirty, *document);
    if (!marginsUnder)
        drawMargins(painter, *document);
    drawBorder(painter, document->documentSize());
}

void GNPrinterLayoutFieldView::drawGrid(QPainter &painter, const QRectF &dirty,
                                        const GNPrintPagewrightDocument &document) const
{
    painter.save();
    // The grid function is given the whole page, and the clip confines it to the dirty area. The
    // surrounding save and restore keep this clip from affecting what is painted next.
    painter.setClipRect(dirty);
    GNPrintPagewrightDrawGridWithSettingsInRect(
        painter, float(GNPrintPagewrightPreferences::integerForKey(QStringLiteral("Pagewright_Grid_GridLineSpacing"))),
        GNPrintPagewrightPreferences::colorForKey(QStringLiteral("Pagewright_Grid_GridLinesColor")),
        QRectF(QPointF(0, 0), document.documentSize()), QPointF(0, 0),
        float(GNPrintPagewrightPreferences::integerForKey(QStringLiteral("Pagewright_Grid_GridLineDivisions"))));
    painter.restore();
}

void GNPrinterLayoutFieldView::drawMargins(QPainter &painter, const GNPrintPagewrightDocument &document) const
{
    const QSizeF page = document.documentSize();
    const qreal w = page.width();
    const qreal h = page.height();
    const qreal t = document.topMargin();
    const qreal b = document.bottomMargin();
    const qreal l = document.leftMargin();
    const qreal r = document.rightMargin();
    QPainterPath path;
    path.moveTo(0, t);
    path.lineTo(w, t);
    // Bottom and right margins are measured inwards from the far edges: on a page 792 high, a
    // bottom margin of 36 puts the line at y 756.
    path.moveTo(0, h - b);
    path.lineTo(w, h - b);
    path.moveTo(l, 0);
    path.lineTo(l, h);
    path.moveTo(w - r, 0);
    path.lineTo(w - r, h);
    painter.save();
    painter.strokePath(path, QPen(GNPrintPagewrightPreferences::colorForKey(QStringLiteral("Pagewright_Guides_MarginsColor")), 0.5));
    painter.restore();
}

void GNPrinterLayoutFieldView::drawBorder(QPainter &painter, QSizeF page) const
{
    const qreal w = page.width();
    const qreal h = page.height();
    painter.save();
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the outline. On a page 612 wide the right edge lies at 610 and its
    // stroke covers 609.5 to 610.5, where the inner half of the shadow line at 612 begins.
    painter.drawRect(QRectF(1, 1, w - 3, h - 3));
    QPainterPath shadow;
    shadow.moveTo(7, h);
    shadow.lineTo(w + 4, h);
    shadow.moveTo(w, 7);
    shadow.lineTo(w, h + 4);
    painter.strokePath(shadow, QPen(Qt::black, 3));
    painter.restore();
}

// ---- Mouse ----

void GNPrinterLayoutFieldView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    pressOnPage(layoutEvent(GNLayoutMouseEvent::Down, pagePointFromWidget(event->position()), event->modifiers()), 1);
}

// Qt sends this in place of the second press, after the first press has already gone through
// pressOnPage with a count of 1.
void GNPrinterLayoutFieldView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    pressOnPage(layoutEvent(GNLayoutMouseEvent::Down, pagePointFromWidget(event->position()), event->modifiers()), 2);
}

void GNPrinterLayoutFieldView::pressOnPage(const GNLayoutMouseEvent &event, int clickCount)
{
    // A press whose release was never seen ends its gesture first.
    mGesture.reset();
    auto own = drawDocument();
    // Makes this view's document the current one before editedDocument is asked for, so the press
    // acts on the page that was clicked and not on a document edited earlier.
    if (own)
        GNSelectedLayoutFieldManager::defaultManager().setLayoutFieldsDocument(own);
    const auto document = editedDocument();
    const auto layer = document ? document->currentLayoutLayer() : nullptr;
    if (!layer)
        return;

    if (!layer->visible() || layer->locked()) {
        UserInteraction::AlertRequest request;
        request.style = UserInteraction::AlertStyle::Critical;
        request.messageText = tr("The active layer is hidden or locked.");
        request.informativeText = tr("Do you want to unlock and show %1").arg(layer->layerName());
        request.buttons = {tr("OK"), tr("Cancel")};
        // The result is the index in the button list, so 0 is OK. The press is used up whichever
        // button is chosen, and editing takes a new click.
        if (UserInteraction::current().alert(window(), request) == 0) {
            // The notifying setters, so the page and the layers list show it.
            layer->setIsLocked(false);
            layer->setIsVisible(true);
        }
        return;
    }

    // Guides come before tools and fields. Since this returns before endEditing, dragging a guide
    // leaves a text edit open.
    if (auto gesture = layer->beginDraggingGuideWithEvent(event)) {
        mGesture = std::move(gesture);
        return;
    }
    // An empty name, or no provider at all, means selecting; any other name is passed on as the
    // class of the field to create.
    const QString tool = mToolProvider ? mToolProvider() : QString();
    if (layer->editingLayoutField())
        layer->endEditing();
    // A double click on empty space or on a field that is not editable falls through and is
    // treated like a single press.
    if (clickCount > 1) {
        const auto field = layer->layoutFieldUnderPoint(event.location);
        if (field && field->isEditable()) {
            layer->startEditingLayoutField(field);
            update();
            return;
        }
    }
    if (tool.isEmpty()) {
        mGesture = layer->selectAndTrackMouseWithEvent(event);
    } else {
        Q_EMIT fieldCreationStarted();
        NotificationCenter::defaultCenter().postNotification(
            QStringLiteral("GNPrintLayoutFieldViewSelectionStartFieldCreation"), this);
        layer->clearSelection();
        mGesture = layer->createLayoutFieldOfClass(tool, event);
    }
    update();
}

void GNPrinterLayoutFieldView::feedGesture(const GNLayoutMouseEvent &event)
{
    if (!mGesture)
        return;
    // Read before the gesture handles the event, so a tool change made during that call does not
    // affect whether the end of creation is announced.
    const bool creating = mToolProvider && !mToolProvider().isEmpty();
    // A result of true means the gesture is finished. It is destroyed before the end of creation
    // is announced, so listeners find no gesture in progress.
    if (mGesture->handleEvent(event)) {
        mGesture.reset();
        if (creating) {
            NotificationCenter::defaultCenter().postNotification(
                QStringLiteral("GNPrintLayoutFieldViewSelectionEndFieldCreation"), this);
            Q_EMIT fieldCreationEnded();
        }
    }
    update();
}

void GNPrinterLayoutFieldView::mouseMoveEvent(QMouseEvent *event)
{
    // Move events carry no single button, so the set of held buttons is tested instead.
    if (!mGesture || !(event->buttons() & Qt::LeftButton))
        return;
    const QPointF page = pagePointFromWidget(event->position());
    // Done before feedGesture, which may destroy the gesture whose type is tested here.
    if (dynamic_cast<GNLayoutGuideDragGesture *>(mGesture.get()))
        updateRulerMouseTracking(page);
    feedGesture(layoutEvent(GNLayoutMouseEvent::Dragged, page, event->modifiers()));
    // Takes widget coordinates, not page ones, and scrolls along when a drag nears or passes the
    // visible edge.
    if (auto *scroll = scrollView())
        scroll->ensureVisible(int(event->position().x()), int(event->position().y()), 10, 10);
}

void GNPrinterLayoutFieldView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Harmless when no gesture is running, for example after a double click that opened a field
    // for editing.
    feedGesture(layoutEvent(GNLayoutMouseEvent::Up, pagePointFromWidget(event->position()), event->modifiers()));
}

void GNPrinterLayoutFieldView::hideEvent(QHideEvent *event)
{
    // The grab is gone with the window: the gesture ends where it is.
    if (mGesture)
        mGesture->cancel();
    mGesture.reset();
    QWidget::hideEvent(event);
}

// Handles a drag that begins in a ruler. Qt keeps sending moves and the release to the widget that
// got the press, so the ruler's events drive the new guide even while the pointer is over the
// page.
void GNPrinterLayoutFieldView::rulerMouseEvent(GNRulerView *ruler, QMouseEvent *event)
{
    // The event's own position is relative to the ruler, so it goes through global coordinates to
    // reach this view's.
    const QPointF inView = mapFromGlobal(event->globalPosition());
    const QPointF page = pagePointFromWidget(inView);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // Ends any earlier gesture before a new one is created, as pressOnPage does, so two are
        // not open at once.
        mGesture.reset();
        const auto layer = editedLayer();
        if (!layer)
            return;
        // The vertical ruler at the left makes vertical guides.
        mGesture = layer->beginDraggingNewGuide(page, ruler->orientation() == Qt::Vertical);
        update();
        break;
    }
    case QEvent::MouseMove:
        updateRulerMouseTracking(page);
        feedGesture(layoutEvent(GNLayoutMouseEvent::Dragged, page, event->modifiers()));
        break;
    case QEvent::MouseButtonRelease:
        feedGesture(layoutEvent(GNLayoutMouseEvent::Up, page, event->modifiers()));
        break;
    default:
        break;
    }
}

void GNPrinterLayoutFieldView::focusInEvent(QFocusEvent *event)
{
    // Clears the markers and realigns the ruler origins when this view takes the focus; it has no
    // effect while the rulers are hidden.
    updateRulers();
    QWidget::focusInEvent(event);
}
