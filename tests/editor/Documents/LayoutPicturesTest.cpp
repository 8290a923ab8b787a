// Pictures in layouts as they are saved, opened again and printed: a large
// embedded picture comes back whole, a picture named by path is read only
// from the layout's own folder, and the same picture in many fields is
// decoded once.

#include "EditorTestSupport.h"
#include "PictureFixtures.h"
#include "TestSupport.h"

#include "core/Misc/Base64.h"
#include "editor/Panes/PW_ImageInspector.h"
#include "layout/Fields/GNPrintPagewrightImage.h"
#include "layout/Layers/GNLayoutLimits.h"
#include "layout/Pictures/GNLayoutPictureReader.h"
#include "layout/Pictures/GNPictureStore.h"
#include "layout/Printing/GNPrinterLayoutPrintingView.h"
#include "platform/Coding/PropertyList.h"
#include "platform/Interface/ScriptedUserInteraction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace EditorTestSupport;

namespace {

std::shared_ptr<GNPrintPagewrightImage> imageField(const QRectF &bounds)
{
    auto field = std::dynamic_pointer_cast<GNPrintPagewrightImage>(
        GNPrinterLayoutFieldRegistry::shared().makeField(GNPrintPagewrightImage::staticClassName()));
    field->setBounds(bounds);
    return field;
}

// A layout file of one layer holding the fields' property lists.
void writeLayout(const QString &path, const QVariantList &fields)
{
    const QVariantMap layer{{QStringLiteral("LayoutLayerName"), QStringLiteral("Layer 1")},
                            {QStringLiteral("LayoutFieldsList"), fields}};
    TestSupport::writeFile(path, PropertyList::writeOpenStep(QVariantMap{
                                     {QStringLiteral("LayoutLayersList"), QVariantList{layer}}}));
}

// The property lists of the fields of the first layer of a layout file.
QVariantList storedFields(const QString &path)
{
    const QVariantMap top = PropertyList::read(TestSupport::readFile(path)).toMap();
    return top.value(QStringLiteral("LayoutLayersList")).toList().value(0).toMap().value(QStringLiteral("LayoutFieldsList")).toList();
}

std::shared_ptr<GNPrintPagewrightImage> firstImage(const GNPrintPagewrightDocument &document)
{
    const auto fields = document.currentLayerFields();
    return fields.isEmpty() ? nullptr : std::dynamic_pointer_cast<GNPrintPagewrightImage>(fields.first());
}

// Turns the event loop till the pictures the fields' drawing for the
// screen left to decode on worker threads have come (the bound only guards
// against a hang).
void waitForDecodedPictures(const QList<std::shared_ptr<GNPrinterLayoutField>> &fields)
{
    EXPECT_TRUE(QTest::qWaitFor(
        [&fields] {
            return std::none_of(fields.cbegin(), fields.cend(), [](const auto &field) {
                const auto image = std::dynamic_pointer_cast<GNPrintPagewrightImage>(field);
                return image && image->isPictureBeingDecoded();
            });
        },
        600000));
}

QString pdfTool(const char *tool, const QString &pdf, const QStringList &before = {})
{
    return TestSupport::runTool(QString::fromLatin1(tool), before + QStringList{pdf});
}

class PicturesInLayouts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mTemp.isValid());
        GNSelectedLayoutFieldManager::defaultManager().reset();
        ASSERT_TRUE(QDir(mTemp.path()).mkpath(QStringLiteral("layout/pictures")));
        ASSERT_TRUE(QDir(mTemp.path()).mkpath(QStringLiteral("elsewhere")));
    }
    QString path(const QString &relative) const { return mTemp.filePath(relative); }
    QTemporaryDir mTemp;
};

TEST_F(PicturesInLayouts, ALayoutWithA30MBPictureSavesOpensAgainWholeAndPrints)
{
    // An uncompressed picture of 30 MB: written as text, 2.25 bytes a byte,
    // it makes a layout of 69 MB, more than a layout's other contents may
    // take (what its pictures take is allowed besides). No larger: each
    // byte is written and read as text three times.
    const QString bmp = path(QStringLiteral("layout/large.bmp"));
    {
        QImage picture(3200, 3200, QImage::Format_RGB888);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); x += 50)
                picture.setPixelColor(x, y, QColor::fromHsv((x + y) % 360, 200, 200));
        ASSERT_TRUE(picture.save(bmp, "bmp"));
    }
    const QByteArray bytes = TestSupport::readFile(bmp);
    ASSERT_GT(bytes.size() * 9 / 4, GNLayoutLimits::kMaxOtherBytes);

    auto document = GNPrintPagewrightDocument::make();
    auto field = imageField(QRectF(36, 36, 300, 300));
    field->setImagePath(bmp);
    ASSERT_TRUE(field->imageError().isEmpty()) << field->imageError().toStdString();
    field->setStoreFileReference(false);
    document->currentLayoutLayer()->insertLayoutField(field, 0);
    const QString saved = path(QStringLiteral("elsewhere/large.gnly"));
    QString error;
    ASSERT_TRUE(document->writeToFile(saved, &error)) << error.toStdString();
    EXPECT_GT(QFileInfo(saved).size(), 2 * bytes.size());
    EXPECT_GT(QFileInfo(saved).size(), GNLayoutLimits::kMaxOtherBytes);

    // Pagewright opens it again, with the picture's own bytes and size.
    auto again = GNPrintPagewrightDocument::make();
    GNPrintPagewrightDocument::ReadReport report;
    ASSERT_TRUE(again->readFromFile(saved, &error, &report)) << error.toStdString();
    EXPECT_EQ(report.skippedFields, 0);
    const auto read = firstImage(*again);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->image().isNull()) << read->imageError().toStdString();
    EXPECT_EQ(read->originalImageSize(), QSizeF(3200, 3200));
    EXPECT_TRUE(read->imageData() == bytes);

    // Glyphnest opens it too.
    GNPrinterLayoutPrintingView view(QRectF(0, 0, 612, 792));
    const auto fields = view.loadLayout(saved);
    EXPECT_FALSE(view.lastLoadError().has_value());
    ASSERT_TRUE(fields.has_value());
    EXPECT_EQ(fields->size(), 1);

    // Printed, the page holds the picture.
    const QString pdf = path(QStringLiteral("elsewhere/large.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(again->printCurrentLayer(printer, &error)) << error.toStdString();
    EXPECT_TRUE(pdfTool("pdfinfo", pdf).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
    const QStringList images = pdfTool("pdfimages", pdf, {QStringLiteral("-list")}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(images.size(), 3) << images.join(QLatin1Char('\n')).toStdString(); // two heading lines, one picture
}

TEST_F(PicturesInLayouts, APictureNamedByPathIsReadOnlyFromInsideTheLayoutsFolder)
{
    const QString source = TestSupport::fixturePath(QStringLiteral("pictures/four-colours.png"));
    const QByteArray sourceBytes = TestSupport::readFile(source);
    TestSupport::writeFile(path(QStringLiteral("layout/pictures/inside.png")), sourceBytes);
    TestSupport::writeFile(path(QStringLiteral("elsewhere/outside.png")), sourceBytes);
    ASSERT_TRUE(QFile::link(path(QStringLiteral("elsewhere/outside.png")), path(QStringLiteral("layout/link.png"))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("layout/pipe.png"))).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("elsewhere/pipe.png"))).constData(), 0600), 0);
    TestSupport::writeFile(path(QStringLiteral("elsewhere/notes.png")), "Not a picture, only words.\n");
    const QString outside = QFileInfo(path(QStringLiteral("elsewhere/outside.png"))).canonicalFilePath();

    // offered: the user is offered to show it (only a picture file outside
    // the folder, named as the file it is, links followed).
    const struct
    {
        const char *what;
        QString named;
        bool read;
        const char *said;
        bool offered;
    } cases[] = {
        {"a picture in a folder of the layout's folder", path(QStringLiteral("layout/pictures/inside.png")), true, "", false},
        {"a picture in another folder", path(QStringLiteral("elsewhere/outside.png")), false, "outside the layout's folder", true},
        {"a path that climbs out", path(QStringLiteral("layout/../elsewhere/outside.png")), false, "outside", true},
        {"a link out of the folder", path(QStringLiteral("layout/link.png")), false, "outside the layout's folder", true},
        {"a pipe in the folder", path(QStringLiteral("layout/pipe.png")), false, "not a picture file", false},
        {"a pipe in another folder", path(QStringLiteral("elsewhere/pipe.png")), false, "outside the layout's folder", false},
        {"a text file in another folder", path(QStringLiteral("elsewhere/notes.png")), false, "outside the layout's folder", false},
        {"a device", QStringLiteral("/dev/zero"), false, "outside the layout's folder", false},
        {"an entry of /proc", QStringLiteral("/proc/self/environ"), false, "outside the layout's folder", false},
    };
    const QString layout = path(QStringLiteral("layout/received.gnly"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A layout from someone else names the file and asks for its bytes
        // to be embedded at the next save, but brings none.
        auto named = imageField(QRectF(36, 36, 200, 100));
        named->setImageFileAlias(AliasRecord::fromPath(c.named));
        named->setStoreFileReference(false);
        QVariantMap plist = named->propertyListRepresentation();
        ASSERT_FALSE(plist.contains(QStringLiteral("Image")));
        writeLayout(layout, {plist});

        auto document = GNPrintPagewrightDocument::make();
        QString error;
        ASSERT_TRUE(document->readFromFile(layout, &error)) << error.toStdString();
        const auto field = firstImage(*document);
        ASSERT_TRUE(field);
        EXPECT_EQ(!field->image().isNull(), c.read);
        EXPECT_EQ(field->isPictureMissing(), !c.read);
        EXPECT_TRUE(field->imageError().contains(QLatin1String(c.said))) << field->imageError().toStdString();
        EXPECT_EQ(field->isPictureOutsideFolder(), c.offered);
        EXPECT_EQ(field->outsidePictureFile(), c.offered ? outside : QString());

        // Glyphnest reads it the same way.
        GNPrinterLayoutPrintingView view(QRectF(0, 0, 612, 792));
        const auto printed = view.loadLayout(layout);
        ASSERT_TRUE(printed.has_value() && printed->size() == 1);
        EXPECT_EQ(!std::static_pointer_cast<GNPrintPagewrightImage>(printed->first())->image().isNull(), c.read);

        // Saved, only a picture read is embedded; the name of the other is
        // kept for when the user chooses it again.
        const QString saved = path(QStringLiteral("layout/saved.gnly"));
        ASSERT_TRUE(document->writeToFile(saved, &error)) << error.toStdString();
        const QVariantMap stored = storedFields(saved).value(0).toMap();
        EXPECT_EQ(stored.contains(QStringLiteral("Image")), c.read);
        if (c.read)
            EXPECT_TRUE(stored.value(QStringLiteral("Image")).toByteArray() == sourceBytes);
        EXPECT_TRUE(stored.contains(QStringLiteral("ImagePath")));
    }

    // Chosen again in the image pane, the picture outside is the user's
    // choice and is read.
    auto document = GNPrintPagewrightDocument::make();
    QString error;
    ASSERT_TRUE(document->readFromFile(layout, &error));
    const auto field = firstImage(*document);
    field->setImagePath(path(QStringLiteral("elsewhere/outside.png")));
    EXPECT_FALSE(field->image().isNull());
    EXPECT_FALSE(field->isPictureMissing());

    // A layout read from bytes alone has no folder: no picture is read by
    // path.
    auto fromBytes = GNPrintPagewrightDocument::make();
    ASSERT_TRUE(fromBytes->readFromData(TestSupport::readFile(layout), &error));
    EXPECT_TRUE(firstImage(*fromBytes)->isPictureMissing());
}

TEST_F(PicturesInLayouts, ALinkRePointedOutsideWhileTheLayoutIsReadNeverLetsTheOutsideBytesIn)
{
    // A picture in the layout's folder and a private one outside it, of
    // other bytes; the layout names a link in its folder, and asks for the
    // bytes to be embedded at the next save.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QByteArray insideBytes = GNLayoutPictureReader::encodedData(picture);
    picture.fill(Qt::magenta);
    const QByteArray secretBytes = GNLayoutPictureReader::encodedData(picture);
    ASSERT_NE(insideBytes, secretBytes);
    TestSupport::writeFile(path(QStringLiteral("layout/inside.png")), insideBytes);
    TestSupport::writeFile(path(QStringLiteral("elsewhere/secret.png")), secretBytes);
    const QByteArray link = QFile::encodeName(path(QStringLiteral("layout/link.png")));
    const QByteArray spare = QFile::encodeName(path(QStringLiteral("layout/link.png.next")));
    // The link is re-pointed at once (a new link renamed over it): at any
    // moment it leads to one of the two.
    const auto pointLink = [&link, &spare](const char *target) {
        ::unlink(spare.constData());
        return ::symlink(target, spare.constData()) == 0 && ::rename(spare.constData(), link.constData()) == 0;
    };
    ASSERT_TRUE(pointLink("inside.png"));
    auto named = imageField(QRectF(36, 36, 200, 100));
    named->setImageFileAlias(AliasRecord::fromPath(QFile::decodeName(link)));
    named->setStoreFileReference(false);
    const QString layout = path(QStringLiteral("layout/received.gnly"));
    writeLayout(layout, {named->propertyListRepresentation()});

    // Another process re-points the link, round after round, while the
    // layout is read, saved and read for printing again and again.
    std::atomic<bool> stop{false};
    std::atomic<bool> pointed{true};
    std::thread repointing([&] {
        for (int round = 0; !stop; ++round)
            pointed = pointed && pointLink(round % 2 ? "inside.png" : "../elsewhere/secret.png");
    });
    auto endRepointing = qScopeGuard([&] {
        stop = true;
        repointing.join();
    });
    const QString saved = path(QStringLiteral("layout/saved.gnly"));
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        // In Pagewright, and in what it saves.
        auto document = GNPrintPagewrightDocument::make();
        QString error;
        ASSERT_TRUE(document->readFromFile(layout, &error)) << error.toStdString();
        const QByteArray read = firstImage(*document)->imageData();
        ASSERT_TRUE(read.isEmpty() || read == insideBytes) << "the private picture was read";
        ASSERT_TRUE(document->writeToFile(saved, &error)) << error.toStdString();
        const QByteArray embedded = storedFields(saved).value(0).toMap().value(QStringLiteral("Image")).toByteArray();
        ASSERT_TRUE(embedded.isEmpty() || embedded == insideBytes) << "the private picture was saved";
        // In Glyphnest's print.
        GNPrinterLayoutPrintingView view(QRectF(0, 0, 612, 792));
        const auto printed = view.loadLayout(layout);
        ASSERT_TRUE(printed.has_value() && printed->size() == 1);
        const QByteArray toPrint = std::static_pointer_cast<GNPrintPagewrightImage>(printed->first())->imageData();
        ASSERT_TRUE(toPrint.isEmpty() || toPrint == insideBytes) << "the private picture was printed";
    }
    stop = true;
    endRepointing.dismiss();
    repointing.join();
    ASSERT_TRUE(pointed);

    // Held still, the link inside shows its picture, and the link out
    // shows none, offered as the file it leads to.
    for (const bool out : {false, true}) {
        SCOPED_TRACE(out);
        ASSERT_TRUE(pointLink(out ? "../elsewhere/secret.png" : "inside.png"));
        auto document = GNPrintPagewrightDocument::make();
        QString error;
        ASSERT_TRUE(document->readFromFile(layout, &error)) << error.toStdString();
        const auto field = firstImage(*document);
        EXPECT_EQ(field->imageData(), out ? QByteArray() : insideBytes);
        EXPECT_EQ(field->isPictureOutsideFolder(), out);
        EXPECT_EQ(field->imageError().contains(QLatin1String("outside the layout's folder")), out)
            << field->imageError().toStdString();
    }
}

// A received layout whose folder another program swaps for a link to a
// folder of its own, holding pictures of the same names: the layout and its
// pictures come from one folder, opened once, never the one put in its
// place.
class SwappedLayoutFolder : public PicturesInLayouts
{
protected:
    void SetUp() override
    {
        PicturesInLayouts::SetUp();
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        mOwnBytes = GNLayoutPictureReader::encodedData(picture);
        picture.fill(Qt::magenta);
        mOtherBytes = GNLayoutPictureReader::encodedData(picture);
        ASSERT_NE(mOwnBytes, mOtherBytes);
        ASSERT_TRUE(QDir(mTemp.path()).mkpath(QStringLiteral("received")));
        TestSupport::writeFile(path(QStringLiteral("received/picture.png")), mOwnBytes);
        TestSupport::writeFile(path(QStringLiteral("elsewhere/picture.png")), mOtherBytes);
        auto named = imageField(QRectF(36, 36, 200, 100));
        named->setImageFileAlias(AliasRecord::fromPath(path(QStringLiteral("received/picture.png"))));
        // Long enough that reading it takes a while: a folder swapped as it
        // is read is met often.
        const QVariantMap padding{{QStringLiteral("Note"), QString(512 * 1024, QLatin1Char('x'))}};
        mLayout = path(QStringLiteral("received/layout.gnly"));
        const QVariantMap layer{{QStringLiteral("LayoutLayerName"), QStringLiteral("Layer 1")},
                                {QStringLiteral("LayoutFieldsList"), QVariantList{named->propertyListRepresentation()}}};
        TestSupport::writeFile(mLayout, PropertyList::writeOpenStep(QVariantMap{
                                            {QStringLiteral("LayoutLayersList"), QVariantList{layer}},
                                            {QStringLiteral("Padding"), padding}}));
    }
    // The received folder renamed away and a link to the other folder put
    // in its place (swapped), or put back, in one step: the path always
    // names one of the two.
    bool swap() const
    {
        const QByteArray folder = QFile::encodeName(path(QStringLiteral("received")));
        const QByteArray link = folder + ".swap";
        if (!QFileInfo::exists(QFile::decodeName(link)) && ::symlink("elsewhere", link.constData()) != 0)
            return false;
        return ::renameat2(AT_FDCWD, folder.constData(), AT_FDCWD, link.constData(), RENAME_EXCHANGE) == 0;
    }
    bool swapped() const { return QFileInfo(path(QStringLiteral("received"))).isSymLink(); }
    QByteArray mOwnBytes;
    QByteArray mOtherBytes;
    QString mLayout;
};

TEST_F(SwappedLayoutFolder, AFolderSwappedWhileTheLayoutIsOpenedOrPrintedNeverGivesTheOtherFoldersPictures)
{
    std::atomic<bool> stop{false};
    std::atomic<bool> swapping{true};
    std::thread swapper([&] {
        while (!stop && swapping) {
            swapping = swap();
            std::this_thread::yield();
        }
        if (swapped())
            swapping = swapping && swap();
    });
    auto endSwapping = qScopeGuard([&] {
        stop = true;
        swapper.join();
    });
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        // Opened in Pagewright: its own picture, or none (the layout not
        // found, its picture named missing).
        auto document = GNPrintPagewrightDocument::make();
        QString error;
        if (document->readFromFile(mLayout, &error)) {
            const auto field = firstImage(*document);
            ASSERT_TRUE(field);
            ASSERT_NE(field->imageData(), mOtherBytes) << "Pagewright opened the other folder's picture";
            ASSERT_TRUE(field->imageData() == mOwnBytes || field->isPictureMissing());
        }
        // Read for Glyphnest's print.
        GNPrinterLayoutPrintingView view(QRectF(0, 0, 612, 792));
        if (const auto printed = view.loadLayout(mLayout); printed && !printed->isEmpty()) {
            const auto field = std::static_pointer_cast<GNPrintPagewrightImage>(printed->first());
            ASSERT_NE(field->imageData(), mOtherBytes) << "Glyphnest printed the other folder's picture";
            ASSERT_TRUE(field->imageData() == mOwnBytes || field->isPictureMissing());
        }
    }
    stop = true;
    endSwapping.dismiss();
    swapper.join();
    ASSERT_TRUE(swapping);
    // Held still, the layout shows its own picture.
    EXPECT_FALSE(swapped());
    auto document = GNPrintPagewrightDocument::make();
    QString error;
    ASSERT_TRUE(document->readFromFile(mLayout, &error)) << error.toStdString();
    EXPECT_EQ(firstImage(*document)->imageData(), mOwnBytes);
}

TEST_F(SwappedLayoutFolder, AFolderSwappedAfterItIsOpenedLeavesTheLayoutAndItsPicturesAsTheyWere)
{
    // Pagewright has the layout open; its fields are copied.
    auto document = GNPrintPagewrightDocument::make();
    QString error;
    ASSERT_TRUE(document->readFromFile(mLayout, &error)) << error.toStdString();
    const QVariantMap copied = document->drawDocumentDictionaryForLayers(false);
    // The folder opened as a print reads the layout, then swapped before
    // anything in it is read.
    const auto folder = GNLayoutPictureReader::openLayoutFolder(QFileInfo(mLayout).absolutePath());
    ASSERT_GE(GNLayoutPictureReader::layoutFolderDescriptor(*folder), 0);
    ASSERT_TRUE(swap());
    ASSERT_TRUE(swapped());
    auto putBack = qScopeGuard([this] { swap(); });

    const auto bytes = GNLayoutLimits::readLayoutFile(GNLayoutPictureReader::layoutFolderDescriptor(*folder), mLayout, &error);
    ASSERT_TRUE(bytes) << error.toStdString();
    EXPECT_EQ(*bytes, TestSupport::readFile(path(QStringLiteral("received.swap/layout.gnly"))));
    {
        const GNLayoutPictureReader::FolderScope scope(folder);
        const auto layers = GNPrinterLayoutPrintingView::layoutFieldsFromDrawDocumentDictionary(PropertyList::read(*bytes).toMap());
        ASSERT_TRUE(layers && !layers->isEmpty());
        const auto fields = layers->first()->layoutFields();
        ASSERT_EQ(fields.size(), 1);
        EXPECT_EQ(std::static_pointer_cast<GNPrintPagewrightImage>(fields.first())->imageData(), mOwnBytes);
    }
    // Pasted into the open layout, the copied field reads its picture from
    // the folder the layout was read from.
    const auto pasted = document->layoutFieldsFromDrawDocumentDictionary(copied);
    ASSERT_EQ(pasted.size(), 1);
    EXPECT_EQ(std::static_pointer_cast<GNPrintPagewrightImage>(pasted.first())->imageData(), mOwnBytes);

    // Read by its path now, the layout is not there: the other folder has
    // none.
    EXPECT_FALSE(GNLayoutLimits::readLayoutFile(mLayout, &error));
    GNPrinterLayoutPrintingView view(QRectF(0, 0, 612, 792));
    EXPECT_FALSE(view.loadLayout(mLayout).has_value());
}

TEST_F(SwappedLayoutFolder, ALayoutReachedThroughALinkOpensAndPrintsWithThePicturesBesideTheLink)
{
    // The user's own layout kept in another folder, linked from the folder
    // of its pictures.
    ASSERT_TRUE(QDir(mTemp.path()).mkpath(QStringLiteral("kept")));
    ASSERT_TRUE(QFile::rename(mLayout, path(QStringLiteral("kept/layout.gnly"))));
    ASSERT_EQ(::symlink("../kept/layout.gnly", QFile::encodeName(mLayout).constData()), 0);

    auto document = GNPrintPagewrightDocument::make();
    QString error;
    ASSERT_TRUE(document->readFromFile(mLayout, &error)) << error.toStdString();
    EXPECT_EQ(firstImage(*document)->imageData(), mOwnBytes);
    GNPrinterLayoutPrintingView view(QRectF(0, 0, 612, 792));
    const auto printed = view.loadLayout(mLayout);
    ASSERT_TRUE(printed && !printed->isEmpty());
    EXPECT_EQ(std::static_pointer_cast<GNPrintPagewrightImage>(printed->first())->imageData(), mOwnBytes);
}

TEST_F(PicturesInLayouts, PicturesAreDecodedOnlyWhenFirstDrawnAtTheDrawnSizeAndOnceForSixtyFields)
{
    // A picture much larger than its frames.
    QImage large(3000, 2000, QImage::Format_RGB32);
    large.fill(Qt::darkCyan);
    const QString png = path(QStringLiteral("layout/large.png"));
    ASSERT_TRUE(large.save(png, "png"));
    auto pasted = imageField(QRectF(0, 0, 60, 40));
    pasted->setPicture(GNLayoutPictureReader::readFile(png));
    QVariantList fields;
    for (int i = 0; i < 60; ++i) {
        pasted->setBounds(QRectF(10 * (i % 6), 10 * (i / 6), 60, 40));
        fields.append(pasted->propertyListRepresentation());
    }
    const QString layout = path(QStringLiteral("layout/sixty.gnly"));
    writeLayout(layout, fields);

    // Read by Pagewright and by Glyphnest, the pictures are only checked.
    GNLayoutPictureReader::clearShared();
    const quint64 before = GNLayoutPictureReader::decodeCount();
    auto document = GNPrintPagewrightDocument::make();
    QString error;
    ASSERT_TRUE(document->readFromFile(layout, &error)) << error.toStdString();
    GNPrinterLayoutPrintingView view(QRectF(0, 0, 612, 792));
    const auto loaded = view.loadLayout(layout);
    ASSERT_TRUE(loaded.has_value() && loaded->size() == 60);
    EXPECT_EQ(GNLayoutPictureReader::decodeCount() - before, 0u);
    const auto read = document->currentLayerFields();
    ASSERT_EQ(read.size(), 60);
    const auto first = std::static_pointer_cast<GNPrintPagewrightImage>(read.first());
    EXPECT_TRUE(first->hasPicture());
    EXPECT_FALSE(first->isPictureMissing());
    EXPECT_EQ(first->originalImageSize(), QSizeF(3000, 2000));
    EXPECT_EQ(GNLayoutPictureReader::decodeCount() - before, 0u);

    // Drawn as the editor draws them, the picture is decoded once, at the
    // size of the editor's copy of a frame (twice its points), shared by
    // all sixty; its own size is kept.
    QImage page(612, 792, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&page);
    document->currentLayoutLayer()->draw(painter, QRectF(0, 0, 612, 792), nullptr);
    painter.end();
    waitForDecodedPictures(read);
    EXPECT_EQ(GNLayoutPictureReader::decodeCount() - before, 1u);
    EXPECT_EQ(first->image().size(), QSize(120, 80));
    EXPECT_EQ(first->originalImageSize(), QSizeF(3000, 2000));
    for (const auto &f : read)
        EXPECT_EQ(std::static_pointer_cast<GNPrintPagewrightImage>(f)->image().cacheKey(), first->image().cacheKey());
    EXPECT_EQ(GNLayoutPictureReader::decodeCount() - before, 1u);

    // Saved again, every field still embeds the picture's own bytes.
    const QString saved = path(QStringLiteral("layout/sixty-saved.gnly"));
    ASSERT_TRUE(document->writeToFile(saved, &error));
    for (const QVariant &stored : storedFields(saved))
        EXPECT_TRUE(stored.toMap().value(QStringLiteral("Image")).toByteArray() == TestSupport::readFile(png));

    // Glyphnest's fields, never drawn, were never decoded; asked for, one
    // is decoded at 300 pixels an inch of its frame.
    const auto printed = std::static_pointer_cast<GNPrintPagewrightImage>(loaded->first());
    EXPECT_EQ(printed->image().size(), QSize(250, 167));
}

TEST_F(PicturesInLayouts, APictureDamagedPastItsHeaderIsReadAndShownMissingWithWhyOnceDrawn)
{
    // A picture whose header is whole and whose pixels are cut short.
    QImage picture(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    const QByteArray whole = GNLayoutPictureReader::encodedData(picture);
    const QByteArray cut = whole.left(whole.size() / 2);
    const QString named = path(QStringLiteral("layout/pictures/cut.png"));
    TestSupport::writeFile(named, cut);
    auto byPath = imageField(QRectF(36, 36, 200, 150));
    byPath->setImageFileAlias(AliasRecord::fromPath(named));
    QVariantMap embedded = imageField(QRectF(36, 300, 200, 150))->propertyListRepresentation();
    embedded.insert(QStringLiteral("StoreFileReference"), QStringLiteral("NO"));
    embedded.insert(QStringLiteral("Image"), cut);
    const QString layout = path(QStringLiteral("layout/cut.gnly"));
    writeLayout(layout, {byPath->propertyListRepresentation(), embedded});

    // First drawn on screen, or first printed.
    for (const bool paperFirst : {false, true}) {
        SCOPED_TRACE(paperFirst ? "printed first" : "drawn first");
        auto document = GNPrintPagewrightDocument::make();
        QString error;
        ASSERT_TRUE(document->readFromFile(layout, &error)) << error.toStdString();
        const auto fields = document->currentLayerFields();
        ASSERT_EQ(fields.size(), 2);
        // Read, the header is all that is checked.
        for (const auto &f : fields) {
            const auto field = std::static_pointer_cast<GNPrintPagewrightImage>(f);
            EXPECT_TRUE(field->hasPicture());
            EXPECT_TRUE(field->missingPictureReason().isEmpty());
        }
        // Printed, the page is made with the frames left empty.
        const auto print = [&] {
            const QString pdf = path(QStringLiteral("elsewhere/cut.pdf"));
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            ASSERT_TRUE(document->printCurrentLayer(printer, &error)) << error.toStdString();
            EXPECT_TRUE(pdfTool("pdfinfo", pdf).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
        };
        if (paperFirst)
            print();
        // Drawn, each shows its frame and name, and says why (on the screen
        // once drawn again as it was decoded).
        QImage page(612, 792, QImage::Format_ARGB32_Premultiplied);
        for (int drawing = 0; drawing < 2; ++drawing) {
            page.fill(Qt::white);
            QPainter painter(&page);
            document->currentLayoutLayer()->draw(painter, QRectF(0, 0, 612, 792), nullptr);
            painter.end();
            waitForDecodedPictures(fields);
        }
        for (const auto &f : fields) {
            const auto field = std::static_pointer_cast<GNPrintPagewrightImage>(f);
            EXPECT_FALSE(field->hasPicture());
            EXPECT_TRUE(field->isPictureMissing());
            EXPECT_TRUE(field->missingPictureReason().contains(QLatin1String("damaged")))
                << field->missingPictureReason().toStdString();
            int ink = 0;
            const QRect frame = field->bounds().toRect();
            for (int y = frame.top(); y < frame.bottom(); ++y)
                for (int x = frame.left(); x < frame.right(); ++x)
                    ink += page.pixel(x, y) != qRgb(255, 255, 255);
            EXPECT_GT(ink, 100) << "the frame and the name are drawn";
        }
        if (!paperFirst)
            print();
        // Saved, the layout keeps what it had: the name of the file, and
        // the embedded bytes as they came.
        const QString saved = path(QStringLiteral("layout/cut-saved.gnly"));
        ASSERT_TRUE(document->writeToFile(saved, &error)) << error.toStdString();
        const QVariantList stored = storedFields(saved);
        ASSERT_EQ(stored.size(), 2);
        EXPECT_TRUE(stored.at(0).toMap().contains(QStringLiteral("ImagePath")));
        EXPECT_FALSE(stored.at(0).toMap().contains(QStringLiteral("Image")));
        EXPECT_TRUE(stored.at(1).toMap().value(QStringLiteral("Image")).toByteArray() == cut);
    }
}

TEST_F(PicturesInLayouts, BytesReadAgainWithTheirKeptDigestShareThePictureDecodedWithout)
{
    // As printing reads an embedded picture at each page: the digest the
    // field keeps finds what the first read decoded, at each size.
    QImage large(1200, 800, QImage::Format_RGB32);
    large.fill(Qt::darkMagenta);
    const QByteArray bytes = GNLayoutPictureReader::encodedData(large);
    const QByteArray digest = GNLayoutPictureReader::digestOf(bytes);
    GNLayoutPictureReader::clearShared();
    const quint64 before = GNLayoutPictureReader::decodeCount();
    for (const QSize size : {QSize(300, 300), QSize()}) {
        const auto first = GNLayoutPictureReader::readData(bytes, size);
        const auto again = GNLayoutPictureReader::readData(bytes, size, digest);
        ASSERT_FALSE(first.isNull()) << first.error.toStdString();
        EXPECT_EQ(again.image.cacheKey(), first.image.cacheKey());
    }
    EXPECT_EQ(GNLayoutPictureReader::decodeCount() - before, 2u);
}

} // namespace

TEST_F(PicturesInLayouts, APictureChosenInThePaneFromAnotherFolderShowsAfterSaveAndReopen)
{
    const QString chosen = path(QStringLiteral("elsewhere/logo.png"));
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(chosen));

    // Chosen the way the user does: the image pane of the selected field,
    // the open panel answered.
    auto document = GNPrintPagewrightDocument::make();
    GNSelectedLayoutFieldManager::defaultManager().setLayoutFieldsDocument(document);
    auto field = imageField(QRectF(36, 36, 120, 80));
    document->currentLayoutLayer()->insertLayoutField(field, 0);
    document->currentLayoutLayer()->selectLayoutField(field);
    PW_ImageInspector &pane = PW_ImageInspector::sharedInstance();
    pane.setFieldBeingInspected(field);
    ScriptedUserInteraction answers;
    answers.answerChooseFiles({chosen});
    auto *previous = UserInteraction::setCurrent(&answers);
    pane.baseView()->findChild<QPushButton *>(QStringLiteral("mChooseImageButton"))->click();
    UserInteraction::setCurrent(previous);
    ASSERT_FALSE(field->image().isNull()) << field->imageError().toStdString();
    ASSERT_TRUE(field->storeFileReference()); // the layout keeps the file's name only

    const QString saved = path(QStringLiteral("layout/mine.gnly"));
    QString error;
    ASSERT_TRUE(document->writeToFile(saved, &error)) << error.toStdString();
    GNSelectedLayoutFieldManager::defaultManager().reset();

    // Reopened, again and again, in Pagewright and in Glyphnest.
    for (int reopen = 0; reopen < 2; ++reopen) {
        SCOPED_TRACE(reopen);
        auto again = GNPrintPagewrightDocument::make();
        ASSERT_TRUE(again->readFromFile(saved, &error)) << error.toStdString();
        const auto read = firstImage(*again);
        ASSERT_TRUE(read);
        EXPECT_FALSE(read->image().isNull()) << read->imageError().toStdString();
        EXPECT_TRUE(read->missingPictureReason().isEmpty());
        EXPECT_TRUE(again->picturesOutsideFolder().isEmpty());
        GNPrinterLayoutPrintingView view(QRectF(0, 0, 612, 792));
        const auto printed = view.loadLayout(saved);
        ASSERT_TRUE(printed.has_value() && printed->size() == 1);
        EXPECT_FALSE(std::static_pointer_cast<GNPrintPagewrightImage>(printed->first())->image().isNull());
        ASSERT_TRUE(again->writeToFile(saved, &error)) << error.toStdString();
    }

    // Another picture beside it, never chosen, stays outside.
    const QString other = path(QStringLiteral("elsewhere/other.png"));
    ASSERT_TRUE(picture.save(other));
    auto named = imageField(QRectF(36, 36, 120, 80));
    named->setImageFileAlias(AliasRecord::fromPath(other));
    writeLayout(path(QStringLiteral("layout/received.gnly")), {named->propertyListRepresentation()});
    auto received = GNPrintPagewrightDocument::make();
    ASSERT_TRUE(received->readFromFile(path(QStringLiteral("layout/received.gnly")), &error));
    EXPECT_TRUE(firstImage(*received)->isPictureMissing());
    EXPECT_TRUE(firstImage(*received)->missingPictureReason().contains(QLatin1String("outside the layout's folder")));
}

TEST_F(PicturesInLayouts, APdfPictureOfStrokesOnATransparentPagePrintsItsStrokesOnWhite)
{
    // A logo as most are made: strokes, no background.
    const QString logo = path(QStringLiteral("layout/strokes.pdf"));
    {
        QPdfWriter writer(logo);
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(100, 100), QPageSize::Point, QString(), QPageSize::ExactMatch),
                                         QPageLayout::Portrait, QMarginsF()));
        QPainter painter(&writer);
        painter.setPen(QPen(Qt::black, 10));
        painter.drawLine(QPointF(10, 50), QPointF(90, 50));
    }
    auto document = GNPrintPagewrightDocument::make();
    auto field = imageField(QRectF(100, 100, 200, 200));
    field->setImagePath(logo);
    ASSERT_FALSE(field->image().isNull()) << field->imageError().toStdString();
    // On screen the page's ground is clear.
    EXPECT_EQ(field->image().pixelColor(2, 2).alpha(), 0);
    document->currentLayoutLayer()->insertLayoutField(field, 0);

    const QString pdf = path(QStringLiteral("elsewhere/printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    QString error;
    ASSERT_TRUE(document->printCurrentLayer(printer, &error)) << error.toStdString();
    const QString prefix = path(QStringLiteral("elsewhere/printed"));
    TestSupport::runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                                                      QStringLiteral("-singlefile"), pdf, prefix});
    const QImage page(prefix + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    // The stroke across the middle of the field, white above and below it.
    EXPECT_LT(qGray(page.pixel(200, 200)), 80);
    for (const QPoint &ground : {QPoint(120, 120), QPoint(200, 150), QPoint(280, 280), QPoint(200, 250)})
        EXPECT_GT(qGray(page.pixel(ground)), 240) << ground.x() << "," << ground.y();
}

TEST_F(PicturesInLayouts, APictureInsideTheFolderByALongPathIsReadOrRefusedForItsLength)
{
    // Folders of 200 characters inside the layout's folder, down to a path
    // of the length asked for.
    const auto longPath = [this](int length) {
        QString folder = path(QStringLiteral("layout"));
        const QString file = QStringLiteral("/p.png");
        while (folder.size() + 1 + 200 + file.size() <= length) {
            folder += QLatin1Char('/') + QString(200, QLatin1Char('d'));
            EXPECT_TRUE(QDir().mkpath(folder));
        }
        const int rest = length - int(folder.size()) - int(file.size()) - 1;
        if (rest > 0) {
            folder += QLatin1Char('/') + QString(rest, QLatin1Char('e'));
            EXPECT_TRUE(QDir().mkpath(folder));
        }
        return folder + file;
    };
    const QString picturePath = longPath(4090);
    ASSERT_EQ(picturePath.size(), 4090);
    QImage picture(12, 12, QImage::Format_RGB32);
    picture.fill(Qt::darkMagenta);
    ASSERT_TRUE(picture.save(picturePath, "png"));

    auto named = imageField(QRectF(36, 36, 120, 80));
    named->setImagePath(picturePath);
    ASSERT_FALSE(named->image().isNull()) << named->imageError().toStdString();
    const QString layout = path(QStringLiteral("layout/long.gnly"));
    writeLayout(layout, {named->propertyListRepresentation()});
    auto document = GNPrintPagewrightDocument::make();
    QString error;
    ASSERT_TRUE(document->readFromFile(layout, &error)) << error.toStdString();
    const auto field = firstImage(*document);
    ASSERT_TRUE(field);
    EXPECT_FALSE(field->image().isNull()) << field->missingPictureReason().toStdString();
    EXPECT_EQ(field->imagePath(), picturePath);
    // Glyphnest reads it the same way.
    GNPrinterLayoutPrintingView view(QRectF(0, 0, 612, 792));
    const auto printed = view.loadLayout(layout);
    ASSERT_TRUE(printed.has_value() && printed->size() == 1);
    const auto printedImage = std::static_pointer_cast<GNPrintPagewrightImage>(printed->first());
    EXPECT_FALSE(printedImage->image().isNull()) << printedImage->missingPictureReason().toStdString();

    // The same reference written by another writer, its Base64 on one line.
    QVariantMap oneLine = named->propertyListRepresentation();
    oneLine.insert(QStringLiteral("ImagePath"),
                   Base64::encodeBase64WithNewlines(AliasRecord::fromPath(picturePath).data(), false));
    ASSERT_FALSE(oneLine.value(QStringLiteral("ImagePath")).toString().contains(QLatin1Char('\n')));
    writeLayout(layout, {oneLine});
    auto oneLineDocument = GNPrintPagewrightDocument::make();
    ASSERT_TRUE(oneLineDocument->readFromFile(layout, &error)) << error.toStdString();
    ASSERT_TRUE(firstImage(*oneLineDocument));
    EXPECT_FALSE(firstImage(*oneLineDocument)->image().isNull())
        << firstImage(*oneLineDocument)->missingPictureReason().toStdString();

    // Past the longest path a layout can name: refused for its length,
    // when chosen and when a layout brings it.
    const QString tooLong = path(QStringLiteral("layout/")) + QString(5000, QLatin1Char('f')) + QStringLiteral(".png");
    auto chosen = imageField(QRectF(36, 36, 120, 80));
    chosen->setImagePath(tooLong);
    EXPECT_TRUE(chosen->missingPictureReason().contains(QLatin1String("longer than the 4096"))) << chosen->missingPictureReason().toStdString();
    QVariantMap brought = imageField(QRectF(36, 36, 120, 80))->propertyListRepresentation();
    QByteArray record = AliasRecord::fromPath(picturePath).data();
    const QByteArray longPathBytes = tooLong.toUtf8();
    record.truncate(record.size() - picturePath.toUtf8().size() - 4);
    record += char(longPathBytes.size() >> 24);
    record += char(longPathBytes.size() >> 16 & 0xFF);
    record += char(longPathBytes.size() >> 8 & 0xFF);
    record += char(longPathBytes.size() & 0xFF);
    record += longPathBytes;
    for (const bool lines : {true, false}) {
        SCOPED_TRACE(lines ? "in lines" : "on one line");
        brought.insert(QStringLiteral("ImagePath"), Base64::encodeBase64WithNewlines(record, lines));
        writeLayout(layout, {brought});
        auto broughtDocument = GNPrintPagewrightDocument::make();
        ASSERT_TRUE(broughtDocument->readFromFile(layout, &error)) << error.toStdString();
        const QString said = firstImage(*broughtDocument)->missingPictureReason();
        EXPECT_TRUE(said.contains(QLatin1String("longer than the 4096"))) << said.toStdString();
    }
}

TEST_F(PicturesInLayouts, AHundredFieldsNamingOneLargePictureOpenWithItReadOnceAndKeptOnce)
{
    // A picture of noise (it does not compress) beside the layout, named by
    // a hundred fields.
    const auto noisePicture = [](int width, int height, quint32 seed) {
        QImage noise(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y) {
            auto *line = reinterpret_cast<QRgb *>(noise.scanLine(y));
            for (int x = 0; x < width; ++x) {
                seed = seed * 1664525u + 1013904223u;
                line[x] = 0xFF000000u | (seed >> 8);
            }
        }
        return noise;
    };
    const QString picture = path(QStringLiteral("layout/pictures/noise.png"));
    ASSERT_TRUE(noisePicture(1600, 1200, 7).save(picture, "png"));
    ASSERT_GT(QFileInfo(picture).size(), 4LL << 20);
    QVariantList fields;
    for (int i = 0; i < 100; ++i) {
        auto named = imageField(QRectF(36 + (i % 10) * 54, 36 + (i / 10) * 54, 50, 50));
        named->setImageFileAlias(AliasRecord::fromPath(picture));
        named->setOriginalImageSize(QSizeF(1600, 1200));
        fields.append(named->propertyListRepresentation());
    }
    const QString layout = path(QStringLiteral("layout/hundred.gnly"));
    writeLayout(layout, fields);

    // Opened: the file read once, its digest worked out once, its bytes
    // kept once for all hundred fields, nothing decoded yet.
    GNPictureStore::clear();
    GNLayoutPictureReader::clearShared();
    const quint64 reads = GNPictureStore::filesRead();
    const quint64 digests = GNPictureStore::digestsWorkedOut();
    const quint64 decodes = GNLayoutPictureReader::decodeCount();
    auto document = GNPrintPagewrightDocument::make();
    QString error;
    ASSERT_TRUE(document->readFromFile(layout, &error)) << error.toStdString();
    const auto read = document->currentLayerFields();
    ASSERT_EQ(read.size(), 100);
    EXPECT_EQ(GNPictureStore::filesRead() - reads, 1u);
    EXPECT_EQ(GNPictureStore::digestsWorkedOut() - digests, 1u);
    EXPECT_EQ(GNPictureStore::picturesHeld(), 1);
    EXPECT_EQ(GNLayoutPictureReader::decodeCount() - decodes, 0u);
    const auto first = std::static_pointer_cast<GNPrintPagewrightImage>(read.first());
    for (const auto &f : read) {
        const auto field = std::static_pointer_cast<GNPrintPagewrightImage>(f);
        EXPECT_TRUE(field->hasPicture()) << field->missingPictureReason().toStdString();
        EXPECT_EQ(field->imageData().constData(), first->imageData().constData());
    }

    // Drawn as the window draws it: decoded once, for all of them.
    QImage page(1224, 1584, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.scale(2, 2);
    document->currentLayoutLayer()->draw(painter, QRectF(0, 0, 612, 792), nullptr);
    painter.end();
    waitForDecodedPictures(read);
    EXPECT_EQ(GNLayoutPictureReader::decodeCount() - decodes, 1u);
    const QImage expected = noisePicture(1600, 1200, 7).scaled(QSize(100, 75), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    EXPECT_EQ(first->image().size(), expected.size());

    // Printed by Pagewright: at most one more decode, at the printer's
    // resolution, for all hundred.
    const QString pdf = path(QStringLiteral("elsewhere/hundred.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(document->printCurrentLayer(printer, &error)) << error.toStdString();
    EXPECT_LE(GNLayoutPictureReader::decodeCount() - decodes, 2u);
    EXPECT_LE(QFileInfo(pdf).size(), 2 * QFileInfo(picture).size());

    // Glyphnest reading the same layout meanwhile finds the bytes held.
    GNPrinterLayoutPrintingView view(QRectF(0, 0, 612, 792));
    ASSERT_TRUE(view.loadLayout(layout).has_value());
    EXPECT_EQ(GNPictureStore::filesRead() - reads, 1u);

    // The file replaced on disk by another picture: opened again, the new
    // one is read; the open document keeps the picture it read, and saved
    // with its pictures embedded, embeds that.
    const QByteArray before = TestSupport::readFile(picture);
    ASSERT_TRUE(noisePicture(800, 600, 9).save(picture, "png"));
    auto again = GNPrintPagewrightDocument::make();
    ASSERT_TRUE(again->readFromFile(layout, &error)) << error.toStdString();
    EXPECT_EQ(GNPictureStore::filesRead() - reads, 2u);
    EXPECT_TRUE(firstImage(*again)->imageData() == TestSupport::readFile(picture));
    EXPECT_TRUE(first->imageData() == before);
    for (int i = 0; i < 3; ++i)
        std::static_pointer_cast<GNPrintPagewrightImage>(read.at(i))->setStoreFileReference(false);
    const QString saved = path(QStringLiteral("layout/hundred-embedded.gnly"));
    ASSERT_TRUE(document->writeToFile(saved, &error)) << error.toStdString();
    const QVariantList stored = storedFields(saved);
    ASSERT_EQ(stored.size(), 100);
    for (int i = 0; i < stored.size(); ++i) {
        const QVariantMap field = stored.at(i).toMap();
        EXPECT_EQ(field.contains(QStringLiteral("Image")), i < 3);
        if (i < 3) {
            EXPECT_TRUE(field.value(QStringLiteral("Image")).toByteArray() == before);
        }
    }
}

TEST_F(PicturesInLayouts, PicturesOfSixteenBitsAChannelAreReadAtEightAndPrinted)
{
    // Past 20 million pixels a picture of 16 bits a channel takes more to
    // decode than one of 8 bits at the most pixels a picture may have.
    const QSize size(5200, 4000);
    ASSERT_GT(qint64(size.width()) * size.height() * 8, GNLayoutPictureReader::kMaxPixels * 4);
    const QRgba64 ground = QRgba64::fromRgba64(0x3000, 0x9000, 0xC000, 0xFFFF);
    const QRgba64 band = QRgba64::fromRgba64(0xF000, 0x2000, 0x1000, 0xFFFF);
    const struct
    {
        const char *what;
        QByteArray format;
        bool alpha;
    } cases[] = {
        {"a PNG with alpha", "png", true},
        {"a TIFF", "tiff", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path(QStringLiteral("layout/deep.") + QString::fromLatin1(c.format));
        TestSupport::writeFile(file, PictureFixtures::sixteenBitPicture(size, c.format, c.alpha, ground, band));
        ASSERT_GT(QFileInfo(file).size(), 0);
        auto named = imageField(QRectF(36, 36, 260, 200));
        named->setImageFileAlias(AliasRecord::fromPath(file));
        named->setOriginalImageSize(QSizeF(size));
        const QString layout = path(QStringLiteral("layout/deep.gnly"));
        writeLayout(layout, {named->propertyListRepresentation()});

        auto document = GNPrintPagewrightDocument::make();
        QString error;
        ASSERT_TRUE(document->readFromFile(layout, &error)) << error.toStdString();
        const auto field = firstImage(*document);
        ASSERT_TRUE(field);

        // Printed, the page shows the picture, its band across the middle.
        // (Printed first, the picture is decoded once: the field keeps what
        // the print decoded.)
        const QString pdf = path(QStringLiteral("elsewhere/deep.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        ASSERT_TRUE(document->printCurrentLayer(printer, &error)) << error.toStdString();
        EXPECT_TRUE(field->missingPictureReason().isEmpty()) << field->missingPictureReason().toStdString();
        const QString prefix = path(QStringLiteral("elsewhere/deep"));
        TestSupport::runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                                                          QStringLiteral("-singlefile"), pdf, prefix});
        const QImage printedPage(prefix + QStringLiteral(".png"));
        ASSERT_FALSE(printedPage.isNull());
        const QColor printedGround = printedPage.pixelColor(166, 80);
        EXPECT_NEAR(printedGround.red(), 0x30, 8);
        EXPECT_NEAR(printedGround.blue(), 0xC0, 8);
        const QColor printedBand = printedPage.pixelColor(166, 136);
        EXPECT_GT(printedBand.red(), 0xC0);
        EXPECT_LT(printedBand.blue(), 0x40);

        // The picture the field holds is of 8 bits a channel, its colours
        // the picture's.
        const QImage image = field->image();
        ASSERT_FALSE(image.isNull()) << field->missingPictureReason().toStdString();
        EXPECT_EQ(image.depth(), 32);
        const QColor groundColour = image.pixelColor(image.width() / 2, image.height() / 8);
        EXPECT_NEAR(groundColour.red(), 0x30, 2);
        EXPECT_NEAR(groundColour.green(), 0x90, 2);
        EXPECT_NEAR(groundColour.blue(), 0xC0, 2);

        // Glyphnest reads it the same way.
        GNPrinterLayoutPrintingView view(QRectF(0, 0, 612, 792));
        const auto loaded = view.loadLayout(layout);
        ASSERT_TRUE(loaded.has_value() && loaded->size() == 1);
        EXPECT_FALSE(std::static_pointer_cast<GNPrintPagewrightImage>(loaded->first())->image().isNull());
    }
}

TEST_F(PicturesInLayouts, LargePicturesPastTheLayoutsTotalAreLeftOutByTheirHeadersAndTheSmallOnesKept)
{
    // A picture of 6000 x 6000 pixels of one colour at one bit a pixel: a
    // few kilobytes on disk, 36 million pixels to decode. Sixty files of
    // it, each made another picture by bytes after its end, cost more than
    // a layout's pictures may together; eleven of them do not.
    constexpr qint64 kLargePixels = 6000LL * 6000;
    ASSERT_LE(11 * kLargePixels, GNLayoutPictureReader::kMaxLayoutPictureWork);
    ASSERT_GT(12 * kLargePixels, GNLayoutPictureReader::kMaxLayoutPictureWork);
    const QByteArray large = PictureFixtures::plainPng(QSize(6000, 6000));
    ASSERT_FALSE(large.isEmpty());
    ASSERT_LT(large.size(), 64 * 1024);
    // Honest small pictures among them, before, between and after the
    // large ones, each its own picture.
    const auto small = [](int i) {
        QImage image(200, 150, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(i * 30 % 360, 200, 220));
        return PictureFixtures::encoded(image, "png");
    };
    struct Shown
    {
        QString name;
        bool large;
    };
    QList<Shown> shown;
    QVariantList fields;
    int smallCount = 0;
    for (int i = 0; i < 60; ++i) {
        if (i % 10 == 0 || i == 59)
            shown.append({QStringLiteral("small-%1.png").arg(smallCount++), false});
        shown.append({QStringLiteral("large-%1.png").arg(i), true});
    }
    for (int i = 0; i < shown.size(); ++i) {
        const QString file = path(QStringLiteral("layout/pictures/") + shown.at(i).name);
        TestSupport::writeFile(file, shown.at(i).large ? large + QByteArray::number(i) : small(i));
        auto named = imageField(QRectF(6 + (i % 11) * 55, 6 + (i / 11) * 55, 50, 50));
        named->setImageFileAlias(AliasRecord::fromPath(file));
        fields.append(named->propertyListRepresentation());
    }
    const QString layout = path(QStringLiteral("layout/large-pictures.gnly"));
    writeLayout(layout, fields);

    // Opened by Pagewright and read by Glyphnest: every picture weighed by
    // its header alone, nothing decoded.
    GNLayoutPictureReader::clearShared();
    const quint64 decodes = GNLayoutPictureReader::decodeCount();
    auto document = GNPrintPagewrightDocument::make();
    QString error;
    ASSERT_TRUE(document->readFromFile(layout, &error)) << error.toStdString();
    GNPrinterLayoutPrintingView view(QRectF(0, 0, 612, 792));
    const auto loaded = view.loadLayout(layout);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(GNLayoutPictureReader::decodeCount(), decodes);

    // In both, the first eleven large pictures and every small one are
    // kept; the rest are left out as too costly, named with why.
    for (const auto &read : {document->currentLayerFields(), *loaded}) {
        ASSERT_EQ(read.size(), shown.size());
        int largeSeen = 0;
        QStringList expectedLeftOut;
        for (int i = 0; i < shown.size(); ++i) {
            SCOPED_TRACE(shown.at(i).name.toStdString());
            const auto field = std::static_pointer_cast<GNPrintPagewrightImage>(read.at(i));
            const bool kept = !shown.at(i).large || ++largeSeen <= 11;
            EXPECT_EQ(field->hasPicture(), kept) << field->imageError().toStdString();
            if (kept)
                continue;
            EXPECT_TRUE(field->isPictureMissing());
            EXPECT_TRUE(field->pictureTooCostly());
            EXPECT_EQ(field->imageError(), GNLayoutPictureReader::layoutPicturesTooCostly());
            expectedLeftOut.append(shown.at(i).name + QStringLiteral(": ")
                                   + GNLayoutPictureReader::layoutPicturesTooCostly());
        }
        EXPECT_EQ(expectedLeftOut.size(), 49);
        // What the print's alert names: each picture left out, by its file.
        EXPECT_EQ(GNPrintPagewrightDocument::picturesLeftOut(read, QRectF(0, 0, 612, 792)), expectedLeftOut);
    }
    EXPECT_EQ(GNLayoutPictureReader::decodeCount(), decodes);

    // The small ones show as they are, each decoded when asked for.
    const auto fieldsRead = document->currentLayerFields();
    int smallDecoded = 0;
    for (int i = 0; i < shown.size(); ++i) {
        if (shown.at(i).large)
            continue;
        const QImage image = std::static_pointer_cast<GNPrintPagewrightImage>(fieldsRead.at(i))->image();
        ASSERT_FALSE(image.isNull()) << shown.at(i).name.toStdString();
        EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2), QColor::fromHsv(i * 30 % 360, 200, 220).rgb());
        ++smallDecoded;
    }
    EXPECT_EQ(smallDecoded, smallCount);
    EXPECT_EQ(GNLayoutPictureReader::decodeCount() - decodes, quint64(smallCount));
}
