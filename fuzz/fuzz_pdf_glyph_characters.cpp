// The reader of a printed PDF that completes its text with the characters
// beyond U+FFFF its faces drew: the input is the PDF, read for the glyph
// runs a stand-in device recorded. The runs are those the seed
// (tests/fixtures/pdf/supplementary-characters.pdf: "a𝐀b𝑥c" and "𝑥=𝐀" in
// Noto Sans Math, one line a run) was printed with, so the seed reads
// through to an update and its variations reach every part of the reader.
// An update ends the file as a finished one, is not made again for the file
// it ends, and is what a completed file gains.
#include "FuzzInput.h"
#include "platform/Printing/PdfGlyphCharacters.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstdlib>

namespace {
const QImage &device()
{
    static const QImage stand(1, 1, QImage::Format_RGB32);
    static const bool recorded = [] {
        PdfGlyphCharacters::begin(&stand);
        const QString family = QStringLiteral("NotoSansMath-Regular GNPrint1");
        const QString name = QStringLiteral("NotoSansMath-Regular");
        PdfGlyphCharacters::noteRun(&stand, family, name, {317, 73, 372, 2613, 415}, {0, 0x1D400, 0, 0x1D465, 0});
        PdfGlyphCharacters::noteRun(&stand, family, name, {2613, 642, 73}, {0x1D465, 0, 0x1D400});
        // A face the file does not show.
        PdfGlyphCharacters::noteRun(&stand, QStringLiteral("Elsewhere GNPrint2"), QStringLiteral("Elsewhere"), {5, 6},
                                    {0x1F600, 0});
        return true;
    }();
    (void)recorded;
    return stand;
}

// The file complete() reads and appends to, in a folder of the run's own.
QString scratchFile()
{
    static const QTemporaryDir folder;
    if (!folder.isValid())
        std::abort();
    return folder.filePath(QStringLiteral("printed.pdf"));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzzInput(data, size);
    const QImage &stand = device();
    const QByteArray update = PdfGlyphCharacters::updateFor(&stand, input);
    if (!update.isEmpty()) {
        if (!update.endsWith("%%EOF\n"))
            std::abort();
        if (!PdfGlyphCharacters::updateFor(&stand, input + update).isEmpty())
            std::abort();
    }
    // The same through the file, as a print is completed.
    QFile file(scratchFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(input) != input.size())
        std::abort();
    file.close();
    if (!PdfGlyphCharacters::complete(&stand, file.fileName()))
        std::abort();
    if (!file.open(QIODevice::ReadOnly) || file.readAll() != input + update)
        std::abort();
    return 0;
}
