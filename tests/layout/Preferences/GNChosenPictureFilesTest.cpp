// The pictures the user chose in the image pane and those allowed from
// layouts' bars: the allowed ones are bounded on their own, by count and by
// the bytes of their paths, the newest kept, and no flood of them forgets a
// picture the user chose.

#include "TestSupport.h"

#include "layout/Preferences/GNChosenPictureFiles.h"
#include "platform/Foundation/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

QStringList allowedFiles()
{
    QStringList files;
    for (const QVariant &entry : UserDefaults::standardUserDefaults().objectForKey(GNChosenPictureFiles::kAllowedKey).toList())
        files.append(entry.toString());
    return files;
}

void forgetRecordedPictures()
{
    UserDefaults::standardUserDefaults().removeObjectForKey(GNChosenPictureFiles::kDefaultsKey);
    UserDefaults::standardUserDefaults().removeObjectForKey(GNChosenPictureFiles::kAllowedKey);
}

class ChosenPictureFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mTemp.isValid());
        forgetRecordedPictures();
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        ASSERT_TRUE(picture.save(mTemp.filePath(QStringLiteral("source.png"))));
    }
    void TearDown() override { forgetRecordedPictures(); }

    // count names of the one picture in the folder (hard links, each a
    // file of its own to the lists), with links followed.
    QStringList names(const QString &folder, const QString &prefix, int count)
    {
        EXPECT_TRUE(QDir().mkpath(folder));
        const QByteArray source = QFile::encodeName(mTemp.filePath(QStringLiteral("source.png")));
        QStringList files;
        for (int i = 0; i < count; ++i) {
            const QString name = QDir(folder).filePath(prefix + QString::number(i) + QStringLiteral(".png"));
            EXPECT_EQ(::link(source.constData(), QFile::encodeName(name).constData()), 0) << name.toStdString();
            files.append(QFileInfo(name).canonicalFilePath());
        }
        return files;
    }

    QTemporaryDir mTemp;
};

} // namespace

TEST_F(ChosenPictureFiles, AFloodOfAllowedPicturesKeepsTheNewestAndNeverTheUsersOwnOut)
{
    const QString own = names(mTemp.filePath(QStringLiteral("own")), QStringLiteral("logo"), 1).first();
    GNChosenPictureFiles::noteChosen(own);

    // More than may be kept, in one Show Pictures: the first kept.
    const int most = GNChosenPictureFiles::kMaxAllowedFiles;
    const QStringList flood = names(mTemp.filePath(QStringLiteral("flood")), QStringLiteral("p"), most + 50);
    GNChosenPictureFiles::noteAllowed(flood);
    QStringList allowed = allowedFiles();
    ASSERT_EQ(allowed.size(), most);
    EXPECT_EQ(allowed.first(), flood.first());
    EXPECT_EQ(allowed.last(), flood[most - 1]);
    EXPECT_TRUE(GNChosenPictureFiles::isChosen(own));

    // Newer ones: the oldest leave, the user's own stays.
    const QStringList newer = names(mTemp.filePath(QStringLiteral("newer")), QStringLiteral("n"), 10);
    GNChosenPictureFiles::noteAllowed(newer);
    allowed = allowedFiles();
    ASSERT_EQ(allowed.size(), most);
    EXPECT_EQ(allowed.mid(0, 10), newer);
    EXPECT_FALSE(GNChosenPictureFiles::isChosen(flood[most - 1]));
    EXPECT_TRUE(GNChosenPictureFiles::isChosen(flood[most - 11]));
    EXPECT_TRUE(GNChosenPictureFiles::isChosen(own));

    // Pictures of the longest paths: held by the bytes of their paths.
    QString deep = mTemp.filePath(QStringLiteral("deep"));
    for (int level = 0; level < 15; ++level)
        deep += QLatin1Char('/') + QString(250, QLatin1Char('a' + level));
    const QStringList longOnes = names(deep, QStringLiteral("l"), 700);
    ASSERT_GT(longOnes.first().toUtf8().size(), 3750);
    GNChosenPictureFiles::noteAllowed(longOnes);
    allowed = allowedFiles();
    qint64 bytes = 0;
    for (const QString &file : allowed)
        bytes += file.toUtf8().size();
    EXPECT_LE(bytes, GNChosenPictureFiles::kMaxAllowedBytes);
    EXPECT_GT(allowed.size(), 400);
    EXPECT_LT(allowed.size(), 700);
    EXPECT_EQ(allowed.first(), longOnes.first());
    EXPECT_TRUE(GNChosenPictureFiles::isChosen(own));
    const QVariantList ownList = UserDefaults::standardUserDefaults().objectForKey(GNChosenPictureFiles::kDefaultsKey).toList();
    EXPECT_EQ(ownList, QVariantList{own});
}
