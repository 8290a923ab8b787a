/*
 * Lays out text in one face and size as lines that can be measured and drawn. The constructor cuts
 * the text into paragraphs and shapes each once; layout then breaks them using the stored
 * advances, so a new width needs no new shaping. breakParagraph chooses where lines end, and
 * addLine records each line's place and glyph range, which lineInk and drawLine use later. Until
 * layout has run there are no lines, so nothing is drawn and usedHeight is zero. elided works
 * apart from all this, on the text and faces it is given.
 */
#include "platform/Fonts/TextLayout.h"

#include <QPainter>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <atomic>
#include <optional>

namespace {
bool isLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029);
}

// isSpace also holds for the no-break spaces U+00A0 and U+202F, which must stay glued to their
// neighbours and so are taken out again.
bool isBreakingSpace(QChar c)
{
    return c == u' ' || c == u'\t' || (c.isSpace() && c != QChar(0x00A0) && c != QChar(0x202F));
}

// Main thread and printing alike only ever add to it.
std::atomic<quint64> gUnitsShaped{0};
} // namespace

// Relaxed order is enough for a plain running total: no other data is published through it.
quint64 TextLayout::unitsShaped() { return gUnitsShaped.load(std::memory_order_relaxed); }

// For "a\r\nb\n" this makes two paragraphs: start 0 with content 1 and length 3, then start 3 with
// content 1 and length 2. A line end at the very end opens no third paragraph; mEndsWithLineEnd
// remembers it for the height methods. Empty text gives no paragraph at all.
TextLayout::TextLayout(QString text, std::shared_ptr<FaceRenderer> face, qreal size, FaceRenderer::Shaping shaping)
    : mText(std::move(text)), mFace(std::move(face)), mSize(size)
{
    qsizetype i = 0;
    const qsizetype n = mText.size();
    while (i < n) {
        Paragraph p;
        p.start = i;
        while (i < n && !isLineEnd(mText.at(i)))
            ++i;
        p.contentLength = i - p.start;
        if (i < n) {
            // A carriage return followed by a line feed is one line end; counted singly they would
            // leave an empty paragraph between them.
            if (mText.at(i) == u'\r' && i + 1 < n && mText.at(i + 1) == u'\n')
                ++i;
            ++i;
        }
        p.length = i - p.start;
        if (mFace) {
            gUnitsShaped.fetch_add(quint64(p.contentLength), std::memory_order_relaxed);
            p.shaped = mFace->shape(QStringView(mText).mid(p.start, p.contentLength), mSize, shaping);
            p.unitAdvances = p.shaped.unitAdvances(p.contentLength);
            // Remembered so that addLine can find a line's glyphs by binary search instead of
            // scanning the whole paragraph for each line.
            p.clustersAscending = std::is_sorted(p.shaped.clusters.cbegin(), p.shaped.clusters.cend());
        } else {
            // Without a face every unit gets zero width, so layout can still index the advances
            // for each unit of the content.
            p.unitAdvances = QList<qreal>(p.contentLength, 0.0);
        }
        mParagraphs.append(std::move(p));
    }
    mEndsWithLineEnd = n > 0 && isLineEnd(mText.at(n - 1));
}

// Keeps only the first line of the text and, if that is too wide, searches for the largest number
// of characters that fits beside an ellipsis. Modes that do not truncate return the text
// untouched. ellipsisAt receives the index of the ellipsis in the result, or -1 when none was put
// in.
QString TextLayout::elided(const QString &text, const FaceRenderer &face, qreal size, qreal width, int lineBreakMode,
                           FaceRenderer::Shaping shaping, const FaceRenderer *ellipsisFace, qsizetype *ellipsisAt)
{
    if (ellipsisAt)
        *ellipsisAt = -1;
    if (lineBreakMode != TruncateHead && lineBreakMode != TruncateTail && lineBreakMode != TruncateMiddle)
        return text;
    qsizetype end = 0;
    while (end < text.size() && !isLineEnd(text.at(end)))
        ++end;
    const QString line = text.left(end);
    // The small allowance keeps a line that fits exactly from being cut because of rounding in the
    // sums.
    if (face.advance(line, size, shaping) <= width + 1e-6)
        return line;

    // Whole characters (grapheme clusters) are taken away, never half of one.
    QList<qsizetype> bounds{0};
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, line);
    for (qsizetype b = graphemes.toNextBoundary(); b > 0; b = graphemes.toNextBoundary())
        bounds.append(b);
    // bounds starts with 0, so bounds[k] is where the first k characters end, and there is one
    // entry more than there are characters.
    const qsizetype clusters = bounds.size() - 1;
    const QString ellipsis(QChar(0x2026));
    const qreal ellipsisWidth = ellipsisFace ? ellipsisFace->advance(ellipsis, size) : 0;
    qsizetype headLength = 0;
    // The line keeping `kept` clusters around the ellipsis.
    auto candidate = [&](qsizetype kept) {
        qsizetype before = 0;
        if (lineBreakMode == TruncateTail)
            before = kept;
        else if (lineBreakMode == TruncateMiddle)
            before = (kept + 1) / 2;
        // With 5 kept in the middle mode, before is 3 and after is 2; in the head mode before
        // stays 0 and all 5 follow the ellipsis.
        const qsizetype after = kept - before;
        QString head = line.left(bounds[before]);
        while (!head.isEmpty() && isBreakingSpace(head.back()))
            head.chop(1);
        QString tail = line.mid(bounds[clusters - after]);
        while (!tail.isEmpty() && isBreakingSpace(tail.front()))
            tail.remove(0, 1);
        // Left behind for widthOf and for ellipsisAt, so both are right only for the candidate
        // built last.
        headLength = head.size();
        return head + ellipsis + tail;
    };
    // The candidate's width, its ellipsis measured in the face drawing it.
    auto widthOf = [&](const QString &shown) {
        if (!ellipsisFace)
            return face.advance(shown, size, shaping);
        // Skips the one unit of the ellipsis at headLength and measures head and tail apart, since
        // the ellipsis is drawn in another face.
        return face.advance(QStringView(shown).left(headLength), size, shaping)
            + face.advance(QStringView(shown).mid(headLength + 1), size, shaping) + ellipsisWidth;
    };
    // The most clusters that still fit; at least the ellipsis alone.
    qsizetype low = 0;
    // The whole line is already known not to fit, so at least one character must go.
    qsizetype high = clusters - 1;
    while (low < high) {
        // Rounds up so that the search always ends: with low 3 and high 4, rounding down would try
        // 3 again and again.
        const qsizetype mid = (low + high + 1) / 2;
        if (widthOf(candidate(mid)) <= width + 1e-6)
            low = mid;
        else
            high = mid - 1;
    }
    // Built again because the last candidate tried may have been one that was too wide, and
    // headLength would still belong to it.
    QString shown = candidate(low);
    if (ellipsisAt)
        *ellipsisAt = headLength;
    return shown;
}

qreal TextLayout::lineHeight() const { return mFace ? mFace->lineHeight(mSize) : 0; }

qreal TextLayout::usedHeight() const
{
    if (mLines.isEmpty())
        return 0;
    return mLines.last().top + mLines.last().height + (mEndsWithLineEnd ? lineHeight() : 0);
}

// Needs no layout: it counts one line for each paragraph, as if none were wrapped. "a\nb\n" gives
// 2 + 1 = 3 lines.
qreal TextLayout::naturalHeight() const
{
    return lineHeight() * (mParagraphs.size() + (mEndsWithLineEnd ? 1 : 0));
}

qreal TextLayout::widthOf(const Paragraph &p, qsizetype from, qsizetype to, bool trimTrailingSpace) const
{
    // from and to count from the paragraph's start. The line end has no advances, so a range
    // reaching into it is cut back to the content.
    to = std::min(to, p.contentLength);
    if (trimTrailingSpace) {
        while (to > from && isBreakingSpace(mText.at(p.start + to - 1)))
            --to;
    }
    qreal width = 0;
    for (qsizetype i = from; i < to; ++i)
        width += p.unitAdvances[i];
    return width;
}

// Starts over on each call. Paragraphs must be added in order, because addLine places each line
// below the one before it.
void TextLayout::layout(qreal containerWidth, qreal lineInset, int lineBreakMode, int alignment)
{
    mLines.clear();
    mInset = lineInset;
    // An inset wider than the container leaves zero, not a negative width; wrapping then still
    // puts at least one character on each line.
    const qreal available = std::max<qreal>(0, containerWidth - 2 * lineInset);
    for (int i = 0; i < mParagraphs.size(); ++i)
        breakParagraph(i, available, lineBreakMode, alignment);
}

void TextLayout::breakParagraph(int index, qreal available, int lineBreakMode, int alignment)
{
    const Paragraph &p = mParagraphs[index];
    const qsizetype n = p.contentLength;
    if (lineBreakMode != WordWrap && lineBreakMode != CharWrap) {
        addLine(index, 0, n, true, available, alignment);
        return;
    }
    // A paragraph that fits whole is one line, as the search below finds:
    // with no advance below zero no part of it is wider than all of it, and
    // its end is the last place a line may end. Most paragraphs of a page
    // (labels, names, single characters) are such lines.
    if (n > 0 && widthOf(p, 0, n, true) <= available + 1e-6
        && std::none_of(p.unitAdvances.cbegin(), p.unitAdvances.cend(), [](qreal a) { return a < 0; })) {
        addLine(index, 0, n, true, available, alignment);
        return;
    }
    const QString content = mText.mid(p.start, n);
    // Where a line may end: after a word (and the spaces that follow it), or
    // between any two characters. The places between characters are found
    // only when they are needed; one UTF-16 unit ends where it ends.
    auto boundaries = [&content](QTextBoundaryFinder::BoundaryType type) {
        if (content.size() == 1)
            return QList<qsizetype>{1};
        QList<qsizetype> found;
        QTextBoundaryFinder finder(type, content);
        for (qsizetype b = finder.toNextBoundary(); b > 0; b = finder.toNextBoundary())
            found.append(b);
        return found;
    };
    // Kept after the first search, since several lines of the paragraph may need it. The list is
    // not changed afterwards, so the references handed out stay valid.
    std::optional<QList<qsizetype>> characterBreaksFound;
    auto characterBreaks = [&]() -> const QList<qsizetype> & {
        if (!characterBreaksFound)
            characterBreaksFound = boundaries(QTextBoundaryFinder::Grapheme);
        return *characterBreaksFound;
    };
    const QList<qsizetype> wordBreaks =
        lineBreakMode == CharWrap ? QList<qsizetype>() : boundaries(QTextBoundaryFinder::Line);
    const QList<qsizetype> &breaks = lineBreakMode == CharWrap ? characterBreaks() : wordBreaks;

    qsizetype lineStart = 0;
    // The breaks before a line's start are never looked at again, so a long
    // paragraph is broken in time that grows with its length, not its square.
    qsizetype firstBreak = 0;
    while (lineStart < n) {
        qsizetype end = -1;
        while (firstBreak < breaks.size() && breaks[firstBreak] <= lineStart)
            ++firstBreak;
        // Takes the last break that fits and stops at the first that does not. For "aaa bb cc"
        // with 10 per unit and 65 available, the breaks 4, 7 and 9 measure 30, 60 and 90 without
        // trailing spaces, so the line ends at 7.
        for (qsizetype i = firstBreak; i < breaks.size(); ++i) {
            const qsizetype b = breaks[i];
            if (widthOf(p, lineStart, b, true) <= available + 1e-6)
                end = b;
            else
                break;
        }
        if (end < 0) {
            // Not even one word fits: the word is broken between characters,
            // keeping at least one on the line.
            for (qsizetype b : characterBreaks()) {
                if (b <= lineStart)
                    continue;
                // The first boundary past the line's start is taken however wide it is; otherwise
                // a narrow container would never let the loop advance.
                if (end < 0 || widthOf(p, lineStart, b, true) <= available + 1e-6)
                    end = b;
                else
                    break;
            }
            // With no boundary left after the line's start, the rest of the paragraph goes on this
            // line, which also ends the loop.
            if (end < 0)
                end = n;
        }
        // Spaces after the break stay on this line.
        while (end < n && isBreakingSpace(content.at(end)))
            ++end;
        addLine(index, lineStart, end, end >= n, available, alignment);
        lineStart = end;
    }
    // The loop above adds nothing for an empty paragraph, yet it must still take up the height of
    // one line.
    if (n == 0)
        addLine(index, 0, 0, true, available, alignment);
}

void TextLayout::addLine(int paragraph, qsizetype from, qsizetype to, bool lastOfParagraph, qreal available,
                         int alignment)
{
    const Paragraph &p = mParagraphs[paragraph];
    Line line;
    line.paragraph = paragraph;
    line.start = p.start + from;
    // The last line also owns the paragraph's line end: for "ab\r\n" to is 2 but the length is 4,
    // so the lines together cover the whole text.
    line.length = (lastOfParagraph ? p.length : to) - from;
    line.height = lineHeight();
    line.top = mLines.isEmpty() ? 0 : mLines.last().top + mLines.last().height;
    line.baseline = line.top + (mFace ? mFace->lineAbove(mSize) : 0);
    // Alignment goes by the width without trailing spaces. For "ab " with 10 per unit, width is 20
    // and fullWidth is 30.
    line.width = widthOf(p, from, to, true);
    line.fullWidth = widthOf(p, from, to, false);

    // The glyphs of clusters inside the line (contiguous in visual order).
    qsizetype first = -1;
    qsizetype last = -1;
    const QList<qsizetype> &clusters = p.shaped.clusters;
    if (p.clustersAscending && clusters.size() == p.shaped.glyphs.size()) {
        // In order: the glyphs from the first cluster at `from` or after to
        // the last before `to`.
        const auto begin = std::lower_bound(clusters.cbegin(), clusters.cend(), from);
        const auto end = std::lower_bound(begin, clusters.cend(), to);
        if (begin != end) {
            first = begin - clusters.cbegin();
            last = (end - clusters.cbegin()) - 1;
        }
    } else {
        // Right-to-left text can have falling clusters, which a binary search cannot handle. With
        // clusters 4 3 2 1 0 and a line from 0 to 3, the scan finds glyphs 2 to 4.
        for (qsizetype g = 0; g < p.shaped.glyphs.size(); ++g) {
            const qsizetype c = clusters[g];
            if (c >= from && c < to) {
                if (first < 0)
                    first = g;
                last = g;
            }
        }
    }
    line.firstGlyph = first < 0 ? 0 : first;
    line.glyphCount = first < 0 ? 0 : last - first + 1;

    int effective = alignment;
    if (effective == AlignNatural)
        effective = p.shaped.rightToLeft ? AlignRight : AlignLeft;
    const qreal spare = available - line.width;
    line.x = mInset;
    // A line wider than the space stays at the inset, whatever its alignment, so its left edge is
    // not pushed out.
    if (spare > 0) {
        if (effective == AlignRight)
            line.x += spare;
        else if (effective == AlignCenter)
            line.x += spare / 2;
        else if (effective == AlignJustified && !lastOfParagraph) {
            // Only plain spaces between visible characters share the spare width: 12 left over and
            // 3 spaces give 4 each. The last line of a paragraph is not stretched.
            qsizetype spaces = 0;
            qsizetype visibleEnd = to;
            while (visibleEnd > from && isBreakingSpace(mText.at(p.start + visibleEnd - 1)))
                --visibleEnd;
            for (qsizetype i = from; i < visibleEnd; ++i)
                spaces += mText.at(p.start + i) == u' ' ? 1 : 0;
            if (spaces > 0)
                line.spaceExtra = spare / spaces;
        }
    }
    mLines.append(line);
}

QRectF TextLayout::lineInk(qsizetype index) const
{
    if (!mFace || index < 0 || index >= mLines.size())
        return {};
    const Line &line = mLines[index];
    const QRectF ink = mFace->inkBounds(mParagraphs[line.paragraph].shaped, line.firstGlyph, line.glyphCount);
    // Moves the ink from the glyphs' baseline origin to the line's place in the layout; an empty
    // result is returned as it is.
    return ink.isNull() ? ink : ink.translated(line.x, line.baseline);
}

void TextLayout::drawLine(QPainter *painter, qsizetype index, QPointF origin, const QColor &foreground,
                          const std::optional<QColor> &background) const
{
    if (!painter || !mFace || index < 0 || index >= mLines.size())
        return;
    const Line &line = mLines[index];
    const Paragraph &p = mParagraphs[line.paragraph];
    // Works on a copy, so the extra space of a justified line is not added to the stored advances
    // again at each drawing.
    FaceRenderer::ShapedText shaped = p.shaped;
    if (line.spaceExtra > 0) {
        for (qsizetype g = line.firstGlyph; g < line.firstGlyph + line.glyphCount; ++g) {
            const qsizetype c = shaped.clusters[g];
            if (c >= 0 && c < p.contentLength && mText.at(p.start + c) == u' ')
                shaped.advances[g] += line.spaceExtra;
        }
    }
    // Painted before the glyphs so they lie on top. The width is summed from the widened advances,
    // so the fill covers a justified line's stretched spaces too.
    if (background && background->alpha() > 0 && line.glyphCount > 0) {
        qreal width = 0;
        for (qsizetype g = line.firstGlyph; g < line.firstGlyph + line.glyphCount; ++g)
            width += shaped.advances[g];
        painter->fillRect(QRectF(origin.x() + line.x, origin.y() + line.top, width, line.height), *background);
    }
    painter->setPen(foreground);
    mFace->drawGlyphs(painter, QPointF(origin.x() + line.x, origin.y() + line.baseline), shaped, line.firstGlyph,
                      line.glyphCount);
}
