#include "layout/Fields/GNFieldTextDrawers.h"

#include "core/Fonts/GNFont.h"
#include "core/Misc/GNDrawFontNameSystem.h"
#include "core/Misc/GNDrawFontNameUser.h"
#include "core/Misc/GNDrawMultiLineSystem.h"
#include "core/Misc/GNDrawMultiLineUser.h"
#include "core/Misc/GNDrawSingleLineSystem.h"
#include "core/Misc/GNDrawSingleLineUser.h"
#include "core/Misc/GNTextDrawing.h"
#include "core/Misc/Utilities.h"
#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Preferences/GNPrintPagewrightPreferences.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {
// Far beyond any paper, yet summing a few of them stays within an int.
constexpr qint64 kLargestHeight = 1 << 24;

// The sample's settings: the field's text size, its lines one text size
// plus leading apart.
template<class Drawer>
void applySampleSettings(Drawer &drawer, const GNPrinterLayoutField &field,
                         const GNFieldTextDrawers::SampleOptions &options)
{
    drawer.setFontSize(GNFieldTextDrawers::drawableSize(field.textFontSize()));
    drawer.setForegroundColor(field.textColor());
    drawer.setTextJustification(field.textJustification());
    if (options.verticalJustification != 0)
        drawer.setVerticalJustification(options.verticalJustification);
    drawer.setClipsToRect(options.clipToRect);
    if (options.setLeading)
        drawer.setLeading(GNFieldTextDrawers::clampedHeight(qint64(field.textFontSize()) + field.multiLineLeading()));
}
} // namespace

std::unique_ptr<GNFontNameDrawer> GNFieldTextDrawers::printName(const GNPrinterLayoutField &field,
                                                                const std::shared_ptr<GNFont> &font, int faceIndex,
                                                                bool usePostscriptName)
{
    return printName(field, font, faceIndex, usePostscriptName, field.fontNameInActualFace());
}

std::unique_ptr<GNFontNameDrawer> GNFieldTextDrawers::printName(const GNPrinterLayoutField &field,
                                                                const std::shared_ptr<GNFont> &font, int faceIndex,
                                                                bool usePostscriptName, bool inActualFace)
{
    std::unique_ptr<GNFontNameDrawer> drawer;
    if (inActualFace) {
        auto user = std::make_unique<GNDrawFontNameUser>();
        user->setGNFont(font, usePostscriptName, faceIndex);
        drawer = std::move(user);
    } else {
        // The face's own style and kind follow its name, so the drawer is
        // given the font; the line is still set in the font-name font.
        auto system = std::make_unique<GNDrawFontNameSystem>();
        system->setGNFont(font, true, faceIndex);
        system->setFontName(field.fontNameFont());
        system->setFontNameContentString(font ? font->postscriptName(faceIndex) : QString());
        drawer = std::move(system);
    }
    drawer->setShowStyle(field.showFontStyle());
    drawer->setShowType(field.showFontType());
    drawer->setAllCaps(field.fontNameInAllCaps());
    drawer->setFontSize(drawableSize(field.fontNameFontSize()));
    drawer->setForegroundColor(field.fontNameColor());
    drawer->setTextJustification(field.fontNameJustification());
    return drawer;
}

std::unique_ptr<GNDrawFontNameSystem> GNFieldTextDrawers::previewName(const GNPrinterLayoutField &field,
                                                                      const QString &actualFaceFont)
{
    auto drawer = std::make_unique<GNDrawFontNameSystem>();
    drawer->setFontName(field.fontNameInActualFace() ? actualFaceFont : field.fontNameFont());
    drawer->setFontNameContentString(QStringLiteral("Font name"));
    drawer->setFontSize(drawableSize(field.fontNameFontSize()));
    drawer->setShowStyle(field.showFontStyle());
    drawer->setShowType(field.showFontType());
    drawer->setAllCaps(field.fontNameInAllCaps());
    drawer->setForegroundColor(field.fontNameColor());
    drawer->setTextJustification(field.fontNameJustification());
    return drawer;
}

QString GNFieldTextDrawers::defaultPreviewFont()
{
    return GNPrintPagewrightPreferences::objectForKey(QStringLiteral("Pagewright_DefaultFontNameFont")).toString();
}

std::unique_ptr<GNSingleLineDrawer> GNFieldTextDrawers::singleLine(const QString &text, bool inFace,
                                                                 const std::shared_ptr<GNFont> &font, int faceIndex,
                                                                 const QString &fontName, bool mapSymbols)
{
    if (inFace) {
        auto user = std::make_unique<GNDrawSingleLineUser>();
        user->setContents(mapSymbols ? mappedForFont(text, font) : text);
        user->setGNFont(font, true, faceIndex);
        return user;
    }
    auto system = std::make_unique<GNDrawSingleLineSystem>();
    system->setContents(text);
    system->setFontName(fontName);
    return system;
}

QString GNFieldTextDrawers::mappedForFont(const QString &text, const std::shared_ptr<GNFont> &font)
{
    return font ? GNTextDrawing::mappedForEncoding(text, font->fontEncoding()) : text;
}

namespace {
void setUpPrintSample(GNDrawMultiLineUser &drawer, const GNPrinterLayoutField &field,
                      const std::shared_ptr<GNFont> &font, int faceIndex,
                      const GNFieldTextDrawers::SampleOptions &options)
{
    drawer.setContents(options.mapSymbols ? GNFieldTextDrawers::mappedForFont(field.textText(), font)
                                          : field.textText());
    drawer.setGNFont(font, true, faceIndex);
    applySampleSettings(drawer, field, options);
    // Printed, a long sample is a long step: a stop is seen between lines.
    drawer.setStepOfLongWork(true);
}

// The largest size from `largest` down to the smallest fitted size at which
// fits(size) holds; the smallest when none does.
template<class Fits>
int largestFittingSize(int largest, Fits fits)
{
    const int smallest = std::min(largest, GNFieldTextDrawers::kSmallestFittedSize);
    int low = smallest;
    int high = largest;
    if (fits(high))
        return high;
    // Lines only grow with the size, so the sizes that fit run up to one
    // size and no further.
    while (low < high) {
        const int mid = low + (high - low + 1) / 2;
        if (fits(mid))
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}
} // namespace

namespace {
// The ink of the drawer's name line at its size, as it shapes it in the face
// it draws it in, with the height of the line above its baseline; nothing
// when there is no face or no ink.
std::optional<std::pair<QRectF, qreal>> nameInk(GNFontNameDrawer &name)
{
    const GNSizedFont font = name.drawnFont();
    if (!font)
        return std::nullopt;
    const FaceRenderer::ShapedText shaped =
        font.face->shape(name.composedLine(), font.size, FaceRenderer::Shaping::Literal);
    const QRectF ink = font.face->inkBounds(shaped, 0, shaped.glyphs.size());
    if (ink.isNull())
        return std::nullopt;
    return std::pair{ink, font.face->lineAbove(font.size)};
}
} // namespace

int GNFieldTextDrawers::fittedNameSize(GNFontNameDrawer &name, qreal height)
{
    const int nameSize = name.fontSize();
    if (nameSize <= 0)
        return nameSize;
    const int fitted = largestFittingSize(nameSize, [&](int size) {
        name.setFontSize(size);
        const auto ink = nameInk(name);
        return !ink || ink->first.height() <= height;
    });
    name.setFontSize(nameSize);
    return fitted;
}

qreal GNFieldTextDrawers::nameInkBelow(GNFontNameDrawer &name, qreal height)
{
    const auto ink = nameInk(name);
    if (!ink)
        return 0;
    const auto &[bounds, above] = *ink;
    return std::max<qreal>(0, std::max(above, -bounds.top()) + bounds.bottom() - height);
}

void GNFieldTextDrawers::drawPrintSample(QPainter &painter, const GNPrinterLayoutField &field,
                                         const std::shared_ptr<GNFont> &font, int faceIndex, const QRectF &rect,
                                         SampleOptions options)
{
    GNDrawMultiLineUser drawer;
    setUpPrintSample(drawer, field, font, faceIndex, options);
    drawer.draw(&painter, rect);
}

namespace {
// A sample as measured: its lines in a face at a size and width, counted
// up to a number. Fields of one sample and settings over the same faces (a
// layout of several such lists, the page count and then the pages) measure
// each face's sample once.
struct MeasuredSample
{
    std::weak_ptr<GNFont> font;
    int faceIndex = 0;
    QString text;
    int size = 0;
    qreal width = 0;
    int maxLines = 0;
    int lines = 0;

    bool sameAs(const MeasuredSample &other) const
    {
        return faceIndex == other.faceIndex && size == other.size && width == other.width
            && maxLines == other.maxLines && !font.owner_before(other.font) && !other.font.owner_before(font)
            && !font.expired() && text == other.text;
    }
};
// Far more than the faces of one print's pages that are drawn in turn.
constexpr qsizetype kMeasuredSamplesKept = 4096;
QHash<size_t, MeasuredSample> &measuredSamples()
{
    static QHash<size_t, MeasuredSample> measured;
    return measured;
}
} // namespace

int GNFieldTextDrawers::sampleLinesAt(const GNPrinterLayoutField &field, const std::shared_ptr<GNFont> &font,
                                      int faceIndex, qreal width, SampleOptions options)
{
    const int own = sampleLineCount(field);
    if (!font || width <= 0)
        return own;
    GNDrawMultiLineUser drawer;
    setUpPrintSample(drawer, field, font, faceIndex, options);
    // Broken as the drawer breaks it in a rectangle of that width, as far as
    // the page can show.
    const int filling = std::max(own, sampleLinesFillingPage(field));
    MeasuredSample sample{font, faceIndex, drawer.contents(), drawer.fontSize(), width, filling, 0};
    const size_t key = qHashMulti(0, static_cast<const void *>(font.get()), faceIndex, sample.text, sample.size,
                                  width, filling);
    QHash<size_t, MeasuredSample> &measured = measuredSamples();
    const auto found = measured.constFind(key);
    if (found != measured.cend() && found->sameAs(sample)) {
        sample.lines = found->lines;
    } else {
        sample.lines = int(std::min<qsizetype>(
            drawer.lines(drawer.contents(), QRectF(0, 0, width, 0), filling).size(), kLargestHeight));
        if (measured.size() >= kMeasuredSamplesKept)
            measured.clear();
        measured.insert(key, sample);
    }
    return std::clamp(sample.lines, own, int(kLargestHeight));
}

int GNFieldTextDrawers::sampleLinesFillingPage(const GNPrinterLayoutField &field)
{
    const double page = field.imageableBounds().height();
    const double height = std::isfinite(page) ? std::clamp(page, 0.0, double(kLargestHeight)) : double(kLargestHeight);
    const double space = std::min(std::abs(double(field.spaceBetweenItems())), double(kLargestHeight));
    // Lines are at least a point apart here: a damaged size or leading
    // that sets them closer takes no more lines for that.
    const double line = std::max(1.0, double(field.textFontSize()) + double(field.multiLineLeading()));
    return int(std::min(std::floor((height + space) / line) + 2, double(kLargestHeight)));
}

void GNFieldTextDrawers::drawPreviewSample(QPainter &painter, const GNPrinterLayoutField &field,
                                           const QString &fontName, const QRectF &rect, SampleOptions options)
{
    GNDrawMultiLineSystem drawer;
    drawer.setContents(field.textText());
    drawer.setFontName(fontName);
    applySampleSettings(drawer, field, options);
    drawer.draw(&painter, rect);
}

int GNFieldTextDrawers::sampleLineCount(const GNPrinterLayoutField &field)
{
    return numberLinesInString(field.textText());
}

int GNFieldTextDrawers::sampleBlockHeight(const GNPrinterLayoutField &field, const FaceFit &fit)
{
    const qint64 lines = std::max(sampleLineCount(field), fit.sampleLines);
    return clampedHeight(lines * (qint64(field.textFontSize()) + field.multiLineLeading() + fit.lineExtra));
}

int GNFieldTextDrawers::clampedHeight(qint64 height)
{
    return int(std::clamp(height, -kLargestHeight, kLargestHeight));
}

GNFieldTextDrawers::FaceFit GNFieldTextDrawers::faceFit(const GNPrinterLayoutField &field,
                                                        const std::shared_ptr<GNFont> &font, int faceIndex,
                                                        bool nameInFace, bool sampleOwnLeading)
{
    FaceFit fit;
    if (!font)
        return fit;
    // The face is measured by the metrics its activation read, so paging a
    // long list does not read every face's font bytes.
    const std::optional<FaceDesignMetrics> face = font->faceDesignMetrics(faceIndex);
    const int nameSize = drawableSize(field.fontNameFontSize());
    int nameLine = 0;
    if (!nameInFace)
        nameLine = GNTextDrawing::lineBoxHeight(GNTextDrawing::namedFont(field.fontNameFont(), nameSize));
    else if (face)
        nameLine = GNTextDrawing::lineBoxHeight(*face, GNTextDrawing::pointSize(nameSize));
    fit.nameExtra = std::max<qint64>(0, nameLine - (qint64(field.fontNameFontSize()) + 3));
    const qreal sampleSize = GNTextDrawing::pointSize(drawableSize(field.textFontSize()));
    int sampleLine = face ? GNTextDrawing::lineBoxHeight(*face, sampleSize) : 0;
    if (sampleOwnLeading && face)
        sampleLine = std::max(sampleLine, GNTextDrawing::lineSpacing(*face, sampleSize));
    fit.lineExtra = int(std::clamp<qint64>(sampleLine - (qint64(field.textFontSize()) + field.multiLineLeading()), 0,
                                           kLargestHeight));
    fit.nameExtra = int(std::min<qint64>(fit.nameExtra, kLargestHeight));
    return fit;
}

GNFieldTextDrawers::StackedRects GNFieldTextDrawers::stackedRects(const GNPrinterLayoutField &field, const QRectF &rect,
                                                                  const FaceFit &fit)
{
    const qreal nameHeight = qreal(field.fontNameFontSize()) + 3 + fit.nameExtra;
    StackedRects rects;
    rects.name = QRectF(rect.x(), rect.y(), rect.width(), nameHeight);
    rects.text = QRectF(rect.x(), rect.y() + nameHeight + field.spaceAfterName(), rect.width(),
                        sampleBlockHeight(field, fit));
    return rects;
}

qint64 GNFieldTextDrawers::stackedHeight(const GNPrinterLayoutField &field, const FaceFit &fit)
{
    return qint64(field.topMargin()) + field.fontNameFontSize() + fit.nameExtra + field.spaceAfterName()
        + field.spaceBetweenItems() + sampleBlockHeight(field, fit) + field.bottomMargin();
}
