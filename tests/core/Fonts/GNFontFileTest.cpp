/*
 * Checks how font files are classified, activated, named, drawn and cleaned up, using fixture
 * fonts and files written to temporary directories. Most tests wrap a path with fontFile(),
 * activate it, ask for names, metrics or bytes, and deactivate it again. The activation service is
 * one shared instance, so its counts and registered buffers carry over between tests in a process;
 * a test that leaves a file active can upset a later one. The manager is shared too, so its tests
 * reset it before and after. The later tests compare names read without activation with those
 * activation gives, first on intact files and then on damaged copies.
 */
#include "core/Files/GNFileRef.h"
#include "core/Fonts/GNFont.h"
#include "core/Fonts/GNFontFace.h"
#include "core/Fonts/GNFontFile.h"
#include "core/Fonts/GNFontFilesManager.h"
#include "platform/Files/AppleDouble.h"
#include "platform/Fonts/FaceRenderer.h"
#include "platform/Fonts/FontActivation.h"
#include "platform/Fonts/FontFaceReader.h"
#include "platform/Files/FileBytes.h"
#include "platform/Files/OpenFileWindows.h"
#include "platform/Files/SharedFileBytes.h"
#include "platform/Foundation/PlatformException.h"

#include "GNProgressDialog.h"
#include "TestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QFontInfo>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {
QString fixture(const QString &relative)
{
    return TestSupport::fixturePath(QStringLiteral("fonts/") + relative);
}

// Builds the file object without activating it, so each test decides when activation happens. The
// system flag marks a font whose activation the manager's cleanup leaves with the service.
std::shared_ptr<GNFontFile> fontFile(const QString &path, bool system = false)
{
    return GNFontFile::initWithFile(GNFileRef::initWithPath(path), system);
}

void write(const QString &path, const QByteArray &bytes = QByteArray())
{
    // Opening for writing truncates or creates the file, and the destructor flushes and closes it.
    // ASSERT_TRUE returns only from this helper, so after a failed open the calling test still
    // goes on. The default empty content is enough where the file name or companion alone decides
    // the answer.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A companion holding only Finder information with the type code.
QByteArray companionWithType(const char (&type)[5])
{
    // The fields before the data add up to 4 + 4 + 16 + 2 + 12 = 38 bytes, which is the offset
    // 0x26 the single entry declares. Adding a field or another entry means changing that offset
    // as well.
    QByteArray b = QByteArray::fromHex("00051607"   // magic
                                       "00020000")  // version
        + QByteArray(16, '\0')                      // filler
        + QByteArray::fromHex("0001"                // one entry
                              "00000009"            // Finder information
                              "00000026"            // at 38
                              "00000020");          // 32 bytes
    // The parameter is a five-character array because a four-letter literal carries a terminator;
    // only the four letters are copied. Type, creator and padding make 4 + 4 + 24 = 32 bytes, the
    // length declared in the entry.
    b += QByteArray(type, 4) + QByteArray("ATTS") + QByteArray(24, '\0');
    return b;
}

// Asks the shared service rather than the file object, so a test can see an activation that the
// file itself no longer reports.
int serviceCount(const QString &path)
{
    return FontActivation::sharedInstance().activationCount(path);
}

struct ExpectedFace
{
    const char *postscript;
    const char *full;
};
struct FixtureFile
{
    const char *path;
    // The position in this list is the face index the tests pass to GNFontFile, so the order must
    // match the order of faces in the file.
    QList<ExpectedFace> faces;
};
// The drawable fixtures and their faces, as the fixtures' README lists them
// (checked against FreeType in the activation service's own tests).
const QList<FixtureFile> &drawableFixtures()
{
    static const QList<FixtureFile> files = {
        {"GnfixSans.ttf", {{"GnfixSans-Regular", "Gnfix Sans Regular"}}},
        {"GnfixSerif.otf", {{"GnfixSerif-Regular", "Gnfix Serif Regular"}}},
        {"GnfixSans.dfont", {{"GnfixSans-Regular", "Gnfix Sans Regular"}, {"GnfixSans-Bold", "Gnfix Sans Bold"}}},
        {"GnfixSansSuit", {{"GnfixSans-Regular", "Gnfix Sans Regular"}, {"GnfixSans-Bold", "Gnfix Sans Bold"}}},
        {"type1/GnfixTimes", {{"GnfixTimes-Roman", "Gnfix Times Roman"}}},
        {"type1-family/GnfixBook", {{"GnfixBook-Light", "Gnfix Book Light"}}},
        // As Linux ships fonts.
        {"linux/GnfixTimes-Roman.pfb", {{"GnfixTimes-Roman", "Gnfix Times Roman"}}},
        {"linux/GnfixBook-Light.pfa", {{"GnfixBook-Light", "Gnfix Book Light"}}},
        {"linux/GnfixSans.ttc", {{"GnfixSans-Regular", "Gnfix Sans Regular"}, {"GnfixSans-Bold", "Gnfix Sans Bold"}}},
        {"linux/GnfixSerif.otc", {{"GnfixSerif-Regular", "Gnfix Serif Regular"}}},
    };
    return files;
}

// Whether any pixel inside rect is darker than mid-grey.
bool hasInk(const QImage &image, const QRect &rect)
{
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence the <=
    // in both loops. QRect(10, 20, 80, 62) covers x from 10 to 89 and y from 20 to 81. The
    // rectangle must lie within the image.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}

// Stands in for the progress dialog: it keeps what the manager reports, in order, and can raise on
// one chosen status text to imitate a file whose cleanup fails.
class Recorder : public ProgressReporter
{
public:
    void setProgressTypeLabelField(const QString &text) override { label = text; }
    void updateStatusField(const QString &text) override
    {
        // The raise comes before the append, so a refused text is missing from statuses while the
        // progress values reported before it stay recorded.
        if (text == failOn)
            PlatformException::raise(PlatformException::InternalInconsistencyException, QStringLiteral("refused"));
        statuses.append(text);
    }
    void setProgressMaximum(int max) override { maximum = max; }
    void updateProgressBar(int value) override { values.append(value); }

    QString failOn;
    QString label;
    QStringList statuses;
    QList<int> values;
    // Starts at -1 so that a reported maximum of 0, which an empty manager gives, can be told from
    // no report at all.
    int maximum = -1;
};
} // namespace

// The files made in the temporary directory are empty, so their answers can come only from the
// name or from the type code in the companion. None of the files is activated: classification has
// to work before activation.
TEST(GNFontFile, WorksOutContainerAndFontTypes)
{
    QTemporaryDir dir;
    auto tmp = [&](const char *name) { return dir.filePath(QString::fromLatin1(name)); };
    write(tmp("X.pfb"));
    write(tmp("Y.PFA"));
    write(tmp("Z.t1"));
    write(tmp("FOO.OTF"));
    write(tmp("coded.otf"));
    write(AppleDouble::companionPath(tmp("coded.otf")), companionWithType("FFIL"));
    write(tmp("Tee.xyz"));
    write(AppleDouble::companionPath(tmp("Tee.xyz")), companionWithType("tfil"));
    write(tmp("NoFork"));
    write(AppleDouble::companionPath(tmp("NoFork")), companionWithType("FFIL"));
    write(tmp("README"));

    const struct { QString path; int container; int type; } cases[] = {
        {fixture(QStringLiteral("GnfixSans.ttf")), 6, 0},
        {fixture(QStringLiteral("GnfixSerif.otf")), 5, 2},
        {fixture(QStringLiteral("GnfixSans.dfont")), 4, 0},
        {fixture(QStringLiteral("GnfixSansSuit")), 6, 0},       // 'FFIL' holding 'sfnt'
        {fixture(QStringLiteral("type1/GnfixTimes")), 3, 1},    // 'FFIL' without 'sfnt'
        {tmp("X.pfb"), 7, 1},
        {tmp("Y.PFA"), 7, 1},
        {tmp("Z.t1"), 7, 1},
        // Collections by the outlines of their first face.
        {fixture(QStringLiteral("linux/GnfixSans.ttc")), 6, 0},
        {fixture(QStringLiteral("linux/GnfixSerif.otc")), 5, 2},
        {tmp("FOO.OTF"), 5, 2},
        {tmp("coded.otf"), 5, 2},                               // the extension wins
        {tmp("Tee.xyz"), 6, 0},
        {tmp("NoFork"), 3, 1},                                  // no resource fork to open
        {tmp("README"), 0, 3},
    };
    for (const auto &c : cases) {
        auto file = fontFile(c.path);
        EXPECT_EQ(file->fontContainerType(), c.container) << c.path.toStdString();
        EXPECT_EQ(file->fontType(), c.type) << c.path.toStdString();
    }
    // A file object made without any reference answers the same pair, 0 and 3, as the README
    // above, which has neither a known extension nor a companion.
    GNFontFile noFile;
    EXPECT_EQ(noFile.fontContainerType(), 0);
    EXPECT_EQ(noFile.fontType(), 3);
}

TEST(GNFontFile, RequiresAFileReference)
{
    EXPECT_THROW(GNFontFile(nullptr, false), PlatformException);
    auto file = fontFile(fixture(QStringLiteral("GnfixSans.ttf")));
    EXPECT_EQ(file->fileAlias().resolve(), std::optional<QString>(fixture(QStringLiteral("GnfixSans.ttf"))));
    EXPECT_FALSE(file->isActive());
    EXPECT_EQ(file->numberFaces(), 0);
    EXPECT_EQ(file->postscriptName(0), QStringLiteral("Helvetica"));
    EXPECT_EQ(file->faceStatus(0), -1);
}

// Takes each fixture through activate, deactivate, activate, activate and deactivate, so the
// service's count for the path goes 1, 0, 1, 1, 0.
TEST(GNFontFile, ActivationListsTheFacesWithTheirNamesAndBytes)
{
    for (const FixtureFile &fx : drawableFixtures()) {
        const QString path = fixture(QString::fromLatin1(fx.path));
        auto file = fontFile(path);
        file->activate();
        ASSERT_TRUE(file->isActive()) << fx.path;
        ASSERT_EQ(file->numberFaces(), fx.faces.size()) << fx.path;
        for (int i = 0; i < fx.faces.size(); ++i) {
            EXPECT_EQ(file->postscriptName(i), QString::fromLatin1(fx.faces[i].postscript)) << fx.path;
            EXPECT_EQ(file->fontName(i), QString::fromLatin1(fx.faces[i].full)) << fx.path;
            EXPECT_EQ(file->faceStatus(i), 0);
            EXPECT_EQ(file->faceStatusDescription(i), QStringLiteral("OK"));
            // Faces of a suitcase each have bytes of their own and so index 0, while faces of a
            // collection share theirs. Face 1 of GnfixSans.dfont has index 0 and face 1 of
            // GnfixSans.ttc has index 1; the check below tells them apart by the path's final "c".
            EXPECT_FALSE(file->faceData(i).isEmpty());
            // A collection's faces are read from the whole file.
            EXPECT_EQ(file->faceIndexInData(i), QByteArrayView(fx.path).endsWith("c") ? i : 0) << fx.path;
            EXPECT_FALSE(file->isSymbolEncoded(i));
        }
        // Naming the family gives nothing to Qt; the family named is the one
        // Qt draws the face under once it is made drawable.
        const int buffers = FontActivation::sharedInstance().registeredBufferCount();
        // The order matters here: the family is asked for and the buffer count compared before
        // drawableFamily() is called, since that call may register the face with Qt and change the
        // count.
        const QString family = file->familyName();
        EXPECT_FALSE(family.isEmpty()) << fx.path;
        EXPECT_EQ(FontActivation::sharedInstance().registeredBufferCount(), buffers) << fx.path;
        EXPECT_EQ(family, file->face(0)->drawableFamily()) << fx.path;

        // Bytes handed out outlive the activation, and so do the faces' own.
        const QByteArray data = file->faceData(0);
        // Deactivating keeps the faces; activating again rebuilds, not doubles, them.
        file->deactivate();
        // The bytes were taken while the file was active and are loaded after it was deactivated,
        // so they must not depend on memory that deactivation releases.
        EXPECT_TRUE(QRawFont(data, 12).isValid()) << fx.path;
        EXPECT_EQ(file->faceData(0), data) << fx.path;
        EXPECT_FALSE(file->isActive());
        EXPECT_EQ(serviceCount(path), 0);
        EXPECT_EQ(file->numberFaces(), fx.faces.size());
        file->activate();
        EXPECT_EQ(file->numberFaces(), fx.faces.size()) << fx.path;
        EXPECT_EQ(file->postscriptName(0), QString::fromLatin1(fx.faces[0].postscript));
        // Activating an active file changes nothing.
        file->activate();
        // If the second activate() had been counted by the service, the one deactivate() below
        // would not bring the count back to 0, and the path would stay activated for later tests.
        EXPECT_EQ(serviceCount(path), 1);
        file->deactivate();
    }
}

TEST(GNFontFile, MissingPrinterFontKeepsTheFaceButNotItsName)
{
    auto file = fontFile(fixture(QStringLiteral("type1-missing/GnfixTimes")));
    file->activate();
    ASSERT_TRUE(file->isActive());
    ASSERT_EQ(file->numberFaces(), 1);
    EXPECT_EQ(file->faceStatus(0), 0); // not asked yet
    // Asking for the name is what discovers the missing printer font: the status is 0 before this
    // call and 1 after it, so these checks cannot be reordered. The face stays in the list and,
    // unlike an index past the list, still has a font, in the family "Helvetica".
    EXPECT_EQ(file->postscriptName(0), QStringLiteral("Helvetica"));
    EXPECT_EQ(file->faceStatus(0), 1);
    EXPECT_EQ(file->faceStatusDescription(0), QStringLiteral("Missing printer font file"));
    EXPECT_EQ(file->fontName(0), QStringLiteral("Helvetica"));
    EXPECT_EQ(file->familyName(), QStringLiteral("Helvetica"));
    EXPECT_EQ(file->numberFaces(), 1);
    EXPECT_TRUE(file->faceData(0).isEmpty());
    EXPECT_EQ(file->nsFont(0)->family(), QStringLiteral("Helvetica"));
    file->deactivate();
}

TEST(GNFontFile, FaceIndexPastTheListAnswersAsAFileWithoutFaces)
{
    auto file = fontFile(fixture(QStringLiteral("GnfixSans.ttf")));
    file->activate();
    // The file holds one face, so 1 is the first index past the list, and -1 tests the lower
    // bound. The name and status are those of a file that was never activated, and there is no
    // font object at all.
    for (int index : {1, 2, -1, 1000}) {
        EXPECT_EQ(file->postscriptName(index), QStringLiteral("Helvetica")) << index;
        EXPECT_EQ(file->fontName(index), QStringLiteral("Helvetica")) << index;
        EXPECT_EQ(file->faceStatus(index), -1) << index;
        EXPECT_EQ(file->faceStatusDescription(index), QStringLiteral("Bad font - unknown reason")) << index;
        EXPECT_FALSE(file->nsFont(index)) << index;
        EXPECT_TRUE(file->faceData(index).isEmpty()) << index;
    }
    file->setNSFont(7, QFont()); // ignored
    file->deactivate();
}

TEST(GNFontFile, BrokenFilesActivateNothingAndStopNothingAfterThem)
{
    const QStringList paths{fixture(QStringLiteral("broken/truncated.ttf")), fixture(QStringLiteral("GnfixSans.ttf")),
                            fixture(QStringLiteral("broken/badoffset.ttf")), fixture(QStringLiteral("broken/badmap.dfont")),
                            fixture(QStringLiteral("broken/notafont.ttf")), fixture(QStringLiteral("GnfixSerif.otf"))};
    // Broken and good files alternate and all are activated before any is checked. A broken file
    // that disturbed the service would therefore show up in a good one activated before or after
    // it.
    QList<std::shared_ptr<GNFontFile>> files;
    for (const QString &path : paths) {
        files.append(fontFile(path));
        files.last()->activate();
    }
    for (const auto &file : files) {
        const bool good = !file->fileRef()->fullFilePath().contains(QLatin1String("/broken/"));
        EXPECT_EQ(file->isActive(), good) << file->fileRef()->fileName().toStdString();
        if (good) {
            EXPECT_EQ(file->faceStatusDescription(0), QStringLiteral("OK"));
        } else {
            EXPECT_EQ(file->numberFaces(), 0);
            EXPECT_EQ(file->postscriptName(0), QStringLiteral("Helvetica"));
            // Not the family the font resolver finds for "Helvetica" here.
            EXPECT_EQ(file->familyName(), QStringLiteral("Helvetica"));
            EXPECT_EQ(file->faceStatus(0), -1);
            EXPECT_EQ(file->faceStatusDescription(0), QStringLiteral("Bad font - unknown reason"));
        }
        // Also called for the broken files, which never became active, so deactivating an inactive
        // file has to be harmless.
        file->deactivate();
    }
}

// Lines are measured by the metrics activation reads with the names, so a
// long print can be paged without reading its faces' bytes: they must be
// those of the face drawn from the bytes, for every kind of file.
TEST(GNFontFile, LineMetricsFromActivationAreThoseOfTheFaceDrawn)
{
    QStringList paths;
    for (const FixtureFile &fx : drawableFixtures())
        paths.append(fixture(QString::fromLatin1(fx.path)));
    const QString large = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_TRUE(QFile::exists(large)) << "fonts-dejavu-core is needed (scripts/install-deps.sh)";
    paths.append(large);
    for (const QString &path : paths) {
        auto file = fontFile(path);
        // bytesRead() is a running total, so only the difference from this starting value belongs
        // to the file under test.
        const quint64 before = FileBytes::bytesRead();
        file->activate();
        ASSERT_GT(file->numberFaces(), 0) << path.toStdString();
        QList<FaceDesignMetrics> fromActivation;
        // The metrics of all faces are collected before faceData() is called for any of them.
        // Fetching the bytes inside this loop would add to the running total and spoil the check
        // that follows it.
        for (int i = 0; i < file->numberFaces(); ++i) {
            const auto metrics = file->designMetrics(i);
            ASSERT_TRUE(metrics) << path.toStdString();
            fromActivation.append(*metrics);
        }
        // Only the large font is held to this limit, less than a quarter of its size: of an
        // 800,000-byte file, fewer than 200,000 bytes may be read by activation and the metrics
        // together.
        if (path == large)
            EXPECT_LT(FileBytes::bytesRead() - before, quint64(QFileInfo(path).size()) / 4);
        for (int i = 0; i < file->numberFaces(); ++i) {
            // The same face is built a second time from its bytes. Comparing ascent and reach at
            // size 12 as well as the design metrics also covers the scaling, which is what line
            // measuring uses.
            const auto face = FaceRenderer::fromData(file->faceData(i), file->faceIndexInData(i));
            ASSERT_TRUE(face) << path.toStdString();
            EXPECT_EQ(face->designMetrics(), fromActivation[i]) << path.toStdString() << " face " << i;
            EXPECT_EQ(face->ascent(12), fromActivation[i].ascent(12));
            EXPECT_EQ(face->reachBelow(12), fromActivation[i].reachBelow(12));
        }
        file->deactivate();
    }
}

TEST(GNFontFile, ActivatedFacesDrawFromTheirFamilyAndFromTheirOwnBytes)
{
    for (const FixtureFile &fx : drawableFixtures()) {
        auto file = fontFile(fixture(QString::fromLatin1(fx.path)));
        file->activate();
        for (int i = 0; i < file->numberFaces(); ++i) {
            const QString what = QStringLiteral("%1 face %2").arg(QString::fromLatin1(fx.path)).arg(i);
            // The result is dropped; the call makes sure that nsFont() is asked of a face whose
            // name has already been looked up.
            file->postscriptName(i);
            // This is a copy, so the pixel size set further down does not reach the font held by
            // the file. The point size is checked first because QFont reports -1 for it once a
            // pixel size has been set.
            QFont font = *file->nsFont(i);
            EXPECT_EQ(font.pointSize(), 12);
            EXPECT_EQ(QFontInfo(font).family(), file->face(i)->drawableFamily()) << what.toStdString();
            EXPECT_EQ(QFontInfo(font).styleName(), file->face(i)->styleName()) << what.toStdString();

            QImage image(200, 100, QImage::Format_RGB32);
            image.fill(Qt::white);
            {
                // The painter has a block of its own so that drawing on the image has ended before
                // hasInk() reads the pixels.
                QPainter painter(&image);
                painter.setPen(Qt::black);
                font.setPixelSize(64);
                painter.setFont(font);
                // The left half is drawn through the family name and the right half, starting at x
                // = 110, from the face's bytes. Both baselines are at y = 80, just inside the
                // rectangles checked below, which reach down to y = 81.
                painter.drawText(QPoint(10, 80), QStringLiteral("A"));

                QRawFont raw(file->faceData(i), 64);
                ASSERT_TRUE(raw.isValid()) << what.toStdString();
                QGlyphRun run;
                run.setRawFont(raw);
                run.setGlyphIndexes(raw.glyphIndexesForString(QStringLiteral("A")));
                run.setPositions({QPointF(110, 80)});
                // Glyph 0 is the missing-glyph shape, which can leave ink of its own. Without this
                // check a font lacking "A" could pass the ink test.
                ASSERT_NE(run.glyphIndexes().value(0), 0u) << what.toStdString();
                painter.drawGlyphRun(QPointF(0, 0), run);
            }
            EXPECT_TRUE(hasInk(image, QRect(10, 20, 80, 62))) << what.toStdString() << " (by family)";
            EXPECT_TRUE(hasInk(image, QRect(110, 20, 80, 62))) << what.toStdString() << " (from bytes)";
            // The strip of the top ten rows lies above both letters and must stay white; otherwise
            // an image that is dark all over would pass the two checks above.
            EXPECT_FALSE(hasInk(image, QRect(0, 0, 200, 10))) << what.toStdString();
        }
        file->deactivate();
    }
}

TEST(GNFontFilesManager, CleanUpDeactivatesFilesButLeavesSystemFontsWithTheService)
{
    GNFontFilesManager::resetSharedInstance();
    GNFontFilesManager &manager = GNFontFilesManager::sharedInstance();
    EXPECT_THROW(manager.addFont(nullptr), PlatformException);

    const QString userPath = fixture(QStringLiteral("GnfixSerif.otf"));
    const QString systemPath = fixture(QStringLiteral("GnfixSans.dfont"));
    auto inactive = fontFile(fixture(QStringLiteral("GnfixSans.ttf")));
    auto user = fontFile(userPath);
    auto system = fontFile(systemPath, true);
    // The order gives the files the indexes 0 (inactive), 1 (user) and 2 (system). The dialog
    // checks below expect the index and name of the last one.
    manager.addFont(inactive);
    manager.addFont(user);
    manager.addFont(system);
    user->activate();
    system->activate();

    GNProgressDialog dialog;
    dialog.setProgressTypeLabelField(QStringLiteral("Cleaning up fonts"));
    manager.cleanUpFonts(&dialog);
    EXPECT_EQ(dialog.progressBar()->maximum(), 3);
    EXPECT_EQ(dialog.progressBar()->value(), 2); // the running index counts inactive files too
    EXPECT_EQ(dialog.statusField()->text(), QStringLiteral("GnfixSans.dfont"));
    EXPECT_EQ(dialog.progressTypeLabelField()->text(), QStringLiteral("Cleaning up fonts"));

    EXPECT_FALSE(user->isActive());
    EXPECT_FALSE(system->isActive());
    EXPECT_EQ(serviceCount(userPath), 0);
    EXPECT_EQ(serviceCount(systemPath), 1); // never handed back to the service
    // The system file already reports itself inactive, so the test hands its container back to the
    // service directly. Left alone, the count of 1 would outlive this test, and later ones expect
    // 0 for the same path.
    FontActivation::sharedInstance().deactivate(system->atsFontContainer());
    GNFontFilesManager::resetSharedInstance();
    // The reference taken at the start is used again after the reset, which relies on the reset
    // emptying the manager in place rather than replacing it.
    EXPECT_TRUE(manager.fonts().isEmpty());

    Recorder none;
    manager.cleanUpFonts(&none);
    EXPECT_EQ(none.maximum, 0);
    EXPECT_TRUE(none.statuses.isEmpty());
}

TEST(GNFontFilesManager, CleanUpGoesOnPastAFileThatFails)
{
    GNFontFilesManager::resetSharedInstance();
    GNFontFilesManager &manager = GNFontFilesManager::sharedInstance();
    const QStringList names{QStringLiteral("GnfixSans.ttf"), QStringLiteral("GnfixSerif.otf"),
                            QStringLiteral("GnfixSans.dfont")};
    QList<std::shared_ptr<GNFontFile>> files;
    for (const QString &name : names) {
        files.append(fontFile(fixture(name)));
        manager.addFont(files.last());
        files.last()->activate();
    }
    Recorder recorder;
    recorder.failOn = QStringLiteral("GnfixSerif.otf");
    manager.cleanUpFonts(&recorder);
    EXPECT_EQ(recorder.maximum, 3);
    // The progress values below trace the run: 0 for the first file, 1 for the second before its
    // status is refused, and 1 again for the third. The refused name is missing from the statuses,
    // and the file after it is still handled.
    EXPECT_EQ(recorder.statuses, (QStringList{QStringLiteral("GnfixSans.ttf"), QStringLiteral("GnfixSans.dfont")}));
    // The failed file does not advance the count.
    EXPECT_EQ(recorder.values, (QList<int>{0, 1, 1}));
    EXPECT_FALSE(files[0]->isActive());
    // The raise cut this file's cleanup short, so it is still active here; the reset that follows
    // is what deactivates it.
    EXPECT_TRUE(files[1]->isActive());
    EXPECT_FALSE(files[2]->isActive());
    GNFontFilesManager::resetSharedInstance();
    EXPECT_FALSE(files[1]->isActive());
    // The count covers the whole process, so it reaches 0 only if the tests run before this one
    // have given back their buffers too.
    EXPECT_EQ(FontActivation::sharedInstance().registeredBufferCount(), 0);
}

namespace {
// Counts the paint events delivered to the widget it is installed on.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false passes the event on, so the widget still paints itself and is only
        // observed.
        return false;
    }
};
} // namespace

TEST(GNProgressDialog, StatusChangesShowAtOnceWithoutTheEventLoop)
{
    GNProgressDialog dialog;
    dialog.beginSheet(nullptr);
    // A window that is not yet exposed gets no paints, so the test waits here, which runs the
    // event loop. The counter is installed only afterwards, which keeps the first paints of the
    // window out of the count.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.progressPanel(), TestSupport::kHangMsecs));
    PaintCounter counter;
    dialog.statusField()->installEventFilter(&counter);

    dialog.updateStatusField(QStringLiteral("GnfixSans.ttf"));
    // No event loop runs between the update and this check, so the paint must have happened inside
    // updateStatusField() itself. That matters because cleanup and loading keep the thread busy.
    EXPECT_GT(counter.paints, 0);
    EXPECT_EQ(dialog.statusField()->text(), QStringLiteral("GnfixSans.ttf"));
    const int before = counter.paints;
    dialog.setProgressTypeLabelField(QStringLiteral("Loading fonts"));
    // The filter sits on the status field, yet changing the type label must bring it a paint as
    // well, again before the call returns.
    EXPECT_GT(counter.paints, before);

    dialog.cancelClick();
    EXPECT_FALSE(dialog.progressPanel()->isVisible());
}

namespace {
// Face 0's PostScript name as the name table alone gives it, where it does.
std::optional<QString> nameTablePostScriptName(const QString &path)
{
    const auto file = OpenFile::open(path);
    if (!file)
        return std::nullopt;
    OpenFileWindows windows(*file);
    return FontFaceReader::nameTablePostScriptName(windows);
}
} // namespace

TEST(GNFontFile, FaceZerosPostScriptNameReadUnactivatedIsTheOneActivationGives)
{
    // Every file the fixtures and this computer hold: where the name can be
    // read without activating the file, it is the name the activated font
    // answers; the files it cannot be read from (suitcases, Type 1, damaged
    // files) are left to activation.
    QStringList paths;
    // An empty list of patterns means no filtering by name. The fixtures need that because their
    // suitcases have no extension, while the system's font directory is limited to known font
    // extensions.
    const struct
    {
        QString root;
        QStringList names;
    } trees[] = {{TestSupport::fixturePath(QStringLiteral("fonts")), {}},
                 {QStringLiteral("/usr/share/fonts"),
                  {QStringLiteral("*.ttf"), QStringLiteral("*.otf"), QStringLiteral("*.ttc"), QStringLiteral("*.otc"),
                   QStringLiteral("*.pfb"), QStringLiteral("*.t1")}}};
    for (const auto &tree : trees) {
        QDirIterator it(tree.root, tree.names, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            paths.append(it.next());
    }
    // These counters keep the comparisons from passing on nothing: at the end there must be files
    // named without activation, files left to it, and a good share named from the name table.
    int named = 0, left = 0, fromNameTable = 0;
    for (const QString &path : std::as_const(paths)) {
        SCOPED_TRACE(path.toStdString());
        const auto read = FontActivation::readFirstPostScriptName(path);
        // Every kind of file is named, as activation names it; a file whose
        // face 0 activation cannot name answers "Helvetica" for its name.
        const auto anyKind = FontActivation::readFaceZeroPostScriptName(path);
        // Has to come before the GNFont is made, because that object activates the file and would
        // hide an activation left behind by the two reads above.
        EXPECT_EQ(FontActivation::sharedInstance().activationCount(path), 0);
        auto font = GNFont::initWithFontFile(fontFile(path));
        // No activate() call is made in this test; the file is nevertheless active when checked
        // below, so the GNFont has activated it by the time its name is answered.
        const QString activated = font->postscriptName(0);
        EXPECT_EQ(anyKind.value_or(QStringLiteral("Helvetica")), activated);
        // The three readers nest: a name found in the name table is also what
        // readFirstPostScriptName() gives, and a name from that is also what
        // readFaceZeroPostScriptName() gives.
        if (read)
            EXPECT_EQ(anyKind, read);
        if (read) {
            EXPECT_EQ(*read, activated);
            EXPECT_TRUE(font->isActive());
            ++named;
        } else {
            ++left;
        }
        // Where the name table alone names the face, it is that name.
        if (const auto fromTable = nameTablePostScriptName(path)) {
            EXPECT_EQ(fromTable, read);
            ++fromNameTable;
        }
        font->deactivate();
    }
    EXPECT_GT(named, 0);
    EXPECT_GT(left, 0);
    // Most files are named from their name table alone.
    EXPECT_GT(fromNameTable, named / 2);
    for (const char *unread : {"GnfixSans.dfont", "GnfixSansSuit", "linux/GnfixTimes-Roman.pfb", "linux/GnfixBook-Light.pfa",
                               "broken/notafont.ttf"})
        EXPECT_FALSE(FontActivation::readFirstPostScriptName(fixture(QString::fromLatin1(unread)))) << unread;
    for (const char *read : {"GnfixSans.ttf", "GnfixSerif.otf", "linux/GnfixSans.ttc", "linux/GnfixSerif.otc"})
        EXPECT_TRUE(FontActivation::readFirstPostScriptName(fixture(QString::fromLatin1(read)))) << read;
}

TEST(GNFontFile, FaceZerosPostScriptNameOfEveryKindOfFontFileIsReadUnactivatedAndKeptNowhere)
{
    // The kinds a catalog holds, each named without activation as the
    // activated font names face 0; nothing where activation names none.
    const struct
    {
        const char *file;
        const char *name;
    } cases[] = {
        {"GnfixSerif.otf", "GnfixSerif-Regular"},
        {"linux/GnfixSans.ttc", "GnfixSans-Regular"},
        {"GnfixSans.dfont", "GnfixSans-Regular"},            // data-fork suitcase
        {"GnfixSansSuit", "GnfixSans-Regular"},              // resource-fork suitcase
        {"linux/GnfixTimes-Roman.pfb", "GnfixTimes-Roman"}, // Type 1, binary
        {"linux/GnfixBook-Light.pfa", "GnfixBook-Light"},   // Type 1, text
        {"type1/GnfixTimes", "GnfixTimes-Roman"},           // Type 1 suitcase, through its printer font
        {"type1/GnfixTimRom", "GnfixTimes-Roman"},          // the printer font file itself
        {"type1-family/GnfixBook", "GnfixBook-Light"},      // family suitcase: its plain face
        {"type1-missing/GnfixTimes", nullptr},              // printer font file missing
        {"broken/badmap.dfont", nullptr},
        {"broken/notafont.ttf", nullptr},
    };
    for (const auto &c : cases) {
        const QString path = fixture(QString::fromLatin1(c.file));
        SCOPED_TRACE(c.file);
        // Drops bytes kept from earlier use of the same fixture. Otherwise the holds() check below
        // could report what another test left rather than what this read kept. That check also has
        // to precede the activation.
        SharedFileBytes::releaseUnused();
        const auto read = FontActivation::readFaceZeroPostScriptName(path);
        EXPECT_EQ(read, c.name ? std::optional(QString::fromLatin1(c.name)) : std::nullopt);
        EXPECT_EQ(FontActivation::sharedInstance().activationCount(path), 0);
        EXPECT_FALSE(SharedFileBytes::holds(path));
        auto font = GNFont::initWithFontFile(fontFile(path));
        EXPECT_EQ(font->postscriptName(0), c.name ? QString::fromLatin1(c.name) : QStringLiteral("Helvetica"));
        font->deactivate();
    }
}

namespace {
// Copies of a font whose name table (at offset, length bytes long) is
// changed in each of the ways that decide which record names the face: the
// PostScript name records' characters, encodings, platforms, languages,
// lengths and offsets.
QList<QByteArray> nameRecordsChanged(const QByteArray &whole, qsizetype offset, qsizetype length)
{
    // Font tables store numbers with the high byte first. The casts to quint8 stop a byte of 0x80
    // or more from being sign-extended: bytes 04 09 give 0x409. It reads from the unchanged font,
    // while set16 below writes to a copy, which detaches from the original on its first write.
    const auto u16 = [&whole](qsizetype at) { return quint16(quint8(whole[at]) << 8 | quint8(whole[at + 1])); };
    const auto set16 = [](QByteArray &bytes, qsizetype at, quint16 value) {
        bytes[at] = char(value >> 8);
        bytes[at + 1] = char(value & 0xff);
    };
    QList<QByteArray> changed;
    // The name table starts with a six-byte header: format, record count and the offset of the
    // string storage, two bytes each. Records of 12 bytes follow, so record n begins at 6 + 12 *
    // n.
    const int count = u16(offset + 2);
    const qsizetype storage = offset + u16(offset + 4);
    // Stops at the first record that does not fit completely in the table. With a length of 30,
    // records 0 and 1 are visited, since 6 + 12 * 2 = 30, and a claimed third is not.
    for (int n = 0; n < count && 6 + 12 * (n + 1) <= length; ++n) {
        const qsizetype record = offset + 6 + 12 * n;
        if (u16(record + 6) != 6)
            continue;
        const bool windows = u16(record) == 3;
        // The record's last field is relative to the string storage, not to the table or the file,
        // so the three offsets have to be added up.
        const qsizetype string = storage + u16(record + 10);
        // A character no PostScript name holds, a space, one beyond ASCII.
        for (const char *put : {"(", " ", "\xe9"}) {
            // Windows strings are UTF-16 with the high byte first, so their first character takes
            // two bytes: "(" becomes 00 28, and the last case becomes 01 e9. On other platforms
            // the single byte at the start of the string is replaced.
            QByteArray bytes = whole;
            if (windows)
                bytes[string] = put[0] == '\xe9' ? '\x01' : '\0';
            bytes[string + (windows ? 1 : 0)] = put[0];
            changed.append(bytes);
        }
        // Each pair is a byte offset within the record and the value put there: 0 is the platform,
        // 2 the encoding, 4 the language, 8 the length and 10 the string offset. A pair can match
        // what the record already holds, such as language 0x409, and then yields an unchanged
        // copy, which must simply be named as usual.
        for (const auto &[field, value] : {std::pair{0, 0}, {0, 1}, {2, 10}, {4, 0x40c}, {4, 0x409}, {4, 0},
                                           {8, 0}, {8, 1}, {8, 0xfff0}, {10, 0xfff0}}) {
            QByteArray bytes = whole;
            set16(bytes, record + field, quint16(value));
            changed.append(bytes);
        }
    }
    // A second US English Windows record named 6 (the subfamily's, before
    // the PostScript name's), with the PostScript name's language US English
    // or not: the last US English one names the face.
    qsizetype subfamily = -1, postscript = -1;
    for (int n = 0; n < count && 6 + 12 * (n + 1) <= length; ++n) {
        const qsizetype record = offset + 6 + 12 * n;
        if (u16(record) == 3 && u16(record + 6) == 2)
            subfamily = record;
        if (u16(record) == 3 && u16(record + 6) == 6)
            postscript = record;
    }
    if (subfamily >= 0 && postscript > subfamily) {
        // With 0x409 both records are US English and the PostScript name's, being last, decides.
        // With 0x40c that record no longer counts as US English, so the former subfamily record is
        // the last one that does.
        for (const quint16 language : {0x409, 0x40c}) {
            QByteArray bytes = whole;
            set16(bytes, subfamily + 4, 0x409);
            set16(bytes, subfamily + 6, 6);
            set16(bytes, postscript + 4, language);
            changed.append(bytes);
        }
    }
    // The name table in format 1.
    QByteArray format1 = whole;
    set16(format1, offset, 1);
    changed.append(format1);
    return changed;
}
} // namespace

TEST(GNFontFile, FaceZerosPostScriptNameOfADamagedFileIsReadOnlyWhereActivationReadsIt)
{
    // Fonts cut short at and around their tables' ends and the reads'
    // boundaries, and with a name table out of the file: the name read
    // unactivated is the first named face FreeType finds in the same bytes
    // held whole, and the name activation gives; nothing where it finds none.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto u32 = [](const QByteArray &bytes, qsizetype at) {
        return quint32(quint8(bytes[at])) << 24 | quint32(quint8(bytes[at + 1])) << 16 | quint32(quint8(bytes[at + 2])) << 8
            | quint32(quint8(bytes[at + 3]));
    };
    int variants = 0, named = 0, fromNameTable = 0;
    for (const char *source : {"GnfixSans.ttf", "GnfixSerif.otf", "linux/GnfixSans.ttc", "linux/GnfixSerif.otc"}) {
        const QByteArray whole = TestSupport::readFile(fixture(QString::fromLatin1(source)));
        // Larger than the highest fixed cut, 8193, so each of those cuts really shortens the font;
        // left() would otherwise return it whole.
        ASSERT_GT(whole.size(), 8200);
        // The table directory of the font, or of a collection's first font.
        const qsizetype directory = whole.startsWith("ttcf") ? qsizetype(u32(whole, 12)) : 0;
        // The table count is the two-byte number 4 bytes into the directory. A 12-byte header and
        // 16 bytes per table make up the directory, so a plain font with 10 tables has its
        // directory end at 172.
        const int tables = int(quint8(whole[directory + 4])) << 8 | quint8(whole[directory + 5]);
        QList<QByteArray> damaged;
        // For a plain font, 12 bytes leave the directory header without any record, and the
        // directory's end leaves all records but no table data. The three cuts around 8192 fall
        // just before, on and just after that size, and the last drops a single byte.
        for (qsizetype cut : {qsizetype(12), qsizetype(16), directory + 12 + 16 * tables, qsizetype(8191), qsizetype(8192),
                              qsizetype(8193), whole.size() / 2, whole.size() - 1})
            damaged.append(whole.left(cut));
        for (int t = 0; t < tables; ++t) {
            const qsizetype record = directory + 12 + 16 * t;
            const qsizetype offset = u32(whole, record + 8), length = u32(whole, record + 12);
            // Two bytes into the table and one byte short of its end: a table at 1000 with length
            // 200 gives files of 1002 and 1199 bytes.
            damaged.append(whole.left(offset + 2));
            damaged.append(whole.left(offset + length - 1));
            if (whole.mid(record, 4) == "name") {
                // Only the table's offset in the directory changes, to 0x7f000000, far beyond the
                // end of the file. The size 4 is passed explicitly because the literal contains
                // zero bytes, at which the string would otherwise end.
                QByteArray outside = whole;
                outside.replace(record + 8, 4, QByteArray("\x7f\0\0\0", 4));
                damaged.append(outside);
                damaged.append(nameRecordsChanged(whole, offset, length));
            }
        }
        for (const QByteArray &bytes : std::as_const(damaged)) {
            // The running number gives each variant a path of its own. Activations are counted and
            // shared bytes looked up by path, so reusing one could mix the state of two variants.
            const QString path = dir.filePath(QStringLiteral("%1-%2").arg(variants++).arg(QFileInfo(QString::fromLatin1(source)).fileName()));
            write(path, bytes);
            SCOPED_TRACE(QStringLiteral("%1 (%2 of %3 bytes)").arg(path).arg(bytes.size()).arg(whole.size()).toStdString());
            // The reference answer comes from the same bytes held in memory. It is the first face
            // with a name, not necessarily face 0: if face 0 of a collection has none, the next
            // named face supplies it.
            std::optional<QString> expected;
            for (const FontFaceReader::Face &face : FontFaceReader::read(bytes))
                if (!face.postscriptName.isEmpty()) {
                    expected = face.postscriptName;
                    break;
                }
            const auto read = FontActivation::readFirstPostScriptName(path);
            // Below 16 bytes the file reader must answer nothing, whatever the in-memory reader
            // finds; the 12-byte cut is the case that falls under this rule.
            EXPECT_EQ(read, bytes.size() >= 16 ? expected : std::nullopt);
            // The name table alone may stay silent about a damaged file, but where it does answer,
            // the answer has to agree.
            if (const auto fromTable = nameTablePostScriptName(path)) {
                EXPECT_EQ(fromTable, expected);
                ++fromNameTable;
            }
            if (read) {
                ++named;
                auto font = GNFont::initWithFontFile(fontFile(path));
                EXPECT_EQ(font->postscriptName(0), *read);
                font->deactivate();
            }
        }
    }
    EXPECT_GT(named, 0);
    // Together these bounds show that the variants cover both outcomes: some damaged files can
    // still be named and some cannot, and some names need more than the name table.
    EXPECT_LT(named, variants);
    EXPECT_GT(fromNameTable, 0);
    EXPECT_LT(fromNameTable, named);
}
