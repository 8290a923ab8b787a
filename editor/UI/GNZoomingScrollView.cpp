/*
 * Keeps one zoom factor in step across the pop-up, the page widget and the two rulers. A choice in
 * the pop-up arrives as an index, becomes a factor through kFactors and goes to setFactor, which
 * passes it on and signals it. Zooming, scrolling, resizing and switching the rulers all end in
 * updateRulerOrigins, which measures the page's corner afresh, so no offset is stored here.
 */
#include "editor/UI/GNZoomingScrollView.h"

#include "editor/UI/GNPrinterLayoutFieldView.h"
#include "editor/UI/GNRulerView.h"
#include "platform/Coding/StringTable.h"

#include <QComboBox>
#include <QScrollBar>
#include <QTimer>

// Entry i here names entry i of kFactors; handleZoomSelection gets only the index, so both lists
// must keep the same order.
const std::array<const char *, GNZoomingScrollView::kFactorCount> GNZoomingScrollView::kLabels = {
    "10%", "25%", "50%", "75%", "100%", "125%", "150%", "200%", "400%", "800%", "1600%"};
const std::array<float, GNZoomingScrollView::kFactorCount> GNZoomingScrollView::kFactors = {
    0.1f, 0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 2.0f, 4.0f, 8.0f, 16.0f};

GNZoomingScrollView::GNZoomingScrollView(QWidget *parent)
    : QScrollArea(parent)
{
    setAlignment(Qt::AlignCenter);
    setWidgetResizable(false);
    setBackgroundRole(QPalette::Mid);
    // The pop-up lives on the horizontal scroll bar, so there always is one.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    mFactorPopUpButton = new QComboBox(this);
    mFactorPopUpButton->setObjectName(QStringLiteral("mFactorPopUpButton"));
    QFont small = mFactorPopUpButton->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    mFactorPopUpButton->setFont(small);
    mFactorPopUpButton->setFocusPolicy(Qt::NoFocus);
    for (int i = 0; i < kFactorCount; ++i)
        mFactorPopUpButton->addItem(StringTable::localizedString(QStringLiteral("GNZoomingScrollView"),
                                                                 QString::fromLatin1(kLabels[i])),
                                    double(kFactors[i]));
    mFactorPopUpButton->setCurrentIndex(kDefaultFactorIndex);
    mFactorPopUpButton->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    mFactorPopUpButton->setFixedWidth(mFactorPopUpButton->sizeHint().width());
    addScrollBarWidget(mFactorPopUpButton, Qt::AlignLeft);
    connect(mFactorPopUpButton, &QComboBox::activated, this, &GNZoomingScrollView::handleZoomSelection);

    mHorizontalRuler = new GNRulerView(Qt::Horizontal, this);
    mHorizontalRuler->setObjectName(QStringLiteral("horizontalRuler"));
    mVerticalRuler = new GNRulerView(Qt::Vertical, this);
    mVerticalRuler->setObjectName(QStringLiteral("verticalRuler"));
    mHorizontalRuler->hide();
    mVerticalRuler->hide();
}

void GNZoomingScrollView::handleZoomSelection(int index)
{
    if (index >= 0 && index < kFactorCount)
        setFactor(kFactors[size_t(index)]);
}

void GNZoomingScrollView::setFactor(float f)
{
    // Written as a negation so that NaN is turned away along with zero and negative factors.
    if (!(f > 0))
        return;
    mFactor = f;
    // Exact comparison suffices for factors taken from the table; one such as 0.3 matches nothing,
    // and index −1 leaves the pop-up without a selected entry.
    int shown = -1;
    for (int i = 0; i < kFactorCount; ++i) {
        if (kFactors[size_t(i)] == f)
            shown = i;
    }
    {
        const QSignalBlocker blocker(mFactorPopUpButton);
        mFactorPopUpButton->setCurrentIndex(shown);
    }
    if (auto *page = qobject_cast<GNPrinterLayoutFieldView *>(widget()))
        page->setZoom(f);
    updateRulerOrigins();
    Q_EMIT factorChanged(f);
}

void GNZoomingScrollView::setRulersVisible(bool visible)
{
    mRulersVisible = visible;
    const int t = visible ? GNRulerView::kThickness : 0;
    // The margins go first: they move the viewport, whose geometry layoutRulers then reads.
    setViewportMargins(t, t, 0, 0);
    mHorizontalRuler->setVisible(visible);
    mVerticalRuler->setVisible(visible);
    layoutRulers();
}

void GNZoomingScrollView::layoutRulers()
{
    const QRect area = viewport()->geometry();
    const int t = GNRulerView::kThickness;
    mHorizontalRuler->setGeometry(area.x(), area.y() - t, area.width(), t);
    mVerticalRuler->setGeometry(area.x() - t, area.y(), t, area.height());
    updateRulerOrigins();
}

void GNZoomingScrollView::updateRulerOrigins()
{
    const QWidget *page = widget();
    if (!page)
        return;
    // The rulers start at the viewport's edges, so viewport coordinates are ruler pixels. Scrolled
    // 100 pixels right at factor 2, the corner is at −100 and page position 72 falls at −100 + 144
    // = 44.
    const QPoint corner = page->mapTo(viewport(), QPoint(0, 0));
    mHorizontalRuler->setOrigin(corner.x(), factor());
    mVerticalRuler->setOrigin(corner.y(), factor());
}

void GNZoomingScrollView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    layoutRulers();
    // The page is re-centred after the resize has been handled.
    QTimer::singleShot(0, this, &GNZoomingScrollView::updateRulerOrigins);
}

void GNZoomingScrollView::scrollContentsBy(int dx, int dy)
{
    // The base class moves the page first; measured earlier, the corner would be the old one.
    QScrollArea::scrollContentsBy(dx, dy);
    updateRulerOrigins();
}
