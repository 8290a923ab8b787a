#pragma once

#include <QRectF>
#include <QString>
#include <memory>

class GNDrawFontNameSystem;
class GNFont;
class GNFontNameDrawer;
class GNSingleLineDrawer;
class GNPrinterLayoutField;
class QPainter;

// How much taller than a field's settings say one face needs its name line
// and each line of its sample to be (GNFieldTextDrawers::faceFit).
struct GNFaceFit
{
    int nameExtra = 0;
    int lineExtra = 0;
    // The lines the sample breaks into at the width it is printed at, where
    // measured (GNFieldTextDrawers::sampleLinesAt); 0 counts the text's own
    // lines.
    int sampleLines = 0;
};

// The drawers every field kind that prints names or sample texts sets up
// the same way from the field's font-name and sample-text settings: the name
// line of a face, its placeholder in the editor, and the sample text block.
// Kinds add their own placement on the drawer before drawing it.
class GNFieldTextDrawers
{
public:
    // The name line of face faceIndex of font: in the face itself when the
    // field draws names in the actual face (its PostScript name when
    // usePostscriptName, else the family name; in Helvetica when the face
    // has no glyphs for the line, while the sample stays in the face
    // itself), else the face's PostScript
    // name in the field's font-name font, still followed by the face's own
    // style and kind when the field shows them. Not drawn yet.
    static std::unique_ptr<GNFontNameDrawer> printName(const GNPrinterLayoutField &field,
                                                       const std::shared_ptr<GNFont> &font, int faceIndex,
                                                       bool usePostscriptName);
    // The same with the choice of drawing in the face itself given.
    static std::unique_ptr<GNFontNameDrawer> printName(const GNPrinterLayoutField &field,
                                                       const std::shared_ptr<GNFont> &font, int faceIndex,
                                                       bool usePostscriptName, bool inActualFace);
    // The editor's placeholder name line "Font name", in actualFaceFont when
    // the field draws names in the actual face, else in its font-name font.
    static std::unique_ptr<GNDrawFontNameSystem> previewName(const GNPrinterLayoutField &field,
                                                             const QString &actualFaceFont);
    // A single line of text, not drawn yet: in face faceIndex of font when
    // inFace (the text mapped for a symbol font when mapSymbols), else in
    // the font of the name fontName.
    static std::unique_ptr<GNSingleLineDrawer> singleLine(const QString &text, bool inFace,
                                                          const std::shared_ptr<GNFont> &font, int faceIndex,
                                                          const QString &fontName, bool mapSymbols);
    // The layout preference the editor shows names and samples in.
    static QString defaultPreviewFont();

    struct SampleOptions
    {
        // Map the text of a symbol font to the characters its glyphs show
        // (when the catalog preference asks for it).
        bool mapSymbols = true;
        // Lines one text size plus leading apart; otherwise the drawer takes
        // the font's own line spacing.
        bool setLeading = true;
        // 0 top, 1 centre, 2 bottom of the rectangle.
        int verticalJustification = 0;
        // Whether the rectangle cuts the lines (a field's box) or only the
        // painter's clip does (a list item's sample, cut by its column).
        bool clipToRect = true;
    };
    // The field's sample text in face faceIndex of font, at the field's text
    // size: a rectangle too short for all of it shows the lines whose tops
    // are in it, the last of them cut by its foot.
    static void drawPrintSample(QPainter &painter, const GNPrinterLayoutField &field,
                                const std::shared_ptr<GNFont> &font, int faceIndex, const QRectF &rect,
                                SampleOptions options);
    // The largest size, at most the name drawer's size, at which the ink of
    // its name line, as the drawer shapes it in the face it draws it in, is
    // no taller than a box that tall: a name is set smaller only where its
    // glyphs themselves cannot stand in the box, not for the room its face's
    // ascent or tallest glyphs would need. The drawer keeps its size.
    static int fittedNameSize(GNFontNameDrawer &name, qreal height);
    // How far below the foot of a box that tall the ink of the drawer's name
    // line ends, placed as the drawer places it (its baseline one ascent
    // below the top, lower where its ink rises higher); 0 where it ends
    // inside. A name drawn that much higher keeps its descenders whole.
    static qreal nameInkBelow(GNFontNameDrawer &name, qreal height);
    // No name in a fixed box is set smaller than this to make it fit.
    static constexpr int kSmallestFittedSize = 4;
    // How many lines the field's sample text in face faceIndex of font
    // breaks into at that width, as drawPrintSample draws it there: at least
    // the text's own lines, and no more than sampleLinesFillingPage: only
    // as much of the text is broken as those lines take.
    static int sampleLinesAt(const GNPrinterLayoutField &field, const std::shared_ptr<GNFont> &font, int faceIndex,
                             qreal width, SampleOptions options);
    // The field's sample text, never mapped, in the font of that name.
    static void drawPreviewSample(QPainter &painter, const GNPrinterLayoutField &field, const QString &fontName,
                                  const QRectF &rect, SampleOptions options);
    // A text mapped for a symbol font when the preference asks for it; the
    // text itself for any other font.
    static QString mappedForFont(const QString &text, const std::shared_ptr<GNFont> &font);

    // How much taller than the field's settings say a face needs its name
    // line and each line of its sample to be, so that no glyph is cut: the
    // face's own ascent and descent at the printed sizes
    // (GNTextDrawing::lineBoxHeight) over the font-name size + 3 and the
    // text size + leading. The name is measured in the face when it is drawn
    // in it, else in the font-name font; sampleOwnLeading for samples whose
    // lines stand the face's own line height apart.
    using FaceFit = GNFaceFit;
    static FaceFit faceFit(const GNPrinterLayoutField &field, const std::shared_ptr<GNFont> &font, int faceIndex,
                           bool nameInFace, bool sampleOwnLeading = false);

    // A name line with the sample block under it, as the list items and
    // the name-with-alphabet field lay them out in a rectangle: the name
    // font-name size + 3 tall at the top, the sample the space after the name
    // below it.
    struct StackedRects
    {
        QRectF name;
        QRectF text;
    };
    static StackedRects stackedRects(const GNPrinterLayoutField &field, const QRectF &rect, const FaceFit &fit = {});
    // What those take with the field's margins and space between items:
    // margins + font-name size + space after name + space between items +
    // sample block.
    static qint64 stackedHeight(const GNPrinterLayoutField &field, const FaceFit &fit = {});

    // The lines of the field's sample text.
    static int sampleLineCount(const GNPrinterLayoutField &field);
    // As many sample lines as make a sample block taller than the field's
    // page (its imageable height, and the space between items): an item
    // that tall is cut at its column's foot however many more lines it has,
    // so more of them change neither the pages nor what they show.
    static int sampleLinesFillingPage(const GNPrinterLayoutField &field);
    // The lines (the sample's measured lines where the fit has them) times
    // (text size + leading, and the face's extra): the height of the sample
    // block.
    static int sampleBlockHeight(const GNPrinterLayoutField &field, const FaceFit &fit = {});
    // A point size from a layout as a drawer takes it: sizes past what any
    // page can show are drawn at the largest that can; 0 and below keep
    // meaning the drawers' default size.
    static constexpr int kLargestFontSize = 1000;
    // The line-break mode of the name lines of the lists: a name too wide
    // for its column ends in an ellipsis.
    static constexpr int kTruncateTail = 4;
    static int drawableSize(int size) { return size > kLargestFontSize ? kLargestFontSize : size; }
    // A height summed from a layout's numbers, kept within what a page can
    // hold so that damaged values neither overflow nor lay out endlessly.
    static int clampedHeight(qint64 height);
};
