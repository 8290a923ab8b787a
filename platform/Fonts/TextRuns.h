#pragma once

#include <QList>
#include <QStringView>
#include <utility>

// A paragraph split into the runs a shaper takes one at a time: each run is
// of one script and one direction, so a line that mixes scripts ("Hindi:"
// and a Devanagari word, Latin and Thai, Hebrew and digits) shapes every run
// as the same text alone would be shaped. Directions come from the Unicode
// bidirectional algorithm (ICU's), the paragraph's own direction from its
// first strong character. Characters of no script of their own (spaces,
// punctuation, digits: the Common script) join the run before them, or the
// run after them at the start of the paragraph; combining marks (the
// Inherited script) always join the run before them.
class TextRuns
{
public:
    struct Run
    {
        qsizetype start = 0; // UTF-16 range in the paragraph
        qsizetype length = 0;
        quint32 script = 0;  // an ISO 15924 tag as HarfBuzz spells it (hb_script_t)
        bool rightToLeft = false;
        bool operator==(const Run &) const = default;
    };

    // The runs of a paragraph (a text without line ends) in visual order,
    // left to right as they are drawn.
    static TextRuns of(QStringView paragraph);

    const QList<Run> &visualRuns() const & { return mRuns; }
    // Of a temporary, the runs themselves, so a loop over them outlives it.
    QList<Run> visualRuns() && { return std::move(mRuns); }
    // Whether the paragraph's own direction is right to left.
    bool rightToLeft() const { return mRightToLeft; }

private:
    QList<Run> mRuns;
    bool mRightToLeft = false;
};
