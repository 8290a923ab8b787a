// A field in the page editing view: its drawing with the column preview of
// list fields, its knobs and their handles, hit tests, resizing by a knob
// and the creation drag.

#include "layout/Fields/GNLayoutFieldCreationGesture.h"
#include "layout/Fields/GNLayoutKnobs.h"
#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Layers/GNLayoutGeometry.h"
#include "layout/Preferences/GNPrintPagewrightPreferences.h"
#include "platform/Fonts/FaceRenderer.h"
#include "platform/Fonts/FontPanel.h"
#include "platform/Fonts/FontResolver.h"
#include "platform/Foundation/PaintSteps.h"
#include "platform/Foundation/TextLimits.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QPalette>
#include <QRawFont>
#include <QTextLayout>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {
// The installed face of that family and style; null when it is none
// fontconfig lists (a font given from memory), and off the main thread, to
// which the faces found and kept here belong.
std::shared_ptr<FaceRenderer> installedFace(const QString &family, const QString &styleName, int weight,
                                            QFont::Style style)
{
    const QCoreApplication *application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
        return nullptr;
    static QHash<QString, QString> postScriptNames;
    const QString key = family + QLatin1Char('\n') + styleName;
    auto found = postScriptNames.constFind(key);
    if (found == postScriptNames.cend()) {
        QFont resolved(family);
        resolved.setStyleName(styleName);
        resolved.setWeight(QFont::Weight(weight));
        resolved.setStyle(style);
        found = postScriptNames.insert(key, FontPanel::postScriptNameForFont(resolved));
    }
    return found->isEmpty() ? nullptr : FontResolver::sharedInstance().faceForName(*found);
}

// The installed face a QFont draws with, found by its family and style.
std::shared_ptr<FaceRenderer> installedFaceOf(const QFont &font)
{
    const QFontInfo info(font);
    return installedFace(info.family(), info.styleName(), info.weight(), info.style());
}

// A stretch of a line drawn in one face: glyphs of the face's shaping of
// it, in visual order.
struct FacePiece
{
    std::shared_ptr<FaceRenderer> face;
    FaceRenderer::ShapedText shaped;
    qsizetype first = 0;
    qsizetype count = 0;

    qreal width() const
    {
        qreal sum = 0;
        for (qsizetype i = first; i < first + count; ++i)
            sum += shaped.advances[i];
        return sum;
    }
};

// The faces the window draws a line's characters in, where the font's own
// face lacks them: the face Qt's font fallback gives each character, as a
// label on the screen is laid out, taken as the installed face of that
// family and style so that it prints as the face's own registration.
class FallbackFaces
{
public:
    FallbackFaces(const QString &line, const QFont &font)
        : mLayout(line, font)
    {
        // One line of the whole text, however long.
        mLayout.beginLayout();
        QTextLine only = mLayout.createLine();
        if (only.isValid())
            only.setLineWidth(kUnboundedWidth);
        mLayout.endLayout();
    }

    // The face for the characters of that range; null where the one Qt
    // picks is no installed face.
    std::shared_ptr<FaceRenderer> faceFor(qsizetype start, qsizetype length)
    {
        for (const QGlyphRun &run : mLayout.glyphRuns(int(start), int(length))) {
            const QRawFont raw = run.rawFont();
            if (raw.isValid())
                return installedFace(raw.familyName(), raw.styleName(), raw.weight(), raw.style());
        }
        return nullptr;
    }

private:
    static constexpr qreal kUnboundedWidth = 1e6;
    QTextLayout mLayout;
};

// The pieces, in visual order, that draw the characters of the line from
// start to end which the face's glyph 0 stands for: each run of characters
// the same fallback face has, shaped in it (in the primary face where there
// is none), right to left where the characters stand so.
QList<FacePiece> fallbackPieces(const QString &line, qsizetype start, qsizetype end, bool rightToLeft,
                                const std::shared_ptr<FaceRenderer> &primary, FallbackFaces &fallbacks, qreal size)
{
    QList<FacePiece> pieces;
    qsizetype runStart = start;
    std::shared_ptr<FaceRenderer> runFace;
    const auto close = [&](qsizetype at) {
        if (at <= runStart)
            return;
        FacePiece piece;
        piece.face = runFace ? runFace : primary;
        piece.shaped = piece.face->shape(QStringView(line).mid(runStart, at - runStart), size);
        piece.count = piece.shaped.glyphs.size();
        pieces.append(std::move(piece));
    };
    for (qsizetype i = start; i < end;) {
        const bool pair = i + 1 < end && line.at(i).isHighSurrogate() && line.at(i + 1).isLowSurrogate();
        const qsizetype length = pair ? 2 : 1;
        const QChar::Category category
            = QChar::category(pair ? QChar::surrogateToUcs4(line.at(i), line.at(i + 1)) : char32_t(line.at(i).unicode()));
        // A mark stays with the character it belongs to.
        const bool mark = category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
            || category == QChar::Mark_Enclosing;
        if (!mark || i == start) {
            std::shared_ptr<FaceRenderer> face = fallbacks.faceFor(i, length);
            if (i == start)
                runFace = std::move(face);
            else if (face != runFace) {
                close(i);
                runStart = i;
                runFace = std::move(face);
            }
        }
        i += length;
    }
    close(end);
    if (rightToLeft)
        std::reverse(pieces.begin(), pieces.end());
    return pieces;
}

// The line shaped in the face, in visual order, each stretch the face
// lacks characters of drawn in the face the window falls back to for them.
QList<FacePiece> piecesOf(const QString &line, const QFont &font, const std::shared_ptr<FaceRenderer> &face,
                          qreal size)
{
    FacePiece whole;
    whole.face = face;
    whole.shaped = face->shape(line, size);
    const QList<quint32> &glyphs = whole.shaped.glyphs;
    const QList<qsizetype> &clusters = whole.shaped.clusters;
    if (!glyphs.contains(0u)) {
        whole.count = glyphs.size();
        return {whole};
    }
    std::optional<FallbackFaces> fallbacks;
    QList<FacePiece> pieces;
    for (qsizetype i = 0; i < glyphs.size();) {
        qsizetype j = i;
        const bool missing = glyphs[i] == 0;
        while (j < glyphs.size() && (glyphs[j] == 0) == missing)
            ++j;
        if (!missing) {
            FacePiece covered = whole;
            covered.first = i;
            covered.count = j - i;
            pieces.append(std::move(covered));
        } else {
            // The characters of the clusters of these glyphs: from the
            // first of them up to the next cluster of the line.
            qsizetype from = line.size();
            qsizetype last = 0;
            for (qsizetype k = i; k < j; ++k) {
                from = std::min(from, clusters[k]);
                last = std::max(last, clusters[k]);
            }
            qsizetype to = line.size();
            for (const qsizetype cluster : clusters) {
                if (cluster > last)
                    to = std::min(to, cluster);
            }
            if (!fallbacks)
                fallbacks.emplace(line, font);
            const bool rightToLeft = j - i > 1 && clusters[i] > clusters[j - 1];
            pieces.append(fallbackPieces(line, from, to, rightToLeft, face, *fallbacks, size));
        }
        i = j;
    }
    return pieces;
}

// Draws a line of text in the font centred in the rectangle, cut short in
// its middle to fit, as QPainter::drawText does (clipped to the rectangle
// when it overflows it), through the faces' own registrations for
// printing: a QFont set on a PDF painter would have the document read, when
// it is finished, a face the windows draw with. Characters the font's face
// lacks are drawn in the faces the window falls back to for them, so the
// line reads on paper as on the screen. The font's points are the
// painter's units, as on every page printed. False, drawing nothing, when
// the font's face is not an installed font.
bool drawCentredOnPaper(QPainter &painter, const QRectF &rect, const QFont &font, const QString &text)
{
    const std::shared_ptr<FaceRenderer> face = installedFaceOf(font);
    if (!face)
        return false;
    // The painter's font is made at the device's resolution: its metrics
    // are in the device's pixels, scaled here to points.
    const QFontMetricsF metrics(font);
    const qreal pixelsPerPoint = metrics.fontDpi() / 72.0;
    if (!(font.pointSizeF() > 0) || !(pixelsPerPoint > 0))
        return false;
    const qreal size = font.pointSizeF();
    const QString line = metrics.elidedText(text, Qt::ElideMiddle, rect.width() * pixelsPerPoint);
    const qreal ascent = metrics.ascent() / pixelsPerPoint;
    const qreal height = ascent + metrics.descent() / pixelsPerPoint;
    const QList<FacePiece> pieces = piecesOf(line, font, face, size);
    qreal width = 0;
    for (const FacePiece &piece : pieces)
        width += piece.width();
    QPointF origin(rect.left() + (rect.width() - width) / 2, rect.top() + (rect.height() - height) / 2 + ascent);
    painter.save();
    if (width > rect.width() || height > rect.height())
        painter.setClipRect(rect, Qt::IntersectClip);
    for (const FacePiece &piece : pieces)
        origin = piece.face->drawGlyphs(&painter, origin, piece.shaped, piece.first, piece.count);
    painter.restore();
    return true;
}
} // namespace

QRectF GNPrinterLayoutField::drawingBounds() const
{
    const double outset = GNLayoutKnobs::drawingOutset(drawsStroke(), mLineWidth);
    return mBounds.normalized().adjusted(-outset, -outset, outset, outset);
}

bool GNPrinterLayoutField::hitTest(const QPointF &point, bool isSelected) const
{
    if (isSelected && knobUnderPoint(point) != 0)
        return true;
    const QPainterPath path = bezierPath();
    if (!path.isEmpty())
        return path.contains(point);
    return GNLayoutGeometry::mouseInRect(point, mBounds);
}

void GNPrinterLayoutField::drawInView(QPainter &painter, GNPrinterLayoutFieldViewServices *view, bool isSelected,
                                      const std::shared_ptr<GNSetEntry> &)
{
    if (mControlsPaging)
        drawColumnPreview(painter);
    else
        drawInViewSinglePage(painter);
    if (isSelected)
        drawHandlesInView(painter);
}

void GNPrinterLayoutField::drawPlaceholder(QPainter &painter) const
{
    drawFramedName(painter, mBounds.normalized(), kindName());
}

void GNPrinterLayoutField::drawFramedName(QPainter &painter, const QRectF &frame, const QString &name)
{
    painter.save();
    painter.setPen(QPen(QColor(128, 128, 128), 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame);
    QFont font = painter.font();
    font.setPointSizeF(std::clamp(frame.height() / 4, 4.0, 12.0));
    const QRectF inside = frame.adjusted(3, 3, -3, -3);
    const QString line = TextLimits::lineWorth(name, inside.width(), font.pointSizeF());
    // On paper in the font's own face, registered for the print.
    const QPaintEngine *engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Pdf || !drawCentredOnPaper(painter, inside, font, line)) {
        painter.setFont(font);
        painter.drawText(inside, Qt::AlignCenter | Qt::TextSingleLine,
                         QFontMetricsF(font).elidedText(line, Qt::ElideMiddle, inside.width()));
    }
    painter.restore();
}

void GNPrinterLayoutField::drawColumnPreview(QPainter &painter)
{
    const QColor frameColor = GNPrintPagewrightPreferences::colorForKey(QStringLiteral("Pagewright_Guides_FieldsColor"));
    const QRectF inner = imageableBounds();
    const int columns = usableNumberColumns();
    const double step = double(mSingleItemHeight) + mSpaceBetweenItems;
    // The same count as the printed page.
    const int perColumn = numberItemsPerColumn();
    const int columnWidth = printedColumnWidth();

    painter.save();
    for (int i = 1; i <= columns; ++i) {
        const double left = inner.x() + double(i - 1) * columnWidth;
        const double clipWidth = double(columnWidth) - (i < columns ? mColumnsBorder : 0);
        painter.setClipRect(QRectF(left, inner.y(), clipWidth, inner.height()), Qt::IntersectClip);
        double y = std::trunc(inner.y());
        for (int item = 0; item < perColumn; ++item) {
            const PaintSteps::Step itemStep;
            if (itemStep.stop())
                break;
            if (itemStep.draw())
                drawNextItemView(painter, QRectF(left, y, columnWidth, mSingleItemHeight));
            y += step;
        }
        painter.restore();
        const PaintSteps::Step rules;
        if (i < columns && rules.draw()) {
            painter.save();
            painter.setPen(QPen(frameColor, 0.25));
            const double gapLeft = left + clipWidth;
            painter.drawLine(QLineF(gapLeft, mBounds.top(), gapLeft, mBounds.bottom()));
            painter.drawLine(QLineF(gapLeft + mColumnsBorder, mBounds.top(), gapLeft + mColumnsBorder, mBounds.bottom()));
            painter.restore();
        }
        painter.save();
    }
    const PaintSteps::Step frame;
    if (frame.draw()) {
        painter.setPen(QPen(frameColor, 0.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(mBounds);
    }
    painter.restore();
}

int GNPrinterLayoutField::knobUnderPoint(const QPointF &point) const
{
    return GNLayoutKnobs::knobUnderPoint(mBounds, knobMask(), point);
}

void GNPrinterLayoutField::drawHandlesInView(QPainter &painter) const
{
    const unsigned mask = knobMask();
    for (int knob = 1; knob <= 8; ++knob)
        if (mask & GNLayoutKnobs::maskBit(knob))
            drawHandleAtPoint(painter, GNLayoutKnobs::knobPosition(mBounds, knob));
}

void GNPrinterLayoutField::drawHandleAtPoint(QPainter &painter, const QPointF &point)
{
    const QRectF square = GNLayoutGeometry::alignToDevicePixels(GNLayoutKnobs::handleRect(point), painter.deviceTransform());
    const QPalette palette = QGuiApplication::palette();
    painter.fillRect(square, palette.color(QPalette::Shadow));
    painter.fillRect(square.translated(-1, -1), knobColor());
}

QColor GNPrinterLayoutField::knobColor()
{
    return QGuiApplication::palette().color(QPalette::Highlight);
}

int GNPrinterLayoutField::flipKnob(int knob, bool horizontal)
{
    return GNLayoutKnobs::flipKnob(knob, horizontal);
}

int GNPrinterLayoutField::resizeByMovingKnob(int knob, const QPointF &point)
{
    const GNLayoutKnobs::Resize r = GNLayoutKnobs::resize(mBounds, knob, point);
    if (r.flippedHorizontally)
        flipHorizontally();
    if (r.flippedVertically)
        flipVertically();
    setBoundsWithinLimits(r.bounds);
    return r.knob;
}

std::unique_ptr<GNLayoutGesture>
GNPrinterLayoutField::createWithEvent(const GNLayoutMouseEvent &event,
                                      const std::weak_ptr<GNPrintPagewrightDocumentServices> &document)
{
    return std::make_unique<GNLayoutFieldCreationGesture>(shared_from_this(), event, document);
}

const QCursor &GNPrinterLayoutField::creationCursor()
{
    static const QCursor cursor(Qt::CrossCursor);
    return cursor;
}

void GNPrinterLayoutField::postBoundsChanged()
{
    postNotification(kBoundsChangedNotification);
}
