// The background reader of face 0's PostScript names reads each file once,
// over several workers, and hands over the names activation would read.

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

TEST(PostScriptNameReader, TheWorkersReadEachFileOnceAndHandOverTheNamesActivationReads)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Many files, so that several workers share them: sfnt fonts and
    // collections, a suitcase, Type 1, and a damaged file, which has no name
    // to read.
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished == 1; }, TestSupport::kHangMsecs));
    EXPECT_EQ(FileBytes::bytesRead() - before, readAlone);

    // What the workers hand over is what they read: every named file, once.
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
    QSet<QString> named;
    for (qsizetype i = 0; i < paths.size(); ++i)
        if (!expected.at(i).isEmpty())
            named.insert(paths.at(i));
    EXPECT_EQ(handedPaths, named);
    EXPECT_FALSE(reader.isReading());
}
