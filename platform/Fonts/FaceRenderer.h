#pragma once

#include "platform/Fonts/FaceDesignMetrics.h"

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
#include <QString>
#include <QStringView>
#include <memory>

class FaceCharacterMap;
class QPainter;

// The ink extents of a shaped text's glyphs, in font units (HarfBuzz's
// 26.6: x bearing, y bearing, width, height), looked up once.
struct GlyphInk
{
    struct Extents
    {
        qint32 xBearing = 0;
        qint32 yBearing = 0;
        qint32 width = 0;
        qint32 height = 0;
    };
    bool found = false;
    QList<Extents> extents;
};

// One font face drawn and measured from its own bytes, never through a
// family lookup: two files with one family name each show their own
// outlines. FreeType reads the face, HarfBuzz shapes text into its glyphs,
// and QPainter::drawGlyphRun draws them.
//
// Sizes are pixel sizes in the painter's coordinates, where one unit is one
// point on screen and on paper.
//
// On a PDF paint engine (QPdfWriter, QPrinter) the face is drawn through a
// copy registered with the application font database under a family name
// of its own, because Qt embeds only fonts that the database knows; the
// embedded font keeps the face's PostScript name. Elsewhere the face is
// drawn from its bytes directly.
class FaceRenderer
{
public:
    // A text shaped in the face at one size: the glyphs in visual order,
    // each with its advance and its offset from the pen position, and the
    // UTF-16 index of the first unit of the cluster it belongs to.
    struct ShapedText
    {
        qreal size = 0;
        QList<quint32> glyphs;
        QList<qreal> advances;
        QList<QPointF> offsets;
        QList<qsizetype> clusters;
        // The text shaped (shared with the face's kept shaping), which the
        // clusters index.
        QString text;
        bool rightToLeft = false;
        // Where each glyph's ink lies, in font units: found the first time
        // the ink of any of the glyphs is asked for and kept with the
        // shaping, shared by every copy of it (the face's kept shaping
        // too), so a line drawn again and again is measured once.
        std::shared_ptr<GlyphInk> ink;

        qreal width() const;
        // The advance of every UTF-16 unit of a text of that length: a
        // cluster's advance belongs to its first unit, the others have 0.
        QList<qreal> unitAdvances(qsizetype textLength) const;
    };

    // The face of that index in the bytes (a font file, a collection or a
    // suitcase FreeType reads); null with a reason when FreeType refuses the
    // bytes, the index is outside the file's faces, or the face has no
    // outlines. Faces made from the same bytes and index are shared while
    // any holder keeps one.
    static std::shared_ptr<FaceRenderer> fromData(const QByteArray &data, int faceIndex, QString *error = nullptr);
    static std::shared_ptr<FaceRenderer> fromFile(const QString &path, int faceIndex, QString *error = nullptr);
    // A face of its own, as fromData makes it but shared with no one: no
    // other caller is given it and it is not kept among the faces made
    // last. A thread that draws apart from the others makes its faces so,
    // as a face's answers are kept unlocked in the face.
    static std::shared_ptr<FaceRenderer> fromDataUnshared(const QByteArray &data, int faceIndex,
                                                          QString *error = nullptr);
    // Lets go of the faces made last, which are otherwise kept a while for
    // the next drawer to find: once a printed page is done with them.
    static void releaseRecent();
    // Whether faces keep the texts they shaped (in font units, for every
    // size) to answer the same text again; on unless turned off, as tests
    // and benchmarks do to compare with shaping every time.
    static void setKeepsShapedTexts(bool keep);

    // Open while a document is printed: every face registered for it in
    // the meantime stays registered until the last scope ends, while the
    // faces themselves are let go when nothing holds them (a printed page's
    // faces once it is drawn). A registration for a PDF must outlive the
    // document, or the font database hands its place to the next face and
    // the document would draw that one with the first one's embedded font;
    // a face made again from the same bytes takes the same registration, so
    // each face is also embedded once.
    //
    // Once the last scope ends (the document written or dropped), its
    // registrations are let go kPrintFacesLetGoPerTurn at a time, one batch
    // a turn of the event loop, so the program answers meanwhile; without
    // an application they go at once. A registration let go while another
    // document is printed waits for that one's end, so no document ever
    // loses one it draws with. A later document's faces are registered
    // afresh under family names of their own.
    class PrintScope
    {
    public:
        PrintScope();
        ~PrintScope();
        PrintScope(const PrintScope &) = delete;
        PrintScope &operator=(const PrintScope &) = delete;
    };
    static constexpr qsizetype kPrintFacesLetGoPerTurn = 16;
    // The registrations of printed documents not let go yet.
    static qsizetype printFacesLeft();
    // The private folder a face registered for printing is written to, as a
    // file of its own that the font database maps and that is removed with
    // the registration; empty when no such folder could be made (the faces
    // are then registered from memory).
    static QString printFaceFolder();
    // Whether a path is one of those files: a face of a document being
    // printed, not a font installed or catalogued.
    static bool isPrintFaceFile(const QString &path);
    // Lets the pages of those files that the font database and the PDF
    // writer have mapped and read go from this process's memory: they stay
    // in the files, read again if the writer needs them (when it embeds the
    // faces at the document's end). Only mappings that cannot be written
    // are let go.
    static void releasePrintFacePages();
    // Told by the PDF writer's output of the faces it has embedded, on the
    // thread writing: the writer reads each face's file again as it embeds
    // it, so the pages it read are let go every kPrintFacesEmbeddedPerRelease
    // faces, and a document of thousands of faces never holds them all.
    static void printFacesEmbedded(int faces);
    static constexpr int kPrintFacesEmbeddedPerRelease = 32;

    ~FaceRenderer();
    FaceRenderer(const FaceRenderer &) = delete;
    FaceRenderer &operator=(const FaceRenderer &) = delete;

    QString postScriptName() const;
    QString familyName() const;
    QString styleName() const;
    int faceIndex() const;
    int unitsPerEm() const;
    // The face as a font file of its own (the sfnt taken out of a collection
    // or suitcase); the given bytes when they are that already.
    QByteArray faceData() const;

    // Metrics at a size, in the painter's units. The bounding box is the
    // union of all glyph bounds (y grows downwards, so its top is negative).
    const FaceDesignMetrics &designMetrics() const;
    qreal ascent(qreal size) const;
    qreal descent(qreal size) const;
    qreal lineGap(qreal size) const;
    // A line of text in the face (FaceDesignMetrics::lineAbove and
    // lineBelow): its baseline stands lineAbove (the ascent) below the
    // line's top; the line height is ascent + descent + line gap.
    qreal lineAbove(qreal size) const;
    qreal lineBelow(qreal size) const;
    qreal lineHeight(qreal size) const;
    // How far the face's glyphs may reach below the baseline: the larger of
    // the descent and what the OS/2 table gives as its clipping extent
    // (usWinDescent), which type designers set to hold every glyph's ink.
    qreal reachBelow(qreal size) const;
    QRectF boundingBox(qreal size) const;

    // Shapes with the face's default features (a text shaped before is
    // answered from what the face kept of it). Literal shaping leaves out
    // the optional ones that change which glyphs stand for the characters
    // (ligatures, contextual alternates), so a name set that way is drawn,
    // and read back from a PDF, character for character.
    enum class Shaping { Normal, Literal };
    ShapedText shape(QStringView text, qreal size, Shaping shaping = Shaping::Normal) const;
    qreal advance(QStringView text, qreal size, Shaping shaping = Shaping::Normal) const;
    // The glyph the face maps the code point to, 0 when it has none.
    quint32 glyphForCodePoint(char32_t codePoint) const;
    // The face's character map, read from its bytes the first time it is
    // asked for (FaceCharacterMap::readData) and kept with the face.
    FaceCharacterMap characterMap(QString *error = nullptr) const;

    // The face at a size for drawing on screen, and for a PDF.
    QRawFont rawFont(qreal size) const;
    QRawFont printableRawFont(qreal size) const;

    // Draws `count` glyphs of the shaped text from `first`, the pen starting
    // at `origin` on the baseline (x grows right, y down), in the painter's
    // pen colour. Returns the pen position after them.
    QPointF drawGlyphs(QPainter *painter, QPointF origin, const ShapedText &shaped, qsizetype first,
                       qsizetype count) const;
    // Where the ink of those glyphs lies, the pen starting at (0, 0) on the
    // baseline (y grows down): the union of the outlines' extents as
    // HarfBuzz gives them, marks at their shaped offsets. Empty where none
    // of them has ink (spaces, glyphs without outlines). The extents are
    // found once per shaping (ShapedText::ink).
    QRectF inkBounds(const ShapedText &shaped, qsizetype first, qsizetype count) const;
    // How many glyphs' ink extents all faces have looked up so far (tests
    // read it).
    static quint64 glyphExtentsFound();
    QPointF drawText(QPainter *painter, QPointF origin, QStringView text, qreal size) const;

private:
    static std::shared_ptr<FaceRenderer> makeFromData(const QByteArray &data, int faceIndex, QString *error);
    // The face made afresh, kept nowhere.
    static std::shared_ptr<FaceRenderer> build(const QByteArray &data, int faceIndex, QString *error);
    // Gives the face's bytes, under a family of their own, to the font
    // database, for a PDF to embed them.
    void registerForPrinting() const;

    struct Private;
    explicit FaceRenderer(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};
