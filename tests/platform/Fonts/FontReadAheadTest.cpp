#include "platform/Fonts/FontReadAhead.h"

#include "tests/core/Fonts/FontTestSupport.h"
#include "core/Fonts/Type1PrinterFont.h"
#include "LogCapture.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>


namespace {
// Suitcases reach their printer font files through the font model's lookup,
// as in the programs.
[[maybe_unused]] const bool kReadAheadPrinterFontLookupSet = [] {
    FontActivation::setPrinterFontLookup(Type1PrinterFont::activationLookup());
    return true;
}();

QString readAheadFixture(const char *relative)
{
    return TestSupport::fixturePath(QStringLiteral("fonts/") + QString::fromLatin1(relative));
}

// Sets the number of workers for one test.
class Workers
{
public:
    explicit Workers(int count) { FontReadAhead::setWorkerThreadCount(count); }
    ~Workers() { FontReadAhead::setWorkerThreadCount(-1); }
};

QStringList postscriptNames(const std::optional<QList<FontActivation::FaceInfo>> &faces)
{
    QStringList names;
    for (const auto &face : faces.value_or(QList<FontActivation::FaceInfo>()))
        names.append(face.postscriptName.isEmpty() ? QStringLiteral("(none) ") + face.familyName : face.postscriptName);
    return names;
}

// A suitcase with a good 'sfnt' and a damaged one, under a name of its own
// (a warning is written once a run).
QString halfDamagedSuitcase(const QTemporaryDir &dir, const QString &name)
{
    const QByteArray sans = TestSupport::readFile(readAheadFixture("GnfixSans.ttf"));
    const QString path = dir.filePath(name);
    TestSupport::writeFile(path, FontTestSupport::resourceFork({{"sfnt", 128, sans}, {"sfnt", 129, sans.left(300)}}));
    return path;
}
} // namespace

TEST(FontReadAhead, GivesWhatReadingTheFileGivesForEveryKindOfFile)
{
    const Workers workers(3);
    const QStringList files{readAheadFixture("GnfixSans.ttf"),          readAheadFixture("GnfixSerif.otf"),
                            readAheadFixture("GnfixSans.dfont"),        readAheadFixture("GnfixSansSuit"),
                            readAheadFixture("type1/GnfixTimes"),       readAheadFixture("type1-missing/GnfixTimes"),
                            readAheadFixture("linux/GnfixSans.ttc"),    readAheadFixture("linux/GnfixTimes-Roman.pfb"),
                            readAheadFixture("broken/truncated.ttf"),   readAheadFixture("broken/badmap.dfont"),
                            readAheadFixture("broken/notafont.ttf"),    readAheadFixture("no such file.ttf")};
    QStringList paths;
    for (int round = 0; round < 10; ++round)
        paths += files;
    FontReadAhead readAhead(paths);
    // The workers fill their window meanwhile; files past it, or not yet
    // started, are read where they are asked for.
    readAhead.waitUntilRead(1);
    int taken = 0;
    for (const QString &path : std::as_const(paths)) {
        std::optional<QList<FontActivation::FaceInfo>> faces;
        QString reason;
        if (FontReadAhead::take(path, &faces, &reason))
            ++taken;
        else
            faces = FontActivation::readFaces(path, &reason);
        QString expectedReason;
        const auto expected = FontActivation::readFaces(path, &expectedReason);
        EXPECT_EQ(postscriptNames(faces), postscriptNames(expected)) << path.toStdString();
        EXPECT_EQ(faces.has_value(), expected.has_value()) << path.toStdString();
        EXPECT_EQ(reason, expectedReason) << path.toStdString();
    }
    EXPECT_GT(taken, 0);
    // Each file is taken once: a second request reads it where it is asked.
    std::optional<QList<FontActivation::FaceInfo>> faces;
    QString reason;
    EXPECT_FALSE(FontReadAhead::take(files.first(), &faces, &reason));
}

TEST(FontReadAhead, AWarningFromAWorkerIsWrittenWhenItsFileIsTakenAndNotForAFilePassedBy)
{
    const Workers workers(2);
    QTemporaryDir dir;
    const QString taken = halfDamagedSuitcase(dir, QStringLiteral("taken.dfont"));
    const QString passed = halfDamagedSuitcase(dir, QStringLiteral("passed.dfont"));
    const LogCapture log;
    {
        const QStringList paths{passed, readAheadFixture("GnfixSans.ttf"), taken};
        FontReadAhead readAhead(paths);
        // The workers read all three meanwhile.
        readAhead.waitUntilRead(3);
        EXPECT_FALSE(LogCapture::text().contains(QStringLiteral("skipped"))) << LogCapture::text().toStdString();
        readAhead.advanceTo(2);
        std::optional<QList<FontActivation::FaceInfo>> faces;
        QString reason;
        ASSERT_TRUE(FontReadAhead::take(taken, &faces, &reason));
        EXPECT_EQ(postscriptNames(faces), QStringList{QStringLiteral("GnfixSans-Regular")});
    }
    EXPECT_TRUE(LogCapture::text().contains(taken + QStringLiteral(" - 'sfnt' resource 1 skipped"))) << LogCapture::text().toStdString();
    EXPECT_FALSE(LogCapture::text().contains(passed)) << LogCapture::text().toStdString();
}

TEST(FontReadAhead, EndingEarlyStopsTheWorkersAndNestedOnesAnswerFirst)
{
    const Workers workers(4);
    QStringList many;
    for (int i = 0; i < 2000; ++i)
        many.append(readAheadFixture(i % 2 ? "GnfixSans.ttf" : "GnfixSerif.otf"));
    {
        // Given up after one file, as an import that fails: the destructor
        // waits for the files in reading and drops the rest.
        const FontReadAhead readAhead(many);
        std::optional<QList<FontActivation::FaceInfo>> faces;
        QString reason;
        FontReadAhead::take(many.first(), &faces, &reason);
    }
    {
        FontReadAhead outer(many);
        FontReadAhead inner(QStringList{readAheadFixture("GnfixSans.dfont"), readAheadFixture("GnfixSans.ttf")});
        inner.waitUntilRead(2);
        outer.waitUntilRead(1);
        std::optional<QList<FontActivation::FaceInfo>> faces;
        QString reason;
        ASSERT_TRUE(FontReadAhead::take(readAheadFixture("GnfixSans.ttf"), &faces, &reason));
        // The outer one still has its own first file.
        ASSERT_TRUE(FontReadAhead::take(readAheadFixture("GnfixSerif.otf"), &faces, &reason));
        EXPECT_EQ(postscriptNames(faces), QStringList{QStringLiteral("GnfixSerif-Regular")});
    }
    // With no read-ahead alive nothing is taken.
    std::optional<QList<FontActivation::FaceInfo>> faces;
    QString reason;
    EXPECT_FALSE(FontReadAhead::take(readAheadFixture("GnfixSans.ttf"), &faces, &reason));
}
