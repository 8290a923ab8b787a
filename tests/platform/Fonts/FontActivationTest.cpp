/*
 * Exercises font activation and face reading on fixture and installed font files, checking the
 * results against fc-query output, fixed names and error codes. An activation test turns a path
 * into a container, the container into face references, and a reference into names, data or a
 * drawable family, then deactivates the container again. The activation service is one shared
 * instance and the printer font lookup is set for the whole program, so a test that left either
 * changed would disturb the ones after it. The last two tests skip the service and hand file bytes
 * straight to the face reader.
 */
#include "platform/Fonts/FontActivation.h"
#include "platform/Fonts/FontFaceReader.h"

#include "core/Fonts/Type1PrinterFont.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Suitcases reach their printer font files through the font model's lookup,
// as in the programs.
[[maybe_unused]] const bool kPrinterFontLookupSet = [] {
    // The initializer of a namespace-scope constant runs before gtest starts its tests, so they
    // find the lookup already set. The constant's value itself is never read.
    FontActivation::setPrinterFontLookup(Type1PrinterFont::activationLookup());
    return true;
}();

// Takes a path below the fonts fixture folder: "type1/GnfixTimes" is looked up as
// "fonts/type1/GnfixTimes".
QString fixture(const char *relative)
{
    return TestSupport::fixturePath(QStringLiteral("fonts/") + QString::fromLatin1(relative));
}

// The two lists run in parallel: entry i of both belongs to the same face. Comparing whole lists
// therefore checks the number and order of the faces as well as their names.
struct Names
{
    QStringList postscript;
    QStringList full;
};

// What FreeType says through fontconfig, face by face.
Names fcQuery(const QString &path)
{
    // Prints one line per face with a tab between the two names. A face with neither name still
    // prints its tab, so its line is not empty and is not dropped by the split below, which skips
    // just the empty piece after the last newline.
    const QString out = TestSupport::runTool(QStringLiteral("fc-query"),
                                             {QStringLiteral("--format=%{postscriptname}\t%{fullname}\n"), path});
    Names names;
    for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        names.postscript.append(line.section(QLatin1Char('\t'), 0, 0));
        // A face without a full name yields an empty string here, which keeps the two lists the
        // same length.
        names.full.append(line.section(QLatin1Char('\t'), 1, 1));
    }
    return names;
}

FontActivation &service()
{
    // State lives on between tests: an activation left open in one test would show up in the
    // buffer counts that others expect to be zero.
    return FontActivation::sharedInstance();
}
} // namespace

TEST(FontActivation, FindsTheFacesFreeTypeFindsInEveryKindOfFile)
{
    if (!TestSupport::haveTool(QStringLiteral("fc-query")))
        GTEST_FAIL() << "fc-query is not installed (scripts/install-deps.sh installs it)";
    // The file activated, and the file whose faces FreeType lists for it (a
    // Type 1 suitcase's faces are those of its printer font file).
    const struct { const char *file, *outside; bool type1; } cases[] = {
        {"GnfixSans.ttf", "GnfixSans.ttf", false},
        {"GnfixSerif.otf", "GnfixSerif.otf", false},
        {"GnfixSans.dfont", "GnfixSans.dfont", false},
        {"GnfixSansSuit", "GnfixSansSuit", false},
        {"type1/GnfixTimes", "type1/GnfixTimRom", true},
        {"type1/GnfixTimRom", "type1/GnfixTimRom", true},
        {"type1-family/GnfixBook", "type1-family/GnfixBooLig", true},
        {"linux/GnfixTimes-Roman.pfb", "linux/GnfixTimes-Roman.pfb", true},
        {"linux/GnfixBook-Light.pfa", "linux/GnfixBook-Light.pfa", true},
        {"linux/GnfixSans.ttc", "linux/GnfixSans.ttc", false},
    };
    for (const auto &c : cases) {
        const Names expected = fcQuery(fixture(c.outside));
        // Without this, a tool run that printed nothing would give empty lists, and a container
        // without faces would then pass the comparison.
        ASSERT_FALSE(expected.postscript.isEmpty()) << c.outside;

        FontActivation::Container container = 0;
        ASSERT_EQ(service().activateFromFile(fixture(c.file), &container), FontActivation::NoError) << c.file;
        QList<FontActivation::FontRef> faces;
        // The references come in container order, which must be the order in which fc-query lists
        // the faces, as the lists are compared entry by entry below.
        ASSERT_EQ(service().findFromContainer(container, &faces), FontActivation::NoError);
        Names found;
        for (FontActivation::FontRef face : faces) {
            QString ps, full;
            EXPECT_EQ(service().getPostScriptName(face, &ps), FontActivation::NoError) << c.file;
            EXPECT_EQ(service().getName(face, &full), FontActivation::NoError) << c.file;
            found.postscript.append(ps);
            found.full.append(full);
            const auto info = service().faceInfo(face);
            // Must stop the test rather than just record a failure, because the next lines
            // dereference the optional.
            ASSERT_TRUE(info);
            EXPECT_FALSE(info->data().isEmpty());
            EXPECT_EQ(info->isType1, c.type1) << c.file;
            EXPECT_FALSE(info->symbolEncoded) << c.file;
            // Asking for the family is also what hands the face's bytes to Qt, so this call gives
            // the deactivation below a registration to take back.
            EXPECT_FALSE(service().drawableFamily(face).isEmpty()) << c.file << " was not made drawable";
        }
        EXPECT_EQ(found.postscript, expected.postscript) << c.file;
        EXPECT_EQ(found.full, expected.full) << c.file;
        EXPECT_EQ(service().deactivate(container), FontActivation::NoError);
        EXPECT_EQ(service().activationCount(fixture(c.file)), 0);
    }
    // Every case registered its faces for drawing, so zero here shows that deactivating the
    // containers also released their buffers.
    EXPECT_EQ(service().registeredBufferCount(), 0);
}

TEST(FontActivation, ReadsType1FilesOnlyThroughThePrinterFontLookupItIsGiven)
{
    // Puts the lookup back on every way out of the test, including an early return from a failed
    // ASSERT. Later tests that activate Type 1 suitcases depend on it.
    struct Restore
    {
        ~Restore() { FontActivation::setPrinterFontLookup(Type1PrinterFont::activationLookup()); }
    } restore;
    // An empty lookup stands for a program that never set one.
    FontActivation::setPrinterFontLookup({});
    QString reason;
    EXPECT_FALSE(FontActivation::readFaces(fixture("type1/GnfixTimes"), &reason));
    // The reason tells the two cases apart: the suitcase itself is understood and fails at the
    // printer font it refers to, while the printer font file opened directly fails at its own
    // 'POST' resources.
    EXPECT_EQ(reason, QStringLiteral("printer font file could not be read"));
    EXPECT_FALSE(FontActivation::readFaces(fixture("type1/GnfixTimRom"), &reason));
    EXPECT_EQ(reason, QStringLiteral("'POST' resources do not make a font"));
    // A suitcase of 'sfnt' resources needs no lookup.
    EXPECT_TRUE(FontActivation::readFaces(fixture("GnfixSansSuit")));

    // The same suitcase that failed above now reads, so the lookup in force at the time of the
    // call decides, and the earlier failure is not remembered.
    FontActivation::setPrinterFontLookup(Type1PrinterFont::activationLookup());
    const auto faces = FontActivation::readFaces(fixture("type1/GnfixTimes"), &reason);
    ASSERT_TRUE(faces) << reason.toStdString();
    EXPECT_TRUE(faces->first().isType1);
}

TEST(FontActivation, ASuitcaseWithoutItsPrinterFontHasAFaceWithoutNames)
{
    FontActivation::Container container = 0;
    // A missing printer font does not fail the activation. The container gets its one face, and
    // the error comes when that face is asked for a name.
    ASSERT_EQ(service().activateFromFile(fixture("type1-missing/GnfixTimes"), &container), FontActivation::NoError);
    QList<FontActivation::FontRef> faces;
    service().findFromContainer(container, &faces);
    ASSERT_EQ(faces.size(), 1);
    QString name;
    EXPECT_EQ(service().getPostScriptName(faces[0], &name), FontActivation::MissingPrinterFontError);
    EXPECT_EQ(service().getName(faces[0], &name), FontActivation::MissingPrinterFontError);
    // Both failed requests must leave the caller's string as it was, here still empty.
    EXPECT_TRUE(name.isEmpty());
    EXPECT_TRUE(service().faceInfo(faces[0])->data().isEmpty());
    service().deactivate(container);
}

TEST(FontActivation, ActivatesNothingFromFilesItCannotRead)
{
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("empty.ttf"));
    // Opening for writing creates the file with no bytes in it. The temporary QFile closes it at
    // the end of the statement.
    QFile(empty).open(QIODevice::WriteOnly);
    const QString paths[] = {
        fixture("broken/truncated.ttf"), fixture("broken/badoffset.ttf"), fixture("broken/badmap.dfont"),
        fixture("broken/notafont.ttf"), fixture("README.md"), empty, dir.filePath(QStringLiteral("missing.ttf")),
        dir.path(),
    };
    // Qt takes the message handler as a plain function pointer, so the lambda can't capture
    // anything. A static list is within its reach without capture, and is cleared first because it
    // keeps its contents if the test runs again in the same process.
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &message) { logged.append(message); });
    for (const QString &path : paths) {
        FontActivation::Container container = 0;
        EXPECT_EQ(service().activateFromFile(path, &container), FontActivation::UnreadableFontError)
            << path.toStdString();
        // Asked again, as every request for a name of an inactive file
        // does: the failure is in the log once.
        EXPECT_EQ(service().activateFromFile(path, &container), FontActivation::UnreadableFontError);
        // The " - " after the path matters for the folder case: the folder's path is also the
        // start of the paths inside it, and without the separator their messages would be counted
        // too.
        EXPECT_EQ(logged.filter(path + QStringLiteral(" - ")).size(), 1) << path.toStdString();
        EXPECT_EQ(container, 0u);
        EXPECT_EQ(service().activationCount(path), 0);
        QString reason;
        EXPECT_FALSE(FontActivation::readFaces(path, &reason));
        EXPECT_FALSE(reason.isEmpty());
    }
    // The loop above uses EXPECT checks, which do not return, so this line is reached even after a
    // failure. An ASSERT there would leave the lambda installed for later tests.
    qInstallMessageHandler(previous);
    EXPECT_EQ(service().registeredBufferCount(), 0);
}

// A face whose own PostScript name FreeType refuses, as it refuses one
// holding a space (two TSCu Tamil faces: "TSCu_Paranar Bold"), is a face all
// the same, named by its own name without the characters a PostScript name
// may not hold; reading the name alone gives the same name.
TEST(FontActivation, AFaceWhosePostScriptNameFreeTypeRefusesIsStillAFace)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray spaced = TestSupport::readFile(fixture("GnfixSans.ttf"));
    // Exactly one match means the replacement changes a single name. Old and new text are equally
    // long, so the offsets in the font's tables still hold.
    ASSERT_EQ(spaced.count("GnfixSans-Regular"), 1);
    spaced.replace("GnfixSans-Regular", "GnfixSans Regular");
    // The same name as two-byte characters, high byte first. The length is given because the text
    // starts with a zero byte, which would otherwise end it: ten characters, "GnfixSans-", make 20
    // bytes. Replacing this prefix is enough, since the hyphen is its last character.
    const QByteArray wide = QByteArray("\0G\0n\0f\0i\0x\0S\0a\0n\0s\0-", 20);
    ASSERT_EQ(spaced.count(wide), 1);
    spaced.replace(wide, QByteArray("\0G\0n\0f\0i\0x\0S\0a\0n\0s\0 ", 20));
    const QString spacedPath = dir.filePath(QStringLiteral("Spaced.ttf"));
    TestSupport::writeFile(spacedPath, spaced);

    const QString tscu = QStringLiteral("/usr/share/fonts/truetype/fonts-taml-tscu/");
    const std::pair<QString, const char *> cases[] = {
        {spacedPath, "GnfixSansRegular"},
        {tscu + QStringLiteral("TSCu_paranarb.ttf"), "TSCu_ParanarBold"},
        {tscu + QStringLiteral("TSCu_paranari.ttf"), "TSCu_ParanarItalic"},
        {tscu + QStringLiteral("TSCu_Times.ttf"), "TSCu_Times"}, // a name FreeType takes
    };
    for (const auto &[path, name] : cases) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(QFile::exists(path)) << "(scripts/install-deps.sh installs fonts-taml-tscu)";
        QString reason;
        const auto faces = FontActivation::readFaces(path, &reason);
        ASSERT_TRUE(faces) << reason.toStdString();
        ASSERT_EQ(faces->size(), 1);
        EXPECT_EQ(faces->first().postscriptName, QLatin1String(name));
        EXPECT_EQ(FontActivation::readFaceZeroPostScriptName(path), QLatin1String(name));
        FontActivation::Container container = 0;
        ASSERT_EQ(service().activateFromFile(path, &container), FontActivation::NoError);
        QList<FontActivation::FontRef> refs;
        ASSERT_EQ(service().findFromContainer(container, &refs), FontActivation::NoError);
        ASSERT_EQ(refs.size(), 1);
        QString activated;
        EXPECT_EQ(service().getPostScriptName(refs.first(), &activated), FontActivation::NoError);
        EXPECT_EQ(activated, QLatin1String(name));
        EXPECT_EQ(service().deactivate(container), FontActivation::NoError);
    }
}

TEST(FontActivation, CountsActivationsPerFileAndRegistrationsPerBuffer)
{
    QTemporaryDir dir;
    const QString original = fixture("GnfixSans.ttf");
    const QString copy = dir.filePath(QStringLiteral("copy.ttf"));
    const QString link = dir.filePath(QStringLiteral("link.ttf"));
    ASSERT_TRUE(QFile::copy(original, copy));
    // The link leads to the original, while the copy above is a second file with equal bytes. One
    // tests the counting per file, the other the sharing of a buffer.
    ASSERT_TRUE(QFile::link(original, link));

    FontActivation::Container a = 0, b = 0, c = 0;
    ASSERT_EQ(service().activateFromFile(original, &a), FontActivation::NoError);
    ASSERT_EQ(service().activateFromFile(link, &b), FontActivation::NoError);
    EXPECT_EQ(a, b); // the same file
    EXPECT_EQ(service().activationCount(original), 2);
    ASSERT_EQ(service().activateFromFile(copy, &c), FontActivation::NoError);
    // Equal bytes do not make the same file: the copy gets a container of its own.
    EXPECT_NE(a, c);
    QList<FontActivation::FontRef> fa, fc;
    service().findFromContainer(a, &fa);
    service().findFromContainer(c, &fc);
    // Names alone give Qt nothing: the bytes go to Qt when a family is asked.
    QString name;
    EXPECT_EQ(service().getPostScriptName(fa[0], &name), FontActivation::NoError);
    EXPECT_EQ(service().registeredBufferCount(), 0);
    EXPECT_TRUE(service().faceInfo(fa[0])->qtFamily.isEmpty());
    // One buffer of bytes for Qt, and both files' faces drawable under its family.
    const QString family = service().drawableFamily(fa[0]);
    EXPECT_EQ(family, QStringLiteral("Gnfix Sans"));
    EXPECT_EQ(service().faceInfo(fa[0])->qtFamily, family);
    EXPECT_EQ(service().drawableFamily(fc[0]), family);
    EXPECT_EQ(service().drawableFamily(fa[0]), family); // asked again: no second registration
    EXPECT_EQ(service().registeredBufferCount(), 1);
    EXPECT_TRUE(QFontDatabase::families().contains(family));

    // The original was activated twice, once through the link, so the count goes 2, 1, 0, and a
    // third call has nothing left to end. The link's container needs no call of its own, as b
    // equals a.
    EXPECT_EQ(service().deactivate(a), FontActivation::NoError);
    EXPECT_EQ(service().activationCount(original), 1);
    EXPECT_EQ(service().deactivate(a), FontActivation::NoError);
    EXPECT_EQ(service().deactivate(a), FontActivation::NotActiveError);
    // A face reference is good for as long as its container is active. Afterwards it gives no
    // info, and a name request reports NotActiveError.
    EXPECT_EQ(service().faceInfo(fa[0]), std::nullopt);
    EXPECT_EQ(service().getPostScriptName(fa[0], nullptr), FontActivation::NotActiveError);
    // The copy still holds the registration.
    EXPECT_TRUE(QFontDatabase::families().contains(family));
    EXPECT_EQ(service().deactivate(c), FontActivation::NoError);
    EXPECT_EQ(service().registeredBufferCount(), 0);
    EXPECT_FALSE(QFontDatabase::families().contains(family));
}

// During an import the folders' real paths are found once; a file reached
// through a linked folder, through a link of its own or directly is still
// one file, and a missing one is still refused.
TEST(FontActivation, AFolderBatchKeysFilesByTheSameRealPaths)
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real"));
    ASSERT_TRUE(QDir().mkpath(real));
    // An OpenType file under a .ttf name: activation goes by the contents, not by the suffix.
    const QString file = real + QStringLiteral("/font.ttf");
    ASSERT_TRUE(QFile::copy(fixture("GnfixSerif.otf"), file));
    const QString linkedFolder = dir.filePath(QStringLiteral("linked"));
    ASSERT_TRUE(QFile::link(real, linkedFolder));
    const QString fileLink = real + QStringLiteral("/alias.ttf");
    ASSERT_TRUE(QFile::link(file, fileLink));

    // Nothing is called on the batch; it works by being alive, so it has to be declared before the
    // activations and last through them.
    const FontActivation::FolderBatch batch;
    FontActivation::Container a = 0, b = 0, c = 0, d = 0;
    ASSERT_EQ(service().activateFromFile(linkedFolder + QStringLiteral("/font.ttf"), &a), FontActivation::NoError);
    ASSERT_EQ(service().activateFromFile(file, &b), FontActivation::NoError);
    ASSERT_EQ(service().activateFromFile(fileLink, &c), FontActivation::NoError);
    // The extra "/./" spells the same folder differently, and must still lead to the same
    // container.
    ASSERT_EQ(service().activateFromFile(linkedFolder + QStringLiteral("/./font.ttf"), &d), FontActivation::NoError);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
    EXPECT_EQ(a, d);
    // Four activations by four spellings add up under the one real path.
    EXPECT_EQ(service().activationCount(file), 4);
    // The folder is already known to the batch at this point, but that must not make a file in it
    // count as present. No container is wanted, so null is passed.
    EXPECT_EQ(service().activateFromFile(real + QStringLiteral("/missing.ttf"), nullptr),
              FontActivation::UnreadableFontError);
    // One deactivation for each of the four activations; the count reaches zero only after the
    // last.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(service().deactivate(a), FontActivation::NoError);
    EXPECT_EQ(service().activationCount(file), 0);
}

TEST(FontFaceReader, ReadsNamesOfSfntAndType1Faces)
{
    QFile ttf(fixture("GnfixSans.ttf"));
    ASSERT_TRUE(ttf.open(QIODevice::ReadOnly));
    const auto faces = FontFaceReader::read(ttf.readAll());
    ASSERT_EQ(faces.size(), 1);
    EXPECT_EQ(faces[0].postscriptName, QStringLiteral("GnfixSans-Regular"));
    EXPECT_EQ(faces[0].familyName, QStringLiteral("Gnfix Sans"));
    EXPECT_TRUE(faces[0].isSfnt);
    EXPECT_FALSE(faces[0].symbolEncoded);

    QString reason;
    // Failure shows as an empty list with the reason filled in, not as an error code.
    EXPECT_TRUE(FontFaceReader::read(QByteArray("just text"), &reason).isEmpty());
    EXPECT_EQ(reason, QStringLiteral("not a font FreeType reads"));
}

TEST(FontFaceReader, TellsType1SymbolFontsByTheirBuiltInEncoding)
{
    // The URW base 35 fonts as Debian installs them.
    const QString folder = QStringLiteral("/usr/share/fonts/type1/urw-base35/");
    // The flag is the expected symbolEncoded value. The ordinary text font is the counter-case:
    // without it, a reader that called every Type 1 font a symbol font would pass.
    const struct { const char *file; bool symbol; } cases[] = {
        {"StandardSymbolsPS.t1", true}, {"D050000L.t1", true}, {"NimbusSans-Regular.t1", false},
    };
    for (const auto &c : cases) {
        QFile file(folder + QString::fromLatin1(c.file));
        if (!file.open(QIODevice::ReadOnly))
            GTEST_FAIL() << "fonts-urw-base35 is not installed (scripts/install-deps.sh installs it)";
        const auto faces = FontFaceReader::read(file.readAll());
        ASSERT_EQ(faces.size(), 1) << c.file;
        EXPECT_FALSE(faces[0].isSfnt);
        EXPECT_EQ(faces[0].symbolEncoded, c.symbol) << c.file;
    }
}
