#include "platform/Fonts/FaceRenderer.h"

#include "platform/Files/FileBytes.h"
#include "platform/Files/SharedFileBytes.h"
#include "platform/Fonts/ColorGlyphs.h"
#include "platform/Fonts/FaceCharacterMap.h"
#include "platform/Fonts/FaceMetrics.h"
#include "platform/Fonts/FontFaceReader.h"
#include "platform/Fonts/SfntTables.h"
#include "platform/Fonts/TextRuns.h"
#include "platform/Foundation/LongWork.h"
#include "platform/Foundation/WorkMeter.h"
#include "platform/Printing/PdfGlyphCharacters.h"
#include "platform/Printing/PrintScratchFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QHash>
#include <QLoggingCategory>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <dirent.h>
#include <sys/mman.h>
#include <unistd.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ft.h>
#include <hb.h>
#include <unicode/uchar.h>

Q_LOGGING_CATEGORY(lcFaceRenderer, "glyphnest.platform.facerenderer")

namespace {

// Faces made recently stay alive a while, so that drawers made per item do
// not read and shape a face again for every line.
constexpr size_t RecentFacesKept = 32;

QString freeTypeText(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

bool isPostScriptSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0';
}

// The clear text of a Type 1 font dictionary with the standard encoding in
// place of an encoding array of its own. The PDF writer tells which
// character each glyph prints by asking the embedded face for the glyph of
// every character in turn, the lowest first; where the face has no glyph
// for a character in Unicode, it tries the character's code in the font's
// own encoding, so a face whose array puts its dashes, quotes, bullet, "€"
// and "…" where Windows-1252 does (0x80 to 0x9F), or anywhere below their
// Unicode characters, would copy out of the PDF as those codes' characters.
// The glyphs are drawn by index, so the encoding plays no other part.
QByteArray withStandardEncoding(const QByteArray &clear)
{
    qsizetype key = clear.indexOf("/Encoding");
    while (key >= 0) {
        qsizetype at = key + 9;
        while (at < clear.size() && isPostScriptSpace(clear.at(at)))
            ++at;
        if (at < clear.size() && clear.at(at) >= '0' && clear.at(at) <= '9')
            break;
        key = clear.indexOf("/Encoding", key + 9);
    }
    if (key < 0)
        return clear;
    // The array ends with the first "def" that stands as a word of its own
    // ("readonly def"); glyph names such as "/.notdef" are not words.
    for (qsizetype def = clear.indexOf("def", key); def >= 0; def = clear.indexOf("def", def + 3)) {
        const bool before = isPostScriptSpace(clear.at(def - 1));
        const bool after = def + 3 >= clear.size() || isPostScriptSpace(clear.at(def + 3));
        if (before && after)
            return clear.left(key) + "/Encoding StandardEncoding def" + clear.mid(def + 3);
    }
    return clear;
}

// The face's bytes with another family name, so that the application font
// database holds it under a name no other face has, and with the standard
// encoding (withStandardEncoding). Type 1 fonts carry the family and the
// encoding in the clear text of their font dictionary ("/FamilyName (...)"),
// in a PFB's first segment or before "eexec" in a PFA.
std::optional<QByteArray> type1WithFamilyName(const QByteArray &bytes, const QString &family)
{
    const bool pfb = bytes.size() > 6 && quint8(bytes.at(0)) == 0x80 && quint8(bytes.at(1)) == 0x01;
    qsizetype clearStart = 0;
    qsizetype clearLength = 0;
    if (pfb) {
        const quint32 length = quint32(quint8(bytes.at(2))) | (quint32(quint8(bytes.at(3))) << 8)
            | (quint32(quint8(bytes.at(4))) << 16) | (quint32(quint8(bytes.at(5))) << 24);
        if (length > quint32(bytes.size() - 6))
            return std::nullopt;
        clearStart = 6;
        clearLength = qsizetype(length);
    } else if (bytes.startsWith("%!")) {
        const qsizetype eexec = bytes.indexOf("eexec");
        if (eexec < 0)
            return std::nullopt;
        clearLength = eexec;
    } else {
        return std::nullopt;
    }
    const QByteArray clear = bytes.mid(clearStart, clearLength);
    const qsizetype key = clear.indexOf("/FamilyName");
    if (key < 0)
        return std::nullopt;
    qsizetype open = key + 11;
    while (open < clear.size() && (clear.at(open) == ' ' || clear.at(open) == '\t' || clear.at(open) == '\r'
                                   || clear.at(open) == '\n'))
        ++open;
    if (open >= clear.size() || clear.at(open) != '(')
        return std::nullopt;
    int depth = 0;
    qsizetype close = open;
    for (; close < clear.size(); ++close) {
        const char c = clear.at(close);
        if (c == '\\')
            ++close;
        else if (c == '(')
            ++depth;
        else if (c == ')' && --depth == 0)
            break;
    }
    if (close >= clear.size())
        return std::nullopt;
    QByteArray newClear = withStandardEncoding(clear.left(open + 1) + family.toLatin1() + clear.mid(close));
    if (!pfb)
        return newClear + bytes.mid(clearLength);
    QByteArray out;
    const quint32 length = quint32(newClear.size());
    out.append(char(0x80)).append(char(0x01));
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char((length >> shift) & 0xFF));
    return out + newClear + bytes.mid(clearStart + clearLength);
}

struct CacheKey
{
    size_t hash;
    int faceIndex;
    bool operator==(const CacheKey &) const = default;
};
size_t qHash(const CacheKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.hash, key.faceIndex);
}

// What a face's bytes are looked up by among the faces made: all of a
// small font's bytes; of a larger one its size, its start (the table
// directory, whose checksums and offsets tell fonts apart) and end, and a
// few samples between. Bytes found so are compared whole before their face
// is taken, so fonts that differ only where this did not look are still
// told apart; but a face new to the list is not hashed all through before
// it is made (a collection may hold many megabytes).
size_t contentHash(const QByteArray &bytes)
{
    constexpr qsizetype kWhole = 16 * 1024;
    constexpr qsizetype kEnd = 4 * 1024;
    constexpr qsizetype kSample = 128;
    constexpr int kSamples = 32;
    const qsizetype size = bytes.size();
    if (size <= kWhole)
        return qHash(bytes);
    const char *data = bytes.constData();
    size_t hash = qHashBits(data, kEnd, size_t(size));
    const qsizetype step = (size - 2 * kEnd - kSample) / kSamples;
    for (int i = 0; i < kSamples; ++i)
        hash = qHashBits(data + kEnd + i * step, kSample, hash);
    return qHashBits(data + size - kEnd, kEnd, hash);
}


// While a document is being printed (and scopes are open): the faces
// registered for it, by the digest of the face's bytes, and the
// registrations of faces let go meanwhile, removed only when it is done.
int gPrintScopes = 0;
quint64 gPrintDocument = 0; // counts the documents printed
QHash<QByteArray, QRawFont> gPrintRegistrations;
// Every font drawn on a PDF meanwhile, each size its own font engine: the
// writer keeps the engine it first met for each face, and may embed the
// faces on a thread of its own once the pages are drawn, where the last
// reference to an engine must never go.
QSet<QRawFont> gPrintedFonts;
QList<int> gRemovedWhilePrinting;

// The faces made last, kept alive a while.
std::deque<std::shared_ptr<FaceRenderer>> gRecentFaces;

std::atomic<bool> gKeepShapedTexts{true};

// A face's bytes by their size and two independent 64-bit hashes: far
// quicker than a cryptographic digest over every face printed, and as
// unlikely to take two different faces for one.
QByteArray digestOf(const QByteArray &bytes)
{
    const quint64 key[3] = {quint64(bytes.size()), quint64(qHashBits(bytes.constData(), size_t(bytes.size()), 0x9e3779b9u)),
                            quint64(qHashBits(bytes.constData(), size_t(bytes.size()), 0x85ebca6bu))};
    return QByteArray(reinterpret_cast<const char *>(key), sizeof key);
}

// A face registered for printing is written to a file of its own in a
// private scratch folder and registered by path: the font database and the
// PDF writer then map it as they map installed fonts, and only the parts of
// it they read take memory, rather than every face printed being held whole
// until the document is written. The file lives as long as its registration.
//
// The files by registration; never destroyed, as faces held by other static
// caches are let go at exit, after this file's statics may be gone.
QHash<int, QString> &printFaceFiles()
{
    static auto *files = new QHash<int, QString>;
    return *files;
}

// A face larger than this is written a piece at a time, the print's pace
// asked between pieces: on a machine busy writing, copying a large face (a
// CJK collection of tens of megabytes) in one go holds the event loop for
// seconds.
constexpr qint64 PrintFaceChunk = 1 << 20;

// Writes a large face's pieces to the open file, the print's pace asked
// before each but the first; false when a piece could not be written, or
// when the print was stopped between two pieces (then *stopped is set).
std::function<bool(QByteArrayView)> pacedFaceWriter(QFile &file, bool *stopped)
{
    return [&file, stopped, first = true](QByteArrayView piece) mutable {
        if (!std::exchange(first, false) && !LongWork::itemDone()) {
            *stopped = true;
            return false;
        }
        return file.write(piece.data(), piece.size()) == piece.size() && file.flush();
    };
}

// Writes the face to the open file; false when it could not, or when the
// print was stopped between two of its pieces (then *stopped is set).
bool writePrintFace(QFile &file, const QByteArray &bytes, bool *stopped)
{
    if (bytes.size() <= PrintFaceChunk)
        return file.write(bytes) == bytes.size();
    const auto write = pacedFaceWriter(file, stopped);
    for (qint64 at = 0; at < bytes.size(); at += PrintFaceChunk) {
        if (!write(QByteArrayView(bytes).sliced(at, std::min<qint64>(PrintFaceChunk, bytes.size() - at))))
            return false;
    }
    return true;
}

// A registration's id (as QFontDatabase gives it), -1 when the face could
// not be registered. writeFace writes the face to the open file, as
// writePrintFace does; inMemory makes it whole, for a face that could not be
// written to a file.
int addPrintFace(const std::function<bool(QFile &, bool *)> &writeFace,
                 const std::function<std::optional<QByteArray>()> &inMemory)
{
    static int written = 0;
    if (const QString folder = FaceRenderer::printFaceFolder(); !folder.isEmpty()) {
        const QString path = QStringLiteral("%1/%2.font").arg(folder).arg(++written);
        QFile file(path);
        bool stopped = false;
        const bool saved = file.open(QIODevice::WriteOnly | QIODevice::NewOnly)
            && writeFace(file, &stopped) && file.flush();
        file.close();
        if (stopped) {
            // Stopped while it was written: the print ends at its next
            // item, and this face is drawn as one not registered is.
            QFile::remove(path);
            return -1;
        }
        if (saved) {
            const int id = QFontDatabase::addApplicationFont(path);
            if (id >= 0) {
                printFaceFiles().insert(id, path);
                return id;
            }
        }
        QFile::remove(path);
    }
    // No scratch folder (or no room in it): the face is registered from memory.
    const std::optional<QByteArray> bytes = inMemory();
    return bytes ? QFontDatabase::addApplicationFontFromData(*bytes) : -1;
}

int addPrintFace(const QByteArray &bytes)
{
    return addPrintFace([&bytes](QFile &file, bool *stopped) { return writePrintFace(file, bytes, stopped); },
                        [&bytes] { return std::optional<QByteArray>(bytes); });
}

// Registers the copy of a large sfnt face with another family name that
// withFamilyName makes, written to its file a piece at a time as it is made
// (the print's pace asked between pieces), never made whole in memory.
int addRenamedPrintFace(const QByteArray &face, const QString &family)
{
    const auto writeFace = [&](QFile &file, bool *stopped) {
        return SfntTables::writeWithFamilyName(face, family, SfntTables::shapingTables(), PrintFaceChunk,
                                               pacedFaceWriter(file, stopped))
            == SfntTables::Written::Whole;
    };
    return addPrintFace(writeFace, [&] { return SfntTables::withFamilyName(face, family, SfntTables::shapingTables()); });
}

// Removes the files of faces a document printed. Removing a file makes the
// system drop the pages it cached of it, which for the thousands of faces a
// long print copied takes seconds: the files are moved aside at once, into
// a folder of their own in the same scratch folder, and removed there on a
// thread of their own, so the print ends (or stops) at once. What the
// thread has not removed when the program ends goes with the scratch
// folder.
void discardPrintFaceFiles(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    QByteArray aside = QFile::encodeName(FaceRenderer::printFaceFolder() + QStringLiteral("/discarded-XXXXXX"));
    const bool movedAside = !FaceRenderer::printFaceFolder().isEmpty() && ::mkdtemp(aside.data()) != nullptr;
    std::vector<std::string> left;
    for (const QString &path : paths) {
        const QByteArray name = QFile::encodeName(path);
        const QByteArray moved = aside + name.mid(name.lastIndexOf('/'));
        if (movedAside && ::rename(name.constData(), moved.constData()) == 0)
            continue;
        left.emplace_back(name.constData());
    }
    std::thread([left = std::move(left), folder = movedAside ? std::string(aside.constData()) : std::string()] {
        for (const std::string &path : left)
            ::unlink(path.c_str());
        if (folder.empty())
            return;
        if (DIR *listing = ::opendir(folder.c_str())) {
            while (const dirent *entry = ::readdir(listing)) {
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                    ::unlink((folder + '/' + entry->d_name).c_str());
            }
            ::closedir(listing);
        }
        ::rmdir(folder.c_str());
    }).detach();
}

void removeApplicationFont(int id, QStringList *filesToDiscard = nullptr)
{
    if (gPrintScopes > 0) {
        gRemovedWhilePrinting.append(id);
        return;
    }
    if (QCoreApplication::instance())
        QFontDatabase::removeApplicationFont(id);
    if (const QString path = printFaceFiles().take(id); !path.isEmpty()) {
        if (filesToDiscard)
            filesToDiscard->append(path);
        else
            QFile::remove(path);
    }
}

// What a printed document leaves to let go once it is done: the print
// registrations' fonts, and the registrations of faces let go while it was
// printed. Never destroyed, as the registrations' fonts must not outlive
// the application.
struct PrintLeftovers
{
    QList<QRawFont> fonts;
    QList<int> registrations;
    bool scheduled = false;
};

PrintLeftovers &printLeftovers()
{
    static auto *left = new PrintLeftovers;
    return *left;
}

// Lets go of at most `most` of the leftovers, the fonts first; answers how
// many are left. A registration let go while another document is printed
// waits for that one's end, as any does.
qsizetype letGoOfPrintLeftovers(qsizetype most)
{
    PrintLeftovers &left = printLeftovers();
    const qsizetype fonts = std::min(most, left.fonts.size());
    // Taken off the list before they go: their engines go with them.
    QList<QRawFont> going = left.fonts.mid(left.fonts.size() - fonts);
    left.fonts.resize(left.fonts.size() - fonts);
    going.clear();
    const qsizetype registrations = std::min(most - fonts, left.registrations.size());
    const QList<int> ids = left.registrations.mid(0, registrations);
    left.registrations.remove(0, registrations);
    QStringList files;
    for (const int id : ids)
        removeApplicationFont(id, &files);
    discardPrintFaceFiles(files);
    return left.fonts.size() + left.registrations.size();
}

// How many of a print's faces are let go in one turn of the event loop.
constexpr qsizetype kPrintFacesLetGoPerTurn = FaceRenderer::kPrintFacesLetGoPerTurn;

void scheduleLettingGo()
{
    PrintLeftovers &left = printLeftovers();
    if (left.scheduled || (left.fonts.isEmpty() && left.registrations.isEmpty()))
        return;
    left.scheduled = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        printLeftovers().scheduled = false;
        if (letGoOfPrintLeftovers(kPrintFacesLetGoPerTurn) > 0)
            scheduleLettingGo();
    });
}
} // namespace

struct FaceRenderer::Private
{
    QByteArray originalData;
    QByteArray faceData;
    int faceIndex = 0;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    hb_font_t *shaper = nullptr;
    QString postScriptName;
    QString familyName;
    QString styleName;
    int unitsPerEm = 1000;
    FaceDesignMetrics metrics;
    bool isSfnt = false;
    // The face's colour glyphs, drawn in colour in place of their outlines;
    // null for a face without any. A face of colour bitmaps alone (Noto
    // Color Emoji) has no outlines: it is shaped from its own tables, not
    // through FreeType's scaling, and draws nothing but its pictures.
    std::unique_ptr<ColorGlyphs> colorGlyphs;
    bool bitmapsOnly() const { return colorGlyphs && colorGlyphs->bitmapsOnly(); }
    void drawColorGlyphs(QPainter *painter, const ShapedText &shaped, qsizetype first, qsizetype count,
                         QPointF origin) const;
    mutable QHash<qreal, QRawFont> rawFonts;
    mutable QHash<qreal, QRawFont> printFonts;
    mutable bool printRegistrationTried = false;
    mutable int applicationFontId = -1;
    mutable QRawFont printBase;
    mutable quint64 borrowedFor = 0; // the document whose registration printBase is

    // A text as HarfBuzz shaped it, in font units (26.6): shaping runs at
    // one pixel per unit, so the same text gives the same glyphs and
    // positions at every size. A page draws the same few texts (a sample,
    // labels, single characters) over and over, at many sizes and zooms.
    struct ShapedInUnits
    {
        QList<quint32> glyphs;
        QList<hb_position_t> xAdvances;
        QList<hb_position_t> xOffsets;
        QList<hb_position_t> yOffsets;
        QList<qsizetype> clusters;
        QString text;
        bool rightToLeft = false;
        std::shared_ptr<GlyphInk> ink = std::make_shared<GlyphInk>();
    };
    mutable std::optional<FaceCharacterMap> characterMap;
    mutable QString characterMapError;
    mutable QHash<QString, ShapedInUnits> shapedTexts[2]; // by Shaping
    mutable qsizetype shapedBytesKept = 0;
    const ShapedInUnits &shapedInUnits(QStringView text, Shaping shaping) const;

    // Whether the face's glyph 0 (the missing-glyph glyph) has no outline,
    // as in many Type 1 faces and some TrueType ones; and the height of the
    // face's capitals, in font units. Both are read the first time a glyph
    // 0 is drawn.
    mutable std::optional<bool> blankMissingGlyph;
    mutable qreal capHeightUnits = 0;
    bool missingGlyphIsBlank() const;
    // The glyphs the face's character map reaches from characters beyond
    // U+FFFF, each with the first such character; found the first time a
    // PDF whose text is completed is printed with the face.
    mutable std::optional<QHash<quint32, char32_t>> supplementaryCharacters;
    const QHash<quint32, char32_t> &glyphsBeyondThePlane() const;
    // The glyphs the face's character map reaches from characters up to
    // U+FFFF, found the first time a glyph standing for a cluster of
    // several characters is printed.
    mutable std::optional<QSet<quint32>> planeGlyphs;
    const QSet<quint32> &glyphsOfThePlane() const;
    // Tells the PDF that records its glyph runs (PdfGlyphCharacters) of one
    // drawn through the face's registration: the glyphs of the shaped text
    // at those indexes.
    void notePrintedRun(QPainter *painter, const ShapedText &shaped, const QList<quint32> &glyphs,
                        const QList<qsizetype> &indexes) const;
    // The text of the cluster the glyph at that index stands for alone,
    // where it is a cluster of several characters; empty otherwise.
    static QString clusterTextOf(const ShapedText &shaped, qsizetype index, QList<qsizetype> &starts);
    // A box is drawn within the missing glyph's advance where that is at
    // least kMissingGlyphBoxFewestEm; a narrower one is widened to
    // kMissingGlyphBoxAdvanceEm when the text is shaped.
    static constexpr qreal kMissingGlyphBoxFewestEm = 0.2;
    static constexpr qreal kMissingGlyphBoxAdvanceEm = 0.6;
    void giveMissingGlyphBoxesRoom(ShapedInUnits &units) const;
    void drawMissingGlyphBoxes(QPainter *painter, const ShapedText &shaped, qsizetype first, qsizetype count,
                               QPointF origin) const;

    ~Private()
    {
        if (shaper)
            hb_font_destroy(shaper);
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
        if (applicationFontId >= 0)
            removeApplicationFont(applicationFontId);
    }

    qreal scale(qreal size) const { return size / unitsPerEm; }
};

const QHash<quint32, char32_t> &FaceRenderer::Private::glyphsBeyondThePlane() const
{
    if (supplementaryCharacters)
        return *supplementaryCharacters;
    supplementaryCharacters.emplace();
    // Walks the character map from U+FFFF up: each step is a character the
    // face maps, so the walk is as long as the face has such characters.
    if (!face || !face->charmap || face->charmap->encoding != FT_ENCODING_UNICODE)
        return *supplementaryCharacters;
    FT_UInt glyph = 0;
    for (FT_ULong c = FT_Get_Next_Char(face, 0xFFFF, &glyph); glyph != 0 && c <= 0x10FFFF;
         c = FT_Get_Next_Char(face, c, &glyph)) {
        if (!supplementaryCharacters->contains(glyph))
            supplementaryCharacters->insert(glyph, char32_t(c));
    }
    return *supplementaryCharacters;
}

const QSet<quint32> &FaceRenderer::Private::glyphsOfThePlane() const
{
    if (planeGlyphs)
        return *planeGlyphs;
    planeGlyphs.emplace();
    if (!face || !face->charmap || face->charmap->encoding != FT_ENCODING_UNICODE)
        return *planeGlyphs;
    FT_UInt glyph = 0;
    for (FT_ULong c = FT_Get_First_Char(face, &glyph); glyph != 0 && c <= 0xFFFF;
         c = FT_Get_Next_Char(face, c, &glyph))
        planeGlyphs->insert(glyph);
    return *planeGlyphs;
}

QString FaceRenderer::Private::clusterTextOf(const ShapedText &shaped, qsizetype index, QList<qsizetype> &starts)
{
    // Texts of many glyphs are left: finding where a cluster ends takes all
    // the clusters' starts in order.
    constexpr qsizetype kMostGlyphs = 4096;
    const qsizetype n = shaped.glyphs.size();
    if (shaped.text.isEmpty() || shaped.clusters.size() != n || n > kMostGlyphs)
        return {};
    const qsizetype start = shaped.clusters[index];
    // Alone in its cluster: HarfBuzz keeps a cluster's glyphs together.
    if ((index > 0 && shaped.clusters[index - 1] == start) || (index + 1 < n && shaped.clusters[index + 1] == start))
        return {};
    if (starts.isEmpty()) {
        starts = shaped.clusters;
        std::sort(starts.begin(), starts.end());
    }
    const auto next = std::upper_bound(starts.cbegin(), starts.cend(), start);
    const qsizetype end = next == starts.cend() ? shaped.text.size() : *next;
    if (start < 0 || end > shaped.text.size() || end - start < 2 || end - start > PdfGlyphCharacters::kMostTextUnits)
        return {};
    const QString text = shaped.text.sliced(start, end - start);
    // One character beyond U+FFFF is the character map's to give.
    if (text.size() == 2 && text[0].isHighSurrogate())
        return {};
    return text;
}

void FaceRenderer::Private::notePrintedRun(QPainter *painter, const ShapedText &shaped, const QList<quint32> &glyphs,
                                           const QList<qsizetype> &indexes) const
{
    // Only what the PDF writer shows as text: it draws nothing without a
    // pen, and the text under a projection as outlines.
    const QPaintDevice *device = painter->device();
    if (!printBase.isValid() || !PdfGlyphCharacters::records(device) || painter->pen().style() == Qt::NoPen
        || painter->deviceTransform().type() >= QTransform::TxProject)
        return;
    QList<char32_t> characters;
    if (const QHash<quint32, char32_t> &beyond = glyphsBeyondThePlane(); !beyond.isEmpty()) {
        characters.reserve(glyphs.size());
        for (const quint32 glyph : glyphs)
            characters.append(beyond.value(glyph));
    }
    // A glyph the character map does not reach at all (or reaches only
    // from the private use planes, as colour emoji faces reach their flags
    // and keycaps) that stands alone for a cluster of several characters
    // (an emoji sequence, a flag, a keycap) stands for the cluster's text.
    QList<QString> texts;
    QList<qsizetype> starts;
    for (qsizetype i = 0; i < glyphs.size() && i < indexes.size(); ++i) {
        constexpr char32_t kPrivateUsePlanes = 0xF0000;
        if (glyphs[i] == 0 || (!characters.isEmpty() && characters[i] != 0 && characters[i] < kPrivateUsePlanes))
            continue;
        QString text = clusterTextOf(shaped, indexes[i], starts);
        if (text.isEmpty() || glyphsOfThePlane().contains(glyphs[i]))
            continue;
        if (texts.isEmpty())
            texts.resize(glyphs.size());
        texts[i] = std::move(text);
        if (!characters.isEmpty())
            characters[i] = 0;
    }
    PdfGlyphCharacters::noteRun(device, printBase.familyName(), postScriptName, glyphs, characters, texts);
}

bool FaceRenderer::Private::missingGlyphIsBlank() const
{
    if (blankMissingGlyph)
        return *blankMissingGlyph;
    constexpr FT_Int32 flags = FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;
    if (bitmapsOnly())
        blankMissingGlyph = !colorGlyphs->isColored(0);
    else
        blankMissingGlyph = FT_Load_Glyph(face, 0, flags) == 0 && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE
            && face->glyph->outline.n_contours == 0;
    capHeightUnits = FaceMetrics::capHeightUnits(face).value_or(0);
    if (capHeightUnits <= 0.2 * unitsPerEm || capHeightUnits > 1.2 * unitsPerEm)
        capHeightUnits = 0.7 * unitsPerEm;
    return *blankMissingGlyph;
}

FaceRenderer::FaceRenderer(std::unique_ptr<Private> p) : d(std::move(p)) {}
FaceRenderer::~FaceRenderer() = default;

std::shared_ptr<FaceRenderer> FaceRenderer::fromFile(const QString &path, int faceIndex, QString *error)
{
    QString reason;
    const std::optional<QByteArray> bytes = SharedFileBytes::read(path, &reason);
    if (!bytes) {
        if (error)
            *error = reason;
        return nullptr;
    }
    return fromData(*bytes, faceIndex, error);
}


QString FaceRenderer::printFaceFolder()
{
    // The print's own scratch folder, which a run killed part way leaves
    // for the next start to remove.
    return PrintScratchFolder::path();
}

bool FaceRenderer::isPrintFaceFile(const QString &path)
{
    if (!PrintScratchFolder::made())
        return false;
    const QString folder = printFaceFolder();
    return !folder.isEmpty() && path.startsWith(folder + QLatin1Char('/'));
}

void FaceRenderer::releasePrintFacePages()
{
    if (!PrintScratchFolder::made())
        return;
    const QString folder = printFaceFolder();
    if (folder.isEmpty())
        return;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return;
    // "start-end perms offset device inode path", one mapping a line.
    const QByteArray prefix = QFile::encodeName(folder) + '/';
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype path = line.indexOf(prefix);
        const qsizetype dash = line.indexOf('-');
        const qsizetype space = line.indexOf(' ');
        if (path < 0 || dash <= 0 || space <= dash || line.size() < space + 5 || line.at(space + 2) != '-')
            continue;
        bool startRead = false;
        bool endRead = false;
        const quintptr start = line.left(dash).toULongLong(&startRead, 16);
        const quintptr end = line.mid(dash + 1, space - dash - 1).toULongLong(&endRead, 16);
        if (startRead && endRead && end > start)
            ::madvise(reinterpret_cast<void *>(start), end - start, MADV_DONTNEED);
    }
}

void FaceRenderer::printFacesEmbedded(int faces)
{
    // One document is written at a time, on one thread.
    static std::atomic<int> sinceRelease = 0;
    if (faces <= 0 || (sinceRelease += faces) < kPrintFacesEmbeddedPerRelease)
        return;
    sinceRelease = 0;
    releasePrintFacePages();
}

FaceRenderer::PrintScope::PrintScope()
{
    if (gPrintScopes++ == 0)
        ++gPrintDocument;
}

FaceRenderer::PrintScope::~PrintScope()
{
    if (--gPrintScopes > 0)
        return;
    // Letting go of a face's registration frees its font engine and its
    // mapped file, which for the thousands of faces of a long print takes
    // long enough to freeze the program: they are let go a few at a time,
    // a turn of the event loop each, once the document is done with them.
    PrintLeftovers &left = printLeftovers();
    for (const QRawFont &font : std::as_const(gPrintRegistrations))
        left.fonts.append(font);
    gPrintRegistrations.clear();
    for (const QRawFont &font : std::as_const(gPrintedFonts))
        left.fonts.append(font);
    gPrintedFonts.clear();
    left.registrations.append(std::exchange(gRemovedWhilePrinting, {}));
    if (!QCoreApplication::instance()) {
        // No event loop to turn: all at once, as nothing waits on it.
        while (letGoOfPrintLeftovers(std::numeric_limits<qsizetype>::max()) > 0) {
        }
        return;
    }
    scheduleLettingGo();
}

qsizetype FaceRenderer::printFacesLeft()
{
    const PrintLeftovers &left = printLeftovers();
    return left.fonts.size() + left.registrations.size();
}

void FaceRenderer::releaseRecent() { gRecentFaces.clear(); }

void FaceRenderer::setKeepsShapedTexts(bool keep) { gKeepShapedTexts = keep; }

std::shared_ptr<FaceRenderer> FaceRenderer::fromData(const QByteArray &data, int faceIndex, QString *error)
{
    return makeFromData(data, faceIndex, error);
}

std::shared_ptr<FaceRenderer> FaceRenderer::fromDataUnshared(const QByteArray &data, int faceIndex, QString *error)
{
    return build(data, faceIndex, error);
}

std::shared_ptr<FaceRenderer> FaceRenderer::makeFromData(const QByteArray &data, int faceIndex, QString *error)
{
    static QHash<CacheKey, std::weak_ptr<FaceRenderer>> made;

    // The same buffer as a face alive now was made from: the face holds
    // that buffer, so its address names no other bytes meanwhile, and the
    // bytes need not be hashed (coverage checks and drawers ask for the face
    // of the same file's bytes over and over).
    static QHash<std::pair<const char *, int>, std::weak_ptr<FaceRenderer>> madeFromBuffer;
    const std::pair<const char *, int> buffer{data.constData(), faceIndex};
    if (const auto found = madeFromBuffer.value(buffer).lock()) {
        if (found->d->originalData.constData() == data.constData() && found->d->originalData.size() == data.size())
            return found;
    }

    const CacheKey key{contentHash(data), faceIndex};
    if (const auto found = made.value(key).lock()) {
        if (found->d->originalData == data) {
            madeFromBuffer.insert(buffer, found);
            return found;
        }
    }

    const std::shared_ptr<FaceRenderer> renderer = build(data, faceIndex, error);
    if (!renderer)
        return nullptr;
    if (made.size() >= 256)
        made.removeIf([](const auto &entry) { return entry.value().expired(); });
    if (madeFromBuffer.size() >= 256)
        madeFromBuffer.removeIf([](const auto &entry) { return entry.value().expired(); });
    made.insert(key, renderer);
    madeFromBuffer.insert(buffer, renderer);
    gRecentFaces.push_back(renderer);
    if (gRecentFaces.size() > RecentFacesKept)
        gRecentFaces.pop_front();
    return renderer;
}

namespace {
// Whether this is the main thread while a document is printed: where the
// print's pace may be asked.
bool printingOnThisThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread() && gPrintScopes > 0;
}

// The face of a collection or suitcase taken out a piece at a time, the
// print's pace asked between pieces, when it is larger than a piece (a CJK
// collection's face of tens of megabytes); nothing for a smaller one, taken
// out at once. Its tables are those that can be loaded whole, as when taken
// out at once: a table whose last byte cannot be loaded is left out.
// Nothing either for tables larger together than fileSize, the bytes they
// come from. *stopped is set when the print was stopped meanwhile.
std::optional<QByteArray> largeFaceTakenOut(FT_Face face, qint64 fileSize, bool *stopped)
{
    QList<SfntTables::TableSize> sizes;
    qint64 total = 0;
    FT_ULong count = 0;
    FT_Sfnt_Table_Info(face, 0, nullptr, &count);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_ULong tag = 0;
        FT_ULong length = 0;
        FT_Byte last = 0;
        FT_ULong one = 1;
        if (FT_Sfnt_Table_Info(face, i, &tag, &length) == 0
            && (length == 0 || FT_Load_Sfnt_Table(face, tag, FT_Long(length - 1), &last, &one) == 0)) {
            sizes.append({quint32(tag), qsizetype(length)});
            total += qint64(length);
        }
    }
    if (total <= PrintFaceChunk || total > fileSize)
        return std::nullopt;
    const auto made = SfntTables::writeLoaded(
        sizes, PrintFaceChunk,
        [face](quint32 tag, qsizetype offset, char *into, qsizetype length) {
            FT_ULong loaded = FT_ULong(length);
            return FT_Load_Sfnt_Table(face, tag, FT_Long(offset), reinterpret_cast<FT_Byte *>(into), &loaded) == 0
                && loaded == FT_ULong(length);
        },
        [stopped] { return !(*stopped = !LongWork::itemDone()); });
    return made.value_or(QByteArray());
}
} // namespace

std::shared_ptr<FaceRenderer> FaceRenderer::build(const QByteArray &data, int faceIndex, QString *error)
{
    const auto fail = [error](const QString &reason) -> std::shared_ptr<FaceRenderer> {
        if (error)
            *error = reason;
        return nullptr;
    };
    auto p = std::make_unique<Private>();
    p->originalData = data;
    p->faceIndex = faceIndex;
    if (FT_Init_FreeType(&p->library) != 0)
        return fail(QStringLiteral("FreeType cannot start"));

    // How many faces the bytes hold, before the index is used.
    FT_Face probe = nullptr;
    if (FT_New_Memory_Face(p->library, reinterpret_cast<const FT_Byte *>(p->originalData.constData()),
                           FT_Long(p->originalData.size()), -1, &probe) != 0)
        return fail(QStringLiteral("not a font FreeType can read"));
    const FT_Long faceCount = probe->num_faces;
    FT_Done_Face(probe);
    if (faceIndex < 0 || faceIndex >= faceCount)
        return fail(QStringLiteral("face index %1 outside the file's %2 faces").arg(faceIndex).arg(faceCount));

    FT_Face original = nullptr;
    if (FT_New_Memory_Face(p->library, reinterpret_cast<const FT_Byte *>(p->originalData.constData()),
                           FT_Long(p->originalData.size()), faceIndex, &original) != 0)
        return fail(QStringLiteral("FreeType cannot open face %1").arg(faceIndex));
    // A face of bitmaps is drawn only where they are in colour (Noto Color
    // Emoji's): those are scaled to every size.
    if (!FT_IS_SCALABLE(original) && !(FT_IS_SFNT(original) && FT_HAS_FIXED_SIZES(original) && FT_HAS_COLOR(original))) {
        FT_Done_Face(original);
        return fail(QStringLiteral("face %1 has no outlines").arg(faceIndex));
    }

    // A face whose tables overlap or hold more bytes than its file is
    // refused, as the face reader refuses it: taken out or copied for a
    // print, it would multiply the file.
    if (QString fault = FontFaceReader::tableDirectoryFault(original); !fault.isEmpty()) {
        FT_Done_Face(original);
        return fail(QStringLiteral("face %1: %2").arg(faceIndex).arg(fault));
    }

    // Qt draws a face from bytes only as the first face of a file, so a face
    // of a collection or suitcase becomes a file of its own, never larger
    // than the file it comes from.
    p->isSfnt = FT_IS_SFNT(original);
    const bool ownFile = p->isSfnt && !(faceIndex == 0 && SfntTables::isSingleFont(p->originalData));
    bool stopped = false;
    std::optional<QByteArray> takenOut;
    if (ownFile && printingOnThisThread())
        takenOut = largeFaceTakenOut(original, p->originalData.size(), &stopped);
    if (stopped) {
        // The print ends at its next item; the face is made again when next
        // asked for.
        FT_Done_Face(original);
        return fail(QStringLiteral("face %1 was not taken out: the print was stopped").arg(faceIndex));
    }
    if (takenOut) {
        p->faceData = *takenOut;
    } else if (ownFile) {
        QList<SfntTables::Table> tables;
        qint64 total = 0;
        FT_ULong count = 0;
        FT_Sfnt_Table_Info(original, 0, nullptr, &count);
        for (FT_UInt i = 0; i < count; ++i) {
            FT_ULong tag = 0;
            FT_ULong length = 0;
            if (FT_Sfnt_Table_Info(original, i, &tag, &length) != 0)
                continue;
            // Never more than the file the face comes from.
            if ((total += qint64(length)) > p->originalData.size())
                break;
            QByteArray table(qsizetype(length), Qt::Uninitialized);
            if (FT_Load_Sfnt_Table(original, tag, 0, reinterpret_cast<FT_Byte *>(table.data()), &length) == 0)
                tables.append(SfntTables::Table{quint32(tag), table});
        }
        if (total <= p->originalData.size())
            p->faceData = SfntTables::write(tables);
    } else if (faceIndex == 0) {
        p->faceData = p->originalData;
    }
    FT_Done_Face(original);
    if (p->faceData.isEmpty())
        return fail(QStringLiteral("face %1 cannot be drawn on its own").arg(faceIndex));

    if (FT_New_Memory_Face(p->library, reinterpret_cast<const FT_Byte *>(p->faceData.constData()),
                           FT_Long(p->faceData.size()), 0, &p->face) != 0)
        return fail(QStringLiteral("FreeType cannot open face %1").arg(faceIndex));
    if (FT_HAS_COLOR(p->face))
        p->colorGlyphs = ColorGlyphs::of(p->faceData);
    p->unitsPerEm = p->face->units_per_EM > 0 ? p->face->units_per_EM : 1000;
    if (!FT_IS_SCALABLE(p->face)) {
        const auto *head = static_cast<const TT_Header *>(FT_Get_Sfnt_Table(p->face, FT_SFNT_HEAD));
        if (!p->bitmapsOnly() || !head || head->Units_Per_EM == 0)
            return fail(QStringLiteral("face %1 has no outlines").arg(faceIndex));
        p->unitsPerEm = head->Units_Per_EM;
    }
    p->metrics = FaceDesignMetrics::of(p->face);
    p->postScriptName = FontFaceReader::postScriptNameOf(p->face);
    p->familyName = freeTypeText(p->face->family_name);
    p->styleName = freeTypeText(p->face->style_name);

    // Shaping runs at one pixel per font unit without hinting, so HarfBuzz's
    // positions are font units (in 26.6) whatever size the text is drawn at.
    // FreeType scales no face of bitmaps alone: HarfBuzz reads its advances
    // from its own tables at the same scale.
    if (p->bitmapsOnly()) {
        hb_blob_t *blob = hb_blob_create(p->faceData.constData(), unsigned(p->faceData.size()),
                                         HB_MEMORY_MODE_READONLY, nullptr, nullptr);
        hb_face_t *face = hb_face_create(blob, 0);
        p->shaper = hb_font_create(face);
        hb_face_destroy(face);
        hb_blob_destroy(blob);
        hb_font_set_scale(p->shaper, p->unitsPerEm * 64, p->unitsPerEm * 64);
    } else {
        if (FT_Set_Char_Size(p->face, 0, FT_F26Dot6(p->unitsPerEm) * 64, 72, 72) != 0)
            return fail(QStringLiteral("FreeType cannot size face %1").arg(faceIndex));
        p->shaper = hb_ft_font_create_referenced(p->face);
        hb_ft_font_set_load_flags(p->shaper, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
    }

    return std::shared_ptr<FaceRenderer>(new FaceRenderer(std::move(p)));
}

QString FaceRenderer::postScriptName() const { return d->postScriptName; }
QString FaceRenderer::familyName() const { return d->familyName; }
QString FaceRenderer::styleName() const { return d->styleName; }
int FaceRenderer::faceIndex() const { return d->faceIndex; }
int FaceRenderer::unitsPerEm() const { return d->unitsPerEm; }
QByteArray FaceRenderer::faceData() const { return d->faceData; }

const FaceDesignMetrics &FaceRenderer::designMetrics() const { return d->metrics; }
qreal FaceRenderer::ascent(qreal size) const { return d->metrics.ascent(size); }
qreal FaceRenderer::descent(qreal size) const { return d->metrics.descent(size); }
qreal FaceRenderer::lineGap(qreal size) const { return d->metrics.lineGap(size); }
qreal FaceRenderer::reachBelow(qreal size) const { return d->metrics.reachBelow(size); }

qreal FaceRenderer::lineAbove(qreal size) const { return d->metrics.lineAbove(size); }
qreal FaceRenderer::lineBelow(qreal size) const { return d->metrics.lineBelow(size); }
qreal FaceRenderer::lineHeight(qreal size) const { return d->metrics.lineHeight(size); }

QRectF FaceRenderer::boundingBox(qreal size) const
{
    FT_BBox box = d->face->bbox;
    if (d->bitmapsOnly()) {
        // FreeType gives a face of bitmaps no box: its header's.
        const auto *head = static_cast<const TT_Header *>(FT_Get_Sfnt_Table(d->face, FT_SFNT_HEAD));
        box = FT_BBox{head->xMin, head->yMin, head->xMax, head->yMax};
    }
    const qreal s = d->scale(size);
    return QRectF(QPointF(box.xMin * s, -box.yMax * s), QPointF(box.xMax * s, -box.yMin * s));
}

quint32 FaceRenderer::glyphForCodePoint(char32_t codePoint) const
{
    hb_codepoint_t glyph = 0;
    return hb_font_get_nominal_glyph(d->shaper, codePoint, &glyph) ? glyph : 0;
}

namespace {
// About how many bytes the shaped texts of one face may take before they
// are let go (a grid of 4,096 characters takes about 1.2 MB), and the
// longest text kept (a text block is laid out once per paint anyway).
constexpr qsizetype kShapedBytesKept = 2 << 20;
constexpr qsizetype kLongestShapedTextKept = 1024;
// What one kept text takes: the hash node, the key and the lists' headers,
// a glyph's five values, and the key's characters.
constexpr qsizetype shapedTextBytes(qsizetype glyphs, qsizetype length)
{
    return 256 + 28 * glyphs + 2 * length;
}

// To place a mark, HarfBuzz looks back over the marks before it for the
// letter it stands on, so a run of marks costs the square of its length
// (100,000 marks on one letter take minutes in a face that places marks).
// No script stacks more than a few marks on a letter: the marks of a run
// past this many are not shaped; each is set as a mark with nothing to
// stand on is set, its own glyph where the pen stands, without advance.
// What shaping hides (a variation selector, a grapheme joiner: the
// default-ignorable characters) and what the face has no glyph for are
// left out there, neither box nor width, as shaping leaves them out of
// sight.
constexpr qsizetype kMostMarksPlaced = 64;

bool isNonSpacingMark(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing;
}

// The character at i and its length in UTF-16 units (a surrogate pair
// within end is one character).
std::pair<char32_t, qsizetype> characterAt(QStringView text, qsizetype i, qsizetype end)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < end && text.at(i + 1).isLowSurrogate())
        return {QChar::surrogateToUcs4(c, text.at(i + 1)), 2};
    return {c.unicode(), 1};
}

// A part of a run, in logical order: shaped, or marks past kMostMarksPlaced.
struct ShapingPiece
{
    qsizetype start = 0;
    qsizetype length = 0;
    bool marksNotPlaced = false;
};

// The run as one shaped piece, or, where more than kMostMarksPlaced marks
// follow one another, cut before the marks past them and after their last.
QList<ShapingPiece> shapingPieces(QStringView text, qsizetype start, qsizetype length)
{
    QList<ShapingPiece> pieces;
    const qsizetype end = start + length;
    qsizetype pieceStart = start;
    qsizetype marks = 0;
    for (qsizetype i = start; i < end;) {
        const auto [c, units] = characterAt(text, i, end);
        if (!isNonSpacingMark(c)) {
            marks = 0;
            i += units;
            continue;
        }
        if (++marks <= kMostMarksPlaced) {
            i += units;
            continue;
        }
        qsizetype after = i;
        while (after < end) {
            const auto [next, nextUnits] = characterAt(text, after, end);
            if (!isNonSpacingMark(next))
                break;
            after += nextUnits;
        }
        if (i > pieceStart)
            pieces.append({pieceStart, i - pieceStart, false});
        pieces.append({i, after - i, true});
        pieceStart = after;
        marks = 0;
        i = after;
    }
    if (pieceStart < end || pieces.isEmpty())
        pieces.append({pieceStart, end - pieceStart, false});
    return pieces;
}
} // namespace

const FaceRenderer::Private::ShapedInUnits &FaceRenderer::Private::shapedInUnits(QStringView text,
                                                                                 Shaping shaping) const
{
    // The optional features that join or swap glyphs; the ones a script
    // needs to be legible (required ligatures, mark placement) stay on.
    static const hb_feature_t literalFeatures[] = {
        {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('c', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('d', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('h', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('c', 'a', 'l', 't'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    };
    QHash<QString, ShapedInUnits> &kept = shapedTexts[shaping == Shaping::Literal ? 1 : 0];
    QString key = text.toString();
    if (gKeepShapedTexts) {
        if (const auto found = kept.constFind(key); found != kept.cend())
            return *found;
    }

    // Each run of one script and one direction is shaped on its own, with
    // the rest of the text as its context, and the runs' glyphs follow one
    // another in visual order; clusters stay indexes into the whole text.
    const TextRuns runs = TextRuns::of(text);
    ShapedInUnits units;
    units.rightToLeft = runs.rightToLeft();
    hb_buffer_t *buffer = hb_buffer_create();
    // The glyphs of a piece of a run, shaped with the rest of the text as
    // its context, appended in visual order.
    const auto shapePiece = [&](const ShapingPiece &piece, bool rightToLeft, int script, ShapedInUnits &out) {
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t *>(text.utf16()), int(text.size()),
                            unsigned(piece.start), int(piece.length));
        hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer, hb_script_t(script));
        hb_buffer_set_language(buffer, hb_language_get_default());
        if (shaping == Shaping::Literal)
            hb_shape(shaper, buffer, literalFeatures, unsigned(std::size(literalFeatures)));
        else
            hb_shape(shaper, buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t *infos = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t *positions = hb_buffer_get_glyph_positions(buffer, nullptr);
        for (unsigned i = 0; i < count; ++i) {
            out.glyphs.append(infos[i].codepoint);
            out.xAdvances.append(positions[i].x_advance);
            out.xOffsets.append(positions[i].x_offset);
            out.yOffsets.append(positions[i].y_offset);
            out.clusters.append(qsizetype(infos[i].cluster));
        }
    };
    for (const TextRuns::Run &run : runs.visualRuns()) {
        const QList<ShapingPiece> pieces = shapingPieces(text, run.start, run.length);
        if (pieces.size() == 1) {
            shapePiece(pieces.front(), run.rightToLeft, run.script, units);
            continue;
        }
        // The pieces follow one another in the run's direction; marks not
        // placed belong to the cluster of the letter they follow.
        std::vector<ShapedInUnits> shapedPieces;
        shapedPieces.reserve(size_t(pieces.size()));
        qsizetype lastCluster = -1;
        for (const ShapingPiece &piece : pieces) {
            ShapedInUnits &pieceUnits = shapedPieces.emplace_back();
            if (!piece.marksNotPlaced) {
                shapePiece(piece, run.rightToLeft, run.script, pieceUnits);
                for (const qsizetype cluster : pieceUnits.clusters)
                    lastCluster = std::max(lastCluster, cluster);
                continue;
            }
            const qsizetype cluster = lastCluster >= 0 ? lastCluster : piece.start;
            const qsizetype end = piece.start + piece.length;
            for (qsizetype i = piece.start; i < end;) {
                const auto [c, length] = characterAt(text, i, end);
                i += length;
                hb_codepoint_t glyph = 0;
                if (u_hasBinaryProperty(UChar32(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT)
                    || !hb_font_get_nominal_glyph(shaper, c, &glyph) || glyph == 0)
                    continue;
                pieceUnits.glyphs.append(glyph);
                pieceUnits.xAdvances.append(0);
                pieceUnits.xOffsets.append(0);
                pieceUnits.yOffsets.append(0);
                pieceUnits.clusters.append(cluster);
            }
            if (run.rightToLeft)
                std::reverse(pieceUnits.glyphs.begin(), pieceUnits.glyphs.end());
        }
        if (run.rightToLeft)
            std::reverse(shapedPieces.begin(), shapedPieces.end());
        for (const ShapedInUnits &piece : shapedPieces) {
            units.glyphs.append(piece.glyphs);
            units.xAdvances.append(piece.xAdvances);
            units.xOffsets.append(piece.xOffsets);
            units.yOffsets.append(piece.yOffsets);
            units.clusters.append(piece.clusters);
        }
    }
    hb_buffer_destroy(buffer);
    const auto count = unsigned(units.glyphs.size());
    giveMissingGlyphBoxesRoom(units);

    // A text not kept (too long, or keeping is off) is answered from one
    // scratch entry; a face holding too much starts again.
    const bool keep = gKeepShapedTexts && text.size() <= kLongestShapedTextKept;
    const qsizetype bytes = shapedTextBytes(qsizetype(count), text.size());
    if (keep && shapedBytesKept + bytes > kShapedBytesKept) {
        shapedTexts[0].clear();
        shapedTexts[1].clear();
        shapedBytesKept = 0;
    }
    if (keep)
        shapedBytesKept += bytes;
    static thread_local ShapedInUnits scratch;
    units.text = key;
    if (!keep) {
        scratch = std::move(units);
        return scratch;
    }
    return *kept.insert(std::move(key), std::move(units));
}

void FaceRenderer::Private::giveMissingGlyphBoxesRoom(ShapedInUnits &units) const
{
    // Where the face's missing glyph has (almost) no advance, the box shown
    // in its place takes a width of its own, so the next letter is not
    // drawn over it, and the text is measured as it is drawn: the box drawn
    // for a blank one (Khmer OS, Phetsarath OT) the width it is given; the
    // face's own box, where it has ink (Padauk), the width of its ink with
    // its left side bearing at both sides, its ink moved right of the pen
    // where it stood left of it.
    if (!units.glyphs.contains(0u))
        return;
    const hb_position_t narrowest = hb_position_t(kMissingGlyphBoxFewestEm * unitsPerEm * 64);
    hb_position_t advance = hb_position_t(kMissingGlyphBoxAdvanceEm * unitsPerEm * 64);
    hb_position_t shift = 0;
    if (!missingGlyphIsBlank()) {
        hb_glyph_extents_t box{};
        if (!hb_font_get_glyph_extents(shaper, 0, &box) || box.width <= 0)
            return;
        const hb_position_t bearing = std::max<hb_position_t>(0, box.x_bearing);
        shift = std::max<hb_position_t>(0, -box.x_bearing);
        advance = box.width + 2 * bearing;
    }
    for (qsizetype i = 0; i < units.glyphs.size(); ++i) {
        if (units.glyphs[i] == 0 && units.xAdvances[i] < narrowest) {
            units.xAdvances[i] = advance;
            units.xOffsets[i] += shift;
        }
    }
}

FaceCharacterMap FaceRenderer::characterMap(QString *error) const
{
    if (!d->characterMap)
        d->characterMap = FaceCharacterMap::readData(d->faceData, &d->characterMapError);
    if (error && d->characterMap->isEmpty() && !d->characterMapError.isEmpty())
        *error = d->characterMapError;
    return *d->characterMap;
}

FaceRenderer::ShapedText FaceRenderer::shape(QStringView text, qreal size, Shaping shaping) const
{
    ShapedText result;
    result.size = size;
    if (text.isEmpty())
        return result;
    // Counted whether or not the shaping was kept from before, so the work
    // counted does not hang on what was drawn earlier.
    WorkMeter::addGlyphs(text.size());
    const Private::ShapedInUnits &units = d->shapedInUnits(text, shaping);
    const qsizetype count = units.glyphs.size();
    const qreal s = d->scale(size) / 64.0;
    result.rightToLeft = units.rightToLeft;
    result.glyphs = units.glyphs;
    result.advances.reserve(count);
    result.offsets.reserve(count);
    result.clusters = units.clusters;
    result.text = units.text;
    result.ink = units.ink;
    for (qsizetype i = 0; i < count; ++i) {
        result.advances.append(units.xAdvances[i] * s);
        result.offsets.append(QPointF(units.xOffsets[i] * s, -units.yOffsets[i] * s));
    }
    return result;
}

qreal FaceRenderer::ShapedText::width() const
{
    qreal total = 0;
    for (qreal a : advances)
        total += a;
    return total;
}

QList<qreal> FaceRenderer::ShapedText::unitAdvances(qsizetype textLength) const
{
    QList<qreal> perUnit(textLength, 0.0);
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        if (clusters[i] >= 0 && clusters[i] < textLength)
            perUnit[clusters[i]] += advances[i];
    }
    return perUnit;
}

qreal FaceRenderer::advance(QStringView text, qreal size, Shaping shaping) const
{
    // As shape(text, size).width() sums the advances.
    if (text.isEmpty())
        return 0;
    const Private::ShapedInUnits &units = d->shapedInUnits(text, shaping);
    const qreal s = d->scale(size) / 64.0;
    qreal total = 0;
    for (const hb_position_t advance : units.xAdvances)
        total += advance * s;
    return total;
}

QRawFont FaceRenderer::rawFont(qreal size) const
{
    auto it = d->rawFonts.constFind(size);
    if (it != d->rawFonts.cend())
        return *it;
    const QRawFont font(d->faceData, size, QFont::PreferNoHinting);
    d->rawFonts.insert(size, font);
    return font;
}

QRawFont FaceRenderer::printableRawFont(qreal size) const
{
    // A registration borrowed for an earlier document may be gone.
    if (d->borrowedFor != 0 && d->borrowedFor != gPrintDocument) {
        d->borrowedFor = 0;
        d->printRegistrationTried = false;
        d->printBase = QRawFont();
        d->printFonts.clear();
    }
    if (!d->printRegistrationTried && gPrintScopes > 0) {
        // A face drawn again in the same document, by a face made anew from
        // the same bytes, is drawn through the same registration: embedded
        // once, and never given a database slot another face had in it.
        const QByteArray digest = digestOf(d->faceData);
        if (const auto it = gPrintRegistrations.constFind(digest); it != gPrintRegistrations.cend()) {
            d->printRegistrationTried = true;
            d->printBase = *it;
            d->borrowedFor = gPrintDocument;
        } else {
            registerForPrinting();
            if (d->printBase.isValid())
                gPrintRegistrations.insert(digest, d->printBase);
        }
    }
    if (!d->printRegistrationTried)
        registerForPrinting();
    if (!d->printBase.isValid())
        return rawFont(size);
    auto it = d->printFonts.constFind(size);
    if (it != d->printFonts.cend())
        return *it;
    QRawFont font = d->printBase;
    font.setPixelSize(size);
    d->printFonts.insert(size, font);
    return font;
}

void FaceRenderer::registerForPrinting() const
{
    d->printRegistrationTried = true;
    static int registrations = 0;
    const QString family = QStringLiteral("%1 GNPrint%2").arg(d->postScriptName).arg(++registrations).trimmed();
    // Qt and the PDF writer keep every face printed until the document is
    // written, so the copy leaves out the tables a face drawn from shaped
    // glyphs never reads. A large face is copied a piece at a time, as it is
    // written to its file.
    std::optional<QByteArray> renamed;
    if (d->isSfnt && d->faceData.size() > PrintFaceChunk)
        d->applicationFontId = addRenamedPrintFace(d->faceData, family);
    else if ((renamed = d->isSfnt ? SfntTables::withFamilyName(d->faceData, family, SfntTables::shapingTables())
                                  : type1WithFamilyName(d->faceData, family)))
        d->applicationFontId = addPrintFace(*renamed);
    if (d->applicationFontId >= 0) {
        if (QFontDatabase::applicationFontFamilies(d->applicationFontId).contains(family)) {
            QFont font(family);
            font.setStyleStrategy(QFont::NoFontMerging);
            font.setHintingPreference(QFont::PreferNoHinting);
            font.setPixelSize(12);
            const QRawFont base = QRawFont::fromFont(font);
            if (base.isValid() && base.familyName() == family)
                d->printBase = base;
        }
    }
    if (!d->printBase.isValid())
        qCInfo(lcFaceRenderer).noquote() << "face" << d->postScriptName
                                          << "cannot be embedded in a PDF; it is drawn as outlines";
}

QPointF FaceRenderer::drawGlyphs(QPainter *painter, QPointF origin, const ShapedText &shaped, qsizetype first,
                                 qsizetype count) const
{
    first = std::clamp<qsizetype>(first, 0, shaped.glyphs.size());
    count = std::clamp<qsizetype>(count, 0, shaped.glyphs.size() - first);
    // A glyph's drawing costs more the larger its em is on the device (in
    // points on paper, where nothing is filled at the printer's resolution);
    // under a limit on the work (the editor's paint) no more glyphs are
    // drawn than it allows, at least one.
    qreal em = shaped.size;
    if (painter) {
        const qreal determinant = std::abs(painter->deviceTransform().determinant());
        if (std::isfinite(determinant) && determinant > 0)
            em *= std::sqrt(determinant);
        const QPaintEngine *engine = painter->paintEngine();
        const QPaintDevice *device = painter->device();
        // A PDF's resolution is the same across and down; asked across, as
        // a device asked its resolution down has had a QFont made for it
        // (PdfFileOutput tells the two apart that way).
        if (engine && engine->type() == QPaintEngine::Pdf && device && device->logicalDpiX() > 0)
            em *= 72.0 / device->logicalDpiX();
    }
    const qint64 unitsEach = WorkMeter::unitsPerGlyphDrawn(em);
    if (painter && count > 1) {
        const qint64 allowed = WorkMeter::allowed();
        if (allowed / unitsEach < count) {
            count = std::max<qsizetype>(1, qsizetype(allowed / unitsEach));
            WorkMeter::noteStoppedShort();
        }
    }
    QList<quint32> glyphs;
    QList<QPointF> positions;
    QList<qsizetype> indexes; // of the glyphs in the shaped text
    glyphs.reserve(count);
    positions.reserve(count);
    indexes.reserve(count);
    QPointF pen = origin;
    for (qsizetype i = first; i < first + count; ++i) {
        glyphs.append(shaped.glyphs[i]);
        indexes.append(i);
        positions.append(pen + shaped.offsets[i]);
        pen.rx() += shaped.advances[i];
    }
    if (glyphs.isEmpty() || !painter || shaped.size <= 0)
        return pen;
    WorkMeter::add(qint64(glyphs.size()) * unitsEach);
    const QPaintEngine *engine = painter->paintEngine();
    const bool pdf = engine && engine->type() == QPaintEngine::Pdf;
    // The colour glyphs, drawn as pictures and filled shapes, which carry no
    // text: in a PDF they are also set as glyphs no one sees, so that the
    // characters they stand for copy out of it as the others do.
    QList<quint32> hiddenGlyphs;
    QList<QPointF> hiddenPositions;
    QList<qsizetype> hiddenIndexes;
    if (d->colorGlyphs) {
        // Colour glyphs are drawn as their pictures or layers; the others,
        // if the face has outlines, as outlines.
        d->drawColorGlyphs(painter, shaped, first, count, origin);
        QList<quint32> outlined;
        QList<QPointF> outlinedPositions;
        QList<qsizetype> outlinedIndexes;
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            if (!d->bitmapsOnly() && !d->colorGlyphs->isColored(glyphs[i])) {
                outlined.append(glyphs[i]);
                outlinedPositions.append(positions[i]);
                outlinedIndexes.append(indexes[i]);
            } else if (pdf && glyphs[i] != 0) {
                hiddenGlyphs.append(glyphs[i]);
                hiddenPositions.append(positions[i]);
                hiddenIndexes.append(indexes[i]);
            }
        }
        glyphs = std::move(outlined);
        positions = std::move(outlinedPositions);
        indexes = std::move(outlinedIndexes);
    }
    if (!glyphs.isEmpty()) {
        QGlyphRun run;
        run.setRawFont(pdf ? printableRawFont(shaped.size) : rawFont(shaped.size));
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        painter->drawGlyphRun(QPointF(0, 0), run);
        if (pdf) {
            if (gPrintScopes > 0)
                gPrintedFonts.insert(run.rawFont());
            d->notePrintedRun(painter, shaped, glyphs, indexes);
        }
    }
    if (!hiddenGlyphs.isEmpty()) {
        QGlyphRun run;
        run.setRawFont(printableRawFont(shaped.size));
        run.setGlyphIndexes(hiddenGlyphs);
        run.setPositions(hiddenPositions);
        painter->save();
        painter->setPen(QColor(0, 0, 0, 0));
        painter->drawGlyphRun(QPointF(0, 0), run);
        if (gPrintScopes > 0)
            gPrintedFonts.insert(run.rawFont());
        d->notePrintedRun(painter, shaped, hiddenGlyphs, hiddenIndexes);
        painter->restore();
    }
    // Where the face's missing glyph draws nothing, a box stands in its
    // place, so a character the face lacks is never drawn as nothing.
    if (shaped.glyphs.mid(first, count).contains(0u) && d->missingGlyphIsBlank())
        d->drawMissingGlyphBoxes(painter, shaped, first, count, origin);
    return pen;
}

namespace {
// Main thread and printing alike only ever add to it.
std::atomic<quint64> gGlyphExtentsFound{0};

GlyphInk::Extents glyphExtents(hb_font_t *shaper, quint32 glyph)
{
    gGlyphExtentsFound.fetch_add(1, std::memory_order_relaxed);
    hb_glyph_extents_t extents{};
    if (!hb_font_get_glyph_extents(shaper, glyph, &extents))
        return {};
    return {extents.x_bearing, extents.y_bearing, extents.width, extents.height};
}
} // namespace

quint64 FaceRenderer::glyphExtentsFound()
{
    return gGlyphExtentsFound.load(std::memory_order_relaxed);
}

QRectF FaceRenderer::inkBounds(const ShapedText &shaped, qsizetype first, qsizetype count) const
{
    first = std::clamp<qsizetype>(first, 0, shaped.glyphs.size());
    count = std::clamp<qsizetype>(count, 0, shaped.glyphs.size() - first);
    // Each glyph's extents are looked up once for the shaping; a text shaped
    // by hand, without that store, has them looked up for this answer.
    const GlyphInk *kept = shaped.ink.get();
    if (kept && !kept->found) {
        shaped.ink->extents.clear();
        shaped.ink->extents.reserve(shaped.glyphs.size());
        for (const quint32 glyph : shaped.glyphs)
            shaped.ink->extents.append(glyphExtents(d->shaper, glyph));
        shaped.ink->found = true;
    }
    if (kept && kept->extents.size() != shaped.glyphs.size())
        kept = nullptr;
    // The shaper's units are font units in 26.6, as the shaped positions.
    const qreal s = d->scale(shaped.size) / 64.0;
    QRectF ink;
    qreal pen = 0;
    for (qsizetype i = first; i < first + count; ++i) {
        const GlyphInk::Extents extents = kept ? kept->extents[i] : glyphExtents(d->shaper, shaped.glyphs[i]);
        if (extents.width != 0 && extents.height != 0) {
            const QPointF at(pen + shaped.offsets[i].x(), shaped.offsets[i].y());
            // HarfBuzz's y grows up and its height is negative.
            const QRectF glyph(QPointF(at.x() + extents.xBearing * s, at.y() - extents.yBearing * s),
                               QSizeF(extents.width * s, -extents.height * s));
            ink = ink.isNull() ? glyph.normalized() : ink.united(glyph.normalized());
        }
        pen += shaped.advances[i];
    }
    return ink;
}

void FaceRenderer::Private::drawColorGlyphs(QPainter *painter, const ShapedText &shaped, qsizetype first,
                                            qsizetype count, QPointF origin) const
{
    QPointF at = origin;
    for (qsizetype i = first; i < first + count; ++i) {
        colorGlyphs->draw(painter, shaped.glyphs[i], at + shaped.offsets[i], shaped.size);
        at.rx() += shaped.advances[i];
    }
}

void FaceRenderer::Private::drawMissingGlyphBoxes(QPainter *painter, const ShapedText &shaped, qsizetype first,
                                                  qsizetype count, QPointF origin) const
{
    // A character the face lacks is shown as a plain box where its glyph
    // would have drawn nothing: capital-high, about as wide as a space (the
    // missing glyph's own advance when it is one), outlined in the pen.
    const qreal em = shaped.size;
    const qreal height = capHeightUnits * scale(shaped.size);
    const qreal stroke = qMax(em * 0.05, 0.25);
    painter->save();
    QPen pen(painter->pen().color(), stroke);
    pen.setJoinStyle(Qt::MiterJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    QPointF at = origin;
    for (qsizetype i = first; i < first + count; ++i) {
        const qreal advance = shaped.advances[i];
        if (shaped.glyphs[i] == 0) {
            const qreal width =
                advance >= kMissingGlyphBoxFewestEm * em && advance <= 1.0 * em ? advance * 0.8 : 0.5 * em;
            const qreal left = at.x() + shaped.offsets[i].x() + qMax<qreal>(0, (advance - width) / 2);
            const qreal bottom = at.y() + shaped.offsets[i].y();
            painter->drawRect(QRectF(left + stroke / 2, bottom - height + stroke / 2, width - stroke, height - stroke));
        }
        at.rx() += advance;
    }
    painter->restore();
}

QPointF FaceRenderer::drawText(QPainter *painter, QPointF origin, QStringView text, qreal size) const
{
    const ShapedText shaped = shape(text, size);
    return drawGlyphs(painter, origin, shaped, 0, shaped.glyphs.size());
}
