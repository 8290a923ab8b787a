#pragma once

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <QVariantMap>
#include <optional>

// How much of a layout document either program reads and lays out. A layout
// may come from anyone, so everything a file can make large is bounded
// here, in one place, far above any real layout:
//
//   the file            a regular file of at most kMaxFileBytes: room for
//                       kMaxEmbeddedPictureBytes of pictures as a save
//                       writes them (two hexadecimal digits a byte and a
//                       space after every four, 2.25 bytes a byte) and
//                       kMaxOtherBytes for all the rest. A save that would
//                       write more is refused, so every layout saved opens
//                       again in both programs.
//   the document        at most kMaxLayers layers, kMaxFields fields and
//                       kMaxGuides guides (all layers together)
//   a field             sides of at most kMaxFieldSide points, texts of
//                       at most kMaxTextLength characters
//
// A document past a document limit is refused whole with a message naming
// what is too large; a field past a field limit is left out alone (and
// counted as skipped) with a message naming the field and the value.
//
// Columns and sizes are kept as they were read, so a save loses nothing,
// and bounded where they are drawn, whatever a field was given (by a file,
// the pane or a script): at most kMaxColumns columns, none narrower and
// no row of items lower than kSmallestDrawableSize, and no more than
// kMaxItemsPerPage items on one page, so every loop over columns, rows and
// items ends after what fits the field. (The font sizes of the kinds have
// their own bounds where they are drawn.)
class GNLayoutLimits
{
public:
    static constexpr qint64 kMaxEmbeddedPictureBytes = qint64(96) * 1024 * 1024;
    static constexpr qint64 kMaxOtherBytes = qint64(64) * 1024 * 1024;
    static constexpr qint64 kMaxFileBytes = kMaxOtherBytes + kMaxEmbeddedPictureBytes * 9 / 4;
    static constexpr int kMaxLayers = 1000;
    static constexpr int kMaxFields = 10000;
    static constexpr int kMaxGuides = 10000;
    static constexpr int kMaxColumns = 1000;
    static constexpr double kMaxFieldSide = 14400.0;
    // How far from the page's origin a field's origin may lie.
    static constexpr double kMaxFieldPosition = 2 * kMaxFieldSide;
    static constexpr int kMaxTextLength = 100000;
    static constexpr double kSmallestDrawableSize = 2.0;
    static constexpr int kMaxItemsPerPage = 10000;
    // What one paint of the editor's page, and one printed page, may cost,
    // in units of work (WorkMeter: pixels decoded and drawn, glyphs shaped
    // and drawn, operations of PDF pictures), far above any honest page.
    // Fields still to come once a paint's work is spent are drawn as framed
    // placeholders with their kind's name, and drawn in a later paint; a
    // printed page past its work stops the print with an error (its raster
    // pictures are weighed from their headers first, and those that would
    // take it past are left out undecoded). Counted in
    // work, not time, the answer is the same on an idle and a busy machine.
    static constexpr qint64 kPaintWork = qint64(64) * 1000 * 1000;
    // What one step of a field's drawing in the editor (a line, an item, a
    // cell: PaintSteps) may do at most, whatever the paint's work: a run of
    // glyphs past it (a line of 100,000 marks at 1,000 pt) is drawn no
    // further, so even a drawing that cannot be split holds no paint up for
    // long. No honest step comes near it.
    static constexpr qint64 kStepWork = kPaintWork;
    static constexpr qint64 kPageWork = qint64(1000) * 1000 * 1000;
    // The budgets in force on this thread: the ones above, unless a
    // ScopedWorkBudgets (tests and benchmarks) holds others.
    static qint64 paintWork();
    static qint64 pageWork();
    class ScopedWorkBudgets
    {
    public:
        ScopedWorkBudgets(qint64 paint, qint64 page);
        ~ScopedWorkBudgets();
        ScopedWorkBudgets(const ScopedWorkBudgets &) = delete;
        ScopedWorkBudgets &operator=(const ScopedWorkBudgets &) = delete;

    private:
        qint64 mPaint;
        qint64 mPage;
    };

    // What a print stopped on a page past its work says: the page and the
    // kind, as the tool palette names it, of the field it stopped at.
    static QString tooCostlyToPrintText(int page, const QString &kindName);

    // The work left to draw one paint or one page on this thread.
    class DrawBudget
    {
    public:
        explicit DrawBudget(qint64 units);
        bool spent() const;

    private:
        qint64 mStart;
        qint64 mUnits;
    };

    // The bytes of the layout file at path, or nothing with the reason in
    // *error (not a regular file, larger than the limit, not readable).
    static std::optional<QByteArray> readLayoutFile(const QString &path, QString *error);
    // The same for the layout file named as path's last name in the folder
    // open at folder (the layout's own, opened once): read beneath that
    // descriptor, never through a link, whatever path names meanwhile.
    static std::optional<QByteArray> readLayoutFile(int folder, const QString &path, QString *error);

    // What makes a document's top-level dictionary unreadable (a list of
    // layers that is no list; too many layers, fields or guides), or an
    // empty text when it is within the limits. Only counts: nothing is made.
    static QString documentProblem(const QVariantMap &document);
    // The part of documentProblem() that is about the document's shape (a
    // list of layers that is no list): a damaged layout, not a large one.
    static QString documentShapeProblem(const QVariantMap &document);
    // documentProblem() as the sentence the user reads: "The layout is
    // damaged: …." for a document of the wrong shape, "The layout is too
    // large: …." for one past the limits; empty when there is none.
    static QString documentProblemSentence(const QVariantMap &document);

    // What makes a field's property list unreadable (a side out of bounds,
    // a text too long), or an empty text.
    static QString fieldProblem(const QVariantMap &field);

    // The first problem of any field of the document's layers, or an empty
    // text: what the user is told of skipped fields.
    static QString firstFieldProblem(const QVariantMap &document);
    // The same for one layer's fields.
    static QString firstFieldProblemOfLayer(const QVariant &layer);

    // How many entries a layer's "LayoutFieldsList" holds: 0 when the layer
    // is no dictionary or the entry no list.
    static int storedFieldCount(const QVariant &layer);

    // Values held to what a reader takes back, wherever they come in (an
    // pane, a gesture, a script, a paste): the origin within
    // kMaxFieldPosition and the sides within kMaxFieldSide either way (what
    // is not a number counts as 0), a text cut at kMaxTextLength.
    static QRectF boundedFieldBounds(const QRectF &bounds);
    static double boundedFieldPosition(double value);
    static double boundedFieldSide(double value);
    static QString boundedText(const QString &text);

    // The columns a field of the given inner width lays out of the ones it
    // asks for: none for fewer than one, else at most what fits at the
    // smallest drawable width and at most kMaxColumns.
    static int drawableColumns(int requested, double innerWidth);

    // Items one column of the given inner height holds with items step
    // apart, bounded by the smallest drawable row and by kMaxItemsPerPage
    // over all columns.
    static int drawableItemsPerColumn(double innerHeight, int step, int columns);
};
