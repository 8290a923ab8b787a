// The background reader of face 0's PostScript names and a search that
// wants some of them at once share one read of each file.

#include "platform/Files/FileBytes.h"
#include "platform/Fonts/FontActivation.h"
#include "platform/Fonts/PostScriptNameReader.h"

#include "TestSupport.h"

#include <QSet>
#include <QtTest/QTest>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <iterator>
#include <mutex>

TEST(PostScriptNameReader, NamesWantedAtOnceWhileTheWorkersReadAreReadOnceAndAreTheOnesActivationReads)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Many files, so the workers are still reading when the names are
    // wanted: sfnt fonts and collections, a suitcase, Type 1, and a damaged
    // file, which has no name to read.
    const char *sources[] = {"GnfixSans.ttf", "GnfixSerif.otf", "linux/GnfixSans.ttc", "linux/GnfixSerif.otc",
                             "GnfixSans.dfont", "linux/GnfixTimes-Roman.pfb", "broken/truncated.ttf"};
    QStringList paths;
    for (int i = 0; i < 1200; ++i) {
        const QString source = QString::fromLatin1(sources[i % std::size(sources)]);
        const QString path = dir.filePath(QStringLiteral("%1-%2").arg(i).arg(source.section(QLatin1Char('/'), -1)));
        TestSupport::writeFile(path, TestSupport::readFile(TestSupport::fixturePath(QStringLiteral("fonts/") + source)));
        paths.append(path);
    }
    // Each name read alone: what it reads and answers.
    QStringList expected;
    const quint64 aloneBefore = FileBytes::bytesRead();
    for (const QString &path : std::as_const(paths))
        expected.append(FontActivation::readFaceZeroPostScriptName(path).value_or(QString()));
    const quint64 readAlone = FileBytes::bytesRead() - aloneBefore;
    ASSERT_TRUE(expected.contains(QString()));
    ASSERT_FALSE(expected.first().isEmpty());

    // Wanted: every other file, from the end back, then all of them.
    QList<qsizetype> some, all;
    for (qsizetype i = paths.size() - 1; i >= 0; i -= 2)
        some.append(i);
    for (qsizetype i = 0; i < paths.size(); ++i)
        all.append(i);
    PostScriptNameReader reader;
    // The signals come from the workers, several at once: what they hand
    // over is gathered under a lock (a QSignalSpy is not made for that).
    std::mutex handedLock;
    QList<std::pair<QStringList, QStringList>> handed;
    std::atomic<int> finished = 0;
    QObject::connect(&reader, &PostScriptNameReader::namesRead, &reader,
                     [&](const QStringList &chunkPaths, const QStringList &chunkNames) {
                         const std::lock_guard lock(handedLock);
                         handed.append({chunkPaths, chunkNames});
                     }, Qt::DirectConnection);
    QObject::connect(&reader, &PostScriptNameReader::finished, &reader, [&] { ++finished; }, Qt::DirectConnection);
    const quint64 before = FileBytes::bytesRead();
    reader.start(paths);
    const QStringList someNames = reader.readNow(some);
    const QStringList allNames = reader.readNow(all);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished == 1; }, TestSupport::kHangMsecs));
    EXPECT_EQ(FileBytes::bytesRead() - before, readAlone);

    ASSERT_EQ(someNames.size(), some.size());
    for (qsizetype i = 0; i < some.size(); ++i)
        EXPECT_EQ(someNames.at(i), expected.at(some.at(i))) << paths.at(some.at(i)).toStdString();
    EXPECT_EQ(allNames, expected);
    // What the workers hand over is what they read: named files, each once.
    QSet<QString> handedPaths;
    const std::lock_guard lock(handedLock);
    for (const auto &[chunkPaths, chunkNames] : std::as_const(handed)) {
        ASSERT_EQ(chunkPaths.size(), chunkNames.size());
        for (qsizetype i = 0; i < chunkPaths.size(); ++i) {
            EXPECT_FALSE(handedPaths.contains(chunkPaths.at(i)));
            handedPaths.insert(chunkPaths.at(i));
            EXPECT_EQ(chunkNames.at(i), expected.at(paths.indexOf(chunkPaths.at(i))));
        }
    }
    EXPECT_FALSE(reader.isReading());
}
