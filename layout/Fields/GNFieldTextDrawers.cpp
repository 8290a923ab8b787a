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

#include <algorithm>

namespace {
// Far beyond any paper, yet summing a few of them stays within an int.
constexpr qint64 kLargestHeight = 1 << 24;

template<class Drawer>
void applySampleSettings(Drawer &drawer, const GNPrinterLayoutField &field,
                         const GNFieldTextDrawers::SampleOptions &options)
{
    drawer.setFontSize(GNFieldTextDrawers::drawableSize(field.textFontSize()));
    drawer.setForegroundColor(field.textColor());
    drawer.setTextJustification(field.textJustification());
    if (options.verticalJustification != 0)
        drawer.setVerticalJustification(options.verticalJustification);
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

void GNFieldTextDrawers::drawPrintSample(QPainter &painter, const GNPrinterLayoutField &field,
                                         const std::shared_ptr<GNFont> &font, int faceIndex, const QRectF &rect,
                                         SampleOptions options)
{
    GNDrawMultiLineUser drawer;
    drawer.setContents(options.mapSymbols ? mappedForFont(field.textText(), font) : field.textText());
    drawer.setGNFont(font, true, faceIndex);
    applySampleSettings(drawer, field, options);
    drawer.draw(&painter, rect);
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
    return clampedHeight(qint64(sampleLineCount(field))
                         * (qint64(field.textFontSize()) + field.multiLineLeading() + fit.lineExtra));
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
