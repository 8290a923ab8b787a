#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

class QPaintDevice;

// The characters beyond the Basic Multilingual Plane that a printed PDF's
// glyphs stand for. The PDF writer maps each embedded face's glyphs back to
// their characters (the font's ToUnicode map) by asking the face for the
// glyph of every character up to U+FFFF only, so a glyph reached only from
// a higher plane (most emoji, the mathematical letters, CJK Extension B)
// copies out of the PDF as nothing. While a PDF file is printed
// (PdfFileOutput), the faces record here every glyph run they draw on it;
// once the writer has finished the file, complete() reads it back, finds
// each recorded face's font and the codes its glyphs were shown with, and
// appends an update of the file (a standard incremental update: the
// original bytes stay as they are) whose ToUnicode maps add the missing
// characters. Anything in the file that is not as the writer writes it, or
// a font whose runs do not pair one for one with what was drawn, leaves
// that font (or the file) as the writer wrote it.
class PdfGlyphCharacters
{
public:
    // Starts recording the glyph runs drawn on the device (a PDF writer),
    // forgetting what an earlier document recorded; one device at a time.
    static void begin(const QPaintDevice *device);
    // Stops recording for the device and lets go of its record.
    static void end(const QPaintDevice *device);
    static bool records(const QPaintDevice *device);

    // A glyph run drawn on the device through the face registered for
    // printing under that family. characters holds, for those of its glyphs
    // that stand for a character beyond U+FFFF, that character (0 for the
    // others); empty when none does. texts holds, for those of its glyphs
    // that the face's character map does not reach at all and that alone
    // stand for a cluster of several characters (an emoji sequence joined
    // by U+200D, a flag, a keycap), the cluster's text (empty for the
    // others); empty when none does. A text longer than kMostTextUnits is
    // not kept.
    static void noteRun(const QPaintDevice *device, const QString &family, const QString &postScriptName,
                        const QList<quint32> &glyphs, const QList<char32_t> &characters,
                        const QList<QString> &texts = {});
    static constexpr qsizetype kMostTextUnits = 32;

    // Completes the finished PDF file at path, written from the device, as
    // described above. True when the file needed nothing or was completed;
    // false with the file left exactly as it was otherwise.
    static bool complete(const QPaintDevice *device, const QString &path, QString *why = nullptr);

    // The update for the PDF's bytes, for the runs recorded so far (empty
    // when nothing is to be added, with the reason in why when something
    // stopped it). Tests read it.
    static QByteArray updateFor(const QPaintDevice *device, const QByteArray &pdf, QString *why = nullptr);

    // How many glyphs' characters the completions have added so far.
    static quint64 charactersAdded();
};
