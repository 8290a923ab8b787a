#pragma once

#include "platform/Fonts/FaceRenderer.h"

#include <QColor>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class QPainter;

// Lays a plain text out in one face at one size, as the text system lays out
// a text container of a given width and unlimited height: paragraphs end at
// a line feed, a carriage return (alone or before a line feed), U+2028 or
// U+2029; each paragraph is shaped once and broken into lines; lines stack
// one line height apart from the container's top.
class TextLayout
{
public:
    // The text system's alignment values and line-break modes.
    enum Alignment { AlignLeft = 0, AlignRight = 1, AlignCenter = 2, AlignJustified = 3, AlignNatural = 4 };
    enum LineBreakMode {
        WordWrap = 0,
        CharWrap = 1,
        Clip = 2,
        TruncateHead = 3,
        TruncateTail = 4,
        TruncateMiddle = 5
    };

    struct Line
    {
        qsizetype start = 0;  // UTF-16 range in the text; the paragraph's
        qsizetype length = 0; // end of line, if any, belongs to its last line
        qreal top = 0;
        qreal height = 0;
        qreal baseline = 0;
        qreal x = 0;          // where the first glyph starts (alignment applied)
        qreal width = 0;      // advance without trailing white space
        qreal fullWidth = 0;  // advance with it
        qreal spaceExtra = 0; // added to every space when justified
        int paragraph = 0;
        qsizetype firstGlyph = 0; // in the paragraph's shaped text
        qsizetype glyphCount = 0;
    };

    TextLayout(QString text, std::shared_ptr<FaceRenderer> face, qreal size,
               FaceRenderer::Shaping shaping = FaceRenderer::Shaping::Normal);

    // The first paragraph of the text as one line no wider than width: the
    // paragraph itself when it fits; otherwise, for the truncating modes,
    // with characters taken away at the head, the middle or the tail and an
    // ellipsis ("…") standing for them. Other modes answer the text as it is.
    // With ellipsisFace, the ellipsis is measured in that face (one that
    // has the "…" the text's face lacks, which draws it there); ellipsisAt
    // then tells where it stands in the answer, -1 where nothing was taken.
    static QString elided(const QString &text, const FaceRenderer &face, qreal size, qreal width, int lineBreakMode,
                          FaceRenderer::Shaping shaping = FaceRenderer::Shaping::Normal,
                          const FaceRenderer *ellipsisFace = nullptr, qsizetype *ellipsisAt = nullptr);

    // Lays the text out in a container `containerWidth` wide whose lines
    // keep `lineInset` free at both ends. Word and character wrapping break
    // lines at the width left; the other modes keep each paragraph on one
    // line (a line wider than the container starts at its left end).
    void layout(qreal containerWidth, qreal lineInset, int lineBreakMode, int alignment);

    // How many UTF-16 units all layouts have shaped so far: what laying
    // text out has cost, for whoever bounds that work.
    static quint64 unitsShaped();

    const QString &text() const { return mText; }
    const QList<Line> &lines() const { return mLines; }
    qreal lineHeight() const;
    // The height the lines use, with the empty line that follows a text
    // ending in an end of line.
    qreal usedHeight() const;
    // The height of the text with each paragraph on one line.
    qreal naturalHeight() const;

    // Draws one line with the container's top-left corner at `origin`: the
    // background (when given) behind the line's glyphs, then the glyphs.
    void drawLine(QPainter *painter, qsizetype line, QPointF origin, const QColor &foreground,
                  const std::optional<QColor> &background) const;
    // Where the ink of a line's glyphs lies, from the container's top-left
    // corner (FaceRenderer::inkBounds); empty for a line without ink.
    QRectF lineInk(qsizetype line) const;

private:
    struct Paragraph
    {
        qsizetype start = 0;
        qsizetype contentLength = 0; // without its end of line
        qsizetype length = 0;        // with it
        FaceRenderer::ShapedText shaped;
        QList<qreal> unitAdvances;
        // Whether the glyphs' clusters only ever grow (text set left to
        // right), so a line's glyphs are found by halving.
        bool clustersAscending = false;
    };

    void breakParagraph(int index, qreal available, int lineBreakMode, int alignment);
    void addLine(int paragraph, qsizetype from, qsizetype to, bool lastOfParagraph, qreal available, int alignment);
    qreal widthOf(const Paragraph &p, qsizetype from, qsizetype to, bool trimTrailingSpace) const;

    QString mText;
    std::shared_ptr<FaceRenderer> mFace;
    qreal mSize = 0;
    qreal mInset = 0;
    QList<Paragraph> mParagraphs;
    QList<Line> mLines;
    bool mEndsWithLineEnd = false;
};
