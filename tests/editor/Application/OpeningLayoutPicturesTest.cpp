// Opening a layout whose PDF pictures take long to check: the window is up
// and answering at once, each field showing "Reading NAME…" until its
// picture is read from the event loop; Close and Quit end a helper still
// checking at once; a print or an export waits for the pictures; and once
// read, the pictures are what reading them at once gave, saved as they
// came meanwhile.

#include "EditorAppTestSupport.h"
#include "../Documents/EditorTestSupport.h"
#include "PdfPictureFixtures.h"
#include "TestSupport.h"

#include "core/Sets/GNSetsManager.h"
#include "layout/Fields/GNLayoutPictureReader.h"
#include "layout/Fields/GNPdfPictureProcess.h"
#include "layout/Fields/GNPrintPagewrightImage.h"
#include "platform/Coding/PropertyList.h"
#include "platform/Files/AliasRecord.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace {

using ImagePtr = std::shared_ptr<GNPrintPagewrightImage>;

// A field showing a picture embedded in the layout (bytes), or one named
// by the file file, read from it.
QVariantMap imageEntry(int index, const QByteArray &bytes, const QString &file = {})
{
    auto field = GNPrinterLayoutField::make<GNPrintPagewrightImage>();
    field->setBounds(QRectF(36 + 50 * (index % 10), 36 + 30 * (index / 10), 40, 20));
    if (!bytes.isEmpty()) {
        GNLayoutPictureReader::Picture picture;
        picture.data = bytes;
        picture.size = QSizeF(80, 40);
        field->setPicture(picture);
    }
    if (!file.isEmpty())
        field->setImageFileAlias(AliasRecord::fromPath(file));
    field->setStoreFileReference(file.isEmpty());
    return field->propertyListRepresentation();
}

void writeLayout(const QString &path, const QVariantList &fields)
{
    const QVariantMap layer{{QStringLiteral("LayoutLayerName"), QStringLiteral("Layer 1")},
                            {QStringLiteral("LayoutFieldsList"), fields}};
    TestSupport::writeFile(path, PropertyList::writeOpenStep(QVariantMap{
                                     {QStringLiteral("LayoutLayersList"), QVariantList{layer}}}));
}

// The embedded pictures of a saved layout, in field order.
QList<QByteArray> embeddedPictures(const QByteArray &layout)
{
    QList<QByteArray> pictures;
    const QVariantMap dict = PropertyList::read(layout, nullptr).toMap();
    for (const QVariant &layer : dict.value(QStringLiteral("LayoutLayersList")).toList()) {
        for (const QVariant &field : layer.toMap().value(QStringLiteral("LayoutFieldsList")).toList())
            pictures.append(field.toMap().value(QStringLiteral("Image")).toByteArray());
    }
    return pictures;
}

QList<ImagePtr> imageFields(const GNPrintPagewrightDocument &document)
{
    QList<ImagePtr> images;
    for (const auto &layer : document.layoutLayers()) {
        for (const auto &field : layer->layoutFields()) {
            if (auto image = std::dynamic_pointer_cast<GNPrintPagewrightImage>(field))
                images.append(image);
        }
    }
    return images;
}

int picturesBeingRead(const GNPrintPagewrightDocument &document)
{
    int reading = 0;
    for (const ImagePtr &image : imageFields(document))
        reading += image->isPictureBeingRead() ? 1 : 0;
    return reading;
}

class OpeningLayoutPictures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mTemp.isValid());
        registerTestKind();
        GNSelectedLayoutFieldManager::defaultManager().reset();
        GNLayoutPictureReader::clearShared();
        QString why;
        mHelper = GNPdfPictureProcess::helperPath(&why);
        ASSERT_FALSE(mHelper.isEmpty()) << why.toStdString();
    }
    void TearDown() override
    {
        quitWithoutQuestions(mApp);
        GNPdfPictureProcess::useHelperFolder({});
        GNLayoutPictureReader::clearShared();
        GNSetsManager::resetSharedInstance();
    }
    QString path(const QString &name) const { return mTemp.filePath(name); }

    // A helper that checks a PDF as checkCommand says (after reading the
    // PDF it is given) and draws with the program's own, or, given
    // blankDrawings, draws every page blank at once.
    void useCheckingHelper(const QString &checkCommand, bool blankDrawings = false)
    {
        const QString draw = blankDrawings ? QStringLiteral("cat > /dev/null\n"
                                                            "  echo \"GNPDF image $2 $3\"\n"
                                                            "  head -c $(($2 * $3 * 4)) /dev/zero\n"
                                                            "  echo 'GNPDF cpu 1'")
                                           : QStringLiteral("exec '%1' \"$@\"").arg(mHelper);
        ASSERT_TRUE(QDir(mTemp.path()).mkpath(QStringLiteral("helper")));
        const QString script = path(QStringLiteral("helper/") + QLatin1String(GNPdfPictureProcess::kHelperName));
        TestSupport::writeFile(script, QStringLiteral("#!/bin/sh\n"
                                                      "if [ \"$1\" = check ]; then\n"
                                                      "  cat > /dev/null\n"
                                                      "  %1\n"
                                                      "else\n"
                                                      "  %2\n"
                                                      "fi\n")
                                           .arg(checkCommand, draw)
                                           .toUtf8());
        ASSERT_TRUE(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        GNPdfPictureProcess::useHelperFolder(path(QStringLiteral("helper")));
    }

    // A layout of count PDF pictures, each another file, embedded.
    QString layoutOfPdfPictures(int count)
    {
        QVariantList fields;
        for (int i = 0; i < count; ++i)
            fields.append(imageEntry(i, pdf(i)));
        const QString layout = path(QStringLiteral("pictures.gnly"));
        writeLayout(layout, fields);
        return layout;
    }
    static QByteArray pdf(int variant)
    {
        return PdfPictureFixtures::page("0 0 1 rg 0 0 80 40 re f % picture " + QByteArray::number(variant));
    }

    // Opens the layout from the event loop, as the Open command does, and
    // turns the loop until its pictures are read (or the window is gone),
    // counting the loop's turns; step is told at each turn.
    struct Opening
    {
        GNPrintPagewrightWindowController *window = nullptr;
        // The turns before the window was up, and before the pictures
        // were read.
        int turnsToWindow = -1;
        int turnsToPictures = -1;
        int picturesLeftAtWindow = -1;
        // How many pictures were being read, at each turn the count
        // changed.
        QList<int> readingSeen;
    };
    Opening open(const QString &layout, const std::function<void(Opening &, int turn)> &step = {})
    {
        Opening opening;
        int turns = 0;
        bool over = false;
        QEventLoop loop;
        QTimer ticks;
        ticks.setInterval(0);
        QObject::connect(&ticks, &QTimer::timeout, &loop, [&] {
            ++turns;
            if (!opening.window || over)
                return;
            if (const int reading = picturesBeingRead(*opening.window->document());
                opening.readingSeen.isEmpty() || opening.readingSeen.last() != reading)
                opening.readingSeen.append(reading);
            if (step)
                step(opening, turns);
            if (mApp.windows().isEmpty() || opening.window->document()->picturesLeftToRead() == 0) {
                opening.turnsToPictures = turns;
                over = true;
                ticks.stop();
                loop.quit();
            }
        });
        QTimer::singleShot(0, &loop, [&] {
            opening.window = mApp.openDocument(layout);
            opening.turnsToWindow = turns;
            if (!opening.window) {
                loop.quit();
                return;
            }
            opening.picturesLeftAtWindow = opening.window->document()->picturesLeftToRead();
        });
        // Only a bound against a fault that never ends the reading.
        QTimer::singleShot(600000, &loop, &QEventLoop::quit);
        ticks.start();
        loop.exec();
        return opening;
    }

    QTemporaryDir mTemp;
    QString mHelper;
    GNPrintPagewrightAppController mApp;
};

} // namespace

TEST_F(OpeningLayoutPictures, TheWindowIsUpAtOnceAndEachPictureShowsWhenRead)
{
    // Checking each picture takes a while and answers as the program's own
    // helper would for the pictures.
    useCheckingHelper(QStringLiteral("sleep 0.05\n  echo 'GNPDF page 80 40 0 0 0 1'\n  echo 'GNPDF cpu 50'"), true);
    constexpr int kPictures = 100;
    const QString layout = layoutOfPdfPictures(kPictures);
    const QList<QByteArray> stored = embeddedPictures(TestSupport::readFile(layout));
    ASSERT_EQ(stored.size(), kPictures);

    QByteArray savedWhileReading;
    const Opening opening = open(layout, [&](Opening &o, int) {
        // Saved while some pictures are still being read.
        if (savedWhileReading.isEmpty() && picturesBeingRead(*o.window->document()) < kPictures / 2) {
            QString error;
            ASSERT_TRUE(o.window->document()->writeToFile(path(QStringLiteral("meanwhile.gnly")), &error))
                << error.toStdString();
            savedWhileReading = TestSupport::readFile(path(QStringLiteral("meanwhile.gnly")));
        }
    });
    ASSERT_TRUE(opening.window);
    // Up after a turn or two, with no picture read yet.
    EXPECT_LE(opening.turnsToWindow, 2);
    EXPECT_EQ(opening.picturesLeftAtWindow, kPictures);
    EXPECT_EQ(opening.readingSeen.value(0), kPictures);
    // The loop turned on while the pictures were read, and they came one
    // after another, not all at the end.
    EXPECT_GE(opening.turnsToPictures - opening.turnsToWindow, kPictures);
    EXPECT_GT(opening.readingSeen.size(), 10);
    EXPECT_EQ(opening.readingSeen.last(), 0);

    GNPrintPagewrightDocument &document = *opening.window->document();
    EXPECT_FALSE(document.isModified());
    const QList<ImagePtr> images = imageFields(document);
    ASSERT_EQ(images.size(), kPictures);
    for (const ImagePtr &image : images) {
        EXPECT_TRUE(image->pdfPage()) << image->imageError().toStdString();
        EXPECT_EQ(image->originalImageSize(), QSizeF(80, 40));
    }
    // Saved meanwhile, and now, the layout holds each picture as it came.
    EXPECT_EQ(embeddedPictures(savedWhileReading), stored);
    EXPECT_EQ(embeddedPictures(document.drawDocumentData(false)), stored);
}

TEST_F(OpeningLayoutPictures, CloseAndQuitWhileReadingEndTheHelperAtOnce)
{
    // A check that would not answer for a minute, its helper's process id
    // left where the test finds it.
    const QString pids = path(QStringLiteral("pids"));
    useCheckingHelper(QStringLiteral("echo $$ >> '%1'\n  exec sleep 60").arg(pids), true);
    const QString layout = layoutOfPdfPictures(5);
    const struct
    {
        const char *what;
        bool quit;
    } cases[] = {{"Close", false}, {"Quit", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(pids);
        GNLayoutPictureReader::clearShared();
        bool closed = false;
        const Opening opening = open(layout, [&](Opening &o, int) {
            // The helper's id written whole (the file is made before the
            // line is in it).
            if (closed || !TestSupport::readFile(pids).endsWith('\n') || GNPdfPictureProcess::helpersRunning() == 0)
                return;
            closed = true;
            if (c.quit)
                mApp.quit();
            else
                o.window->findChild<QAction *>(QStringLiteral("actionClose"))->trigger();
            // Gone at once, its helper with it.
            EXPECT_TRUE(mApp.windows().isEmpty());
            EXPECT_EQ(GNPdfPictureProcess::helpersRunning(), 0);
        });
        EXPECT_TRUE(closed);
        EXPECT_TRUE(mApp.windows().isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // No other check starts, and the one started ends.
        const QList<QByteArray> started = TestSupport::readFile(pids).trimmed().split('\n');
        EXPECT_EQ(started.size(), 1);
        const pid_t pid = started.value(0).toInt();
        ASSERT_GT(pid, 0);
        QTRY_VERIFY_WITH_TIMEOUT(::kill(pid, 0) != 0, 60000);
        EXPECT_EQ(GNPdfPictureProcess::helpersRunning(), 0);
        if (c.quit)
            break;
    }
}

TEST_F(OpeningLayoutPictures, ReadLaterThePicturesAreWhatReadingThemAtOnceGives)
{
    // Pictures of every kind, in the folder and out of it, embedded and
    // named, a PDF first so that all after it wait their turn.
    ASSERT_TRUE(QDir(mTemp.path()).mkpath(QStringLiteral("layout")));
    ASSERT_TRUE(QDir(mTemp.path()).mkpath(QStringLiteral("elsewhere")));
    const QByteArray png = TestSupport::readFile(TestSupport::fixturePath(QStringLiteral("pictures/four-colours.png")));
    ASSERT_FALSE(png.isEmpty());
    TestSupport::writeFile(path(QStringLiteral("layout/named.pdf")), pdf(1));
    TestSupport::writeFile(path(QStringLiteral("layout/named.png")), png);
    TestSupport::writeFile(path(QStringLiteral("elsewhere/outside.pdf")), pdf(2));
    TestSupport::writeFile(path(QStringLiteral("layout/notes.pdf")), "%PDF-1.4\nonly words\n%%EOF\n");
    QByteArray cut = pdf(3);
    cut.chop(40);
    const QVariantList fields{
        imageEntry(0, pdf(0)),
        imageEntry(1, png),
        imageEntry(2, {}, path(QStringLiteral("layout/named.pdf"))),
        imageEntry(3, {}, path(QStringLiteral("elsewhere/outside.pdf"))),
        imageEntry(4, png, path(QStringLiteral("layout/notes.pdf"))),
        imageEntry(5, cut),
        imageEntry(6, pdf(0)),
        imageEntry(7, {}, path(QStringLiteral("layout/named.png"))),
        imageEntry(8, PdfPictureFixtures::page("0 0 1 rg 0 0 80 40 re f", "<< >>", {}, QSizeF(20000, 40))),
    };
    const QString layout = path(QStringLiteral("layout/mixed.gnly"));
    writeLayout(layout, fields);

    // Read at once, as Glyphnest and the tests of documents read it.
    auto atOnce = GNPrintPagewrightDocument::make();
    QString error;
    ASSERT_TRUE(atOnce->readFromFile(layout, &error)) << error.toStdString();
    GNLayoutPictureReader::clearShared();

    const Opening opening = open(layout);
    ASSERT_TRUE(opening.window);
    EXPECT_EQ(opening.picturesLeftAtWindow, fields.size());
    GNPrintPagewrightDocument &later = *opening.window->document();
    ASSERT_EQ(later.picturesLeftToRead(), 0);
    const QList<ImagePtr> expected = imageFields(*atOnce);
    const QList<ImagePtr> read = imageFields(later);
    ASSERT_EQ(read.size(), expected.size());
    for (qsizetype i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read[i]->hasPicture(), expected[i]->hasPicture());
        EXPECT_EQ(bool(read[i]->pdfPage()), bool(expected[i]->pdfPage()));
        EXPECT_EQ(read[i]->imageError().toStdString(), expected[i]->imageError().toStdString());
        EXPECT_EQ(read[i]->pictureTooCostly(), expected[i]->pictureTooCostly());
        EXPECT_EQ(read[i]->isPictureOutsideFolder(), expected[i]->isPictureOutsideFolder());
        EXPECT_EQ(read[i]->originalImageSize(), expected[i]->originalImageSize());
    }
    // Some were refused and one lies outside: the comparison means something.
    EXPECT_FALSE(read[5]->hasPicture());
    EXPECT_TRUE(read[3]->isPictureOutsideFolder());
    EXPECT_EQ(later.drawDocumentData(false), atOnce->drawDocumentData(false));
    // The picture outside the folder, found as the pictures were read, is
    // offered.
    EXPECT_TRUE(opening.window->findChild<QWidget *>(QStringLiteral("mPicturesOutsideBar")));
}

TEST_F(OpeningLayoutPictures, APrintOrExportWhileReadingWaitsForThePictures)
{
    useCheckingHelper(QStringLiteral("sleep 0.2\n  echo 'GNPDF page 80 40 0 0 0 1'\n  echo 'GNPDF cpu 200'"));
    const QString layout = layoutOfPdfPictures(4);
    const struct
    {
        const char *what;
        bool print;
    } cases[] = {{"print", true}, {"export", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        GNLayoutPictureReader::clearShared();
        const QString file = path(QString::fromLatin1(c.what) + QStringLiteral(".pdf"));
        bool done = false;
        const Opening opening = open(layout, [&](Opening &o, int) {
            if (done)
                return;
            done = true;
            GNPrintPagewrightDocument &document = *o.window->document();
            ASSERT_GT(document.picturesLeftToRead(), 0);
            QString error;
            QStringList missing;
            if (c.print) {
                QPrinter printer(QPrinter::HighResolution);
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(file);
                EXPECT_TRUE(document.printCurrentLayer(printer, &error, &missing)) << error.toStdString();
            } else {
                EXPECT_TRUE(document.exportCurrentLayer(file, QStringLiteral("pdf"), &error)) << error.toStdString();
            }
            EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(document.picturesLeftToRead(), 0);
            EXPECT_EQ(picturesBeingRead(document), 0);
        });
        ASSERT_TRUE(opening.window);
        EXPECT_TRUE(done);
        // Every picture is on the paper.
        const QStringList images = TestSupport::runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file})
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QRegularExpression picture(QStringLiteral("^\\s*\\d+\\s+\\d+\\s+image\\s"));
        EXPECT_EQ(images.filter(picture).size(), 4) << images.join(QLatin1Char('\n')).toStdString();
        opening.window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(OpeningLayoutPictures, APictureTheUserGivesWhileReadingIsKept)
{
    useCheckingHelper(QStringLiteral("sleep 0.05\n  echo 'GNPDF page 80 40 0 0 0 1'\n  echo 'GNPDF cpu 50'"), true);
    const QString layout = layoutOfPdfPictures(3);
    QImage given(8, 4, QImage::Format_RGB32);
    given.fill(Qt::red);
    bool replaced = false;
    const Opening opening = open(layout, [&](Opening &o, int) {
        if (replaced)
            return;
        replaced = true;
        // The last picture, not read yet, replaced as the image pane does.
        const ImagePtr last = imageFields(*o.window->document()).value(2);
        ASSERT_TRUE(last);
        ASSERT_TRUE(last->isPictureBeingRead());
        last->setImage(given);
        EXPECT_FALSE(last->isPictureBeingRead());
    });
    ASSERT_TRUE(opening.window);
    ASSERT_TRUE(replaced);
    GNPrintPagewrightDocument &document = *opening.window->document();
    const QList<ImagePtr> images = imageFields(document);
    ASSERT_EQ(images.size(), 3);
    EXPECT_TRUE(images[0]->pdfPage());
    EXPECT_TRUE(images[1]->pdfPage());
    EXPECT_FALSE(images[2]->pdfPage());
    EXPECT_EQ(images[2]->image().size(), given.size());
    // The user's change is one to undo; the pictures read are none.
    EXPECT_TRUE(document.isModified());
    document.undoManager()->undo();
    EXPECT_FALSE(document.isModified());
}
