// Opening a layout whose PDF pictures take long to check: the window is up
// and answering at once, each field showing "Reading NAME…" until its
// picture is read from the event loop; Close and Quit end a helper still
// checking at once; a print or an export waits for the pictures under its
// panel, up at once, whose Cancel writes nothing; and once read, the
// pictures are what reading them at once gave, saved as they came
// meanwhile. Picture files a layout names are read and hashed only after
// its window is up, so too; PDFs too costly to read stop once they have
// taken a showing's total, the rest named too costly. PDF pictures pasted, dropped or allowed from outside the
// layout's folder come the same way, and a paste undone meanwhile leaves
// no helper behind; so does one chosen in the image pane, its choice
// undone meanwhile. A raster picture chosen there is weighed from its
// header at once and decoded on a worker thread, the window answering; so
// is a layout's raster picture the page view first draws, its frame saying
// so till it comes, a large raster picture pasted or dropped (placed at
// once from its header), and one drawn in a frame enlarged past what was
// decoded of it (its pixels at hand drawn meanwhile).

#include "EditorAppTestSupport.h"
#include "../Documents/EditorTestSupport.h"
#include "PdfPictureFixtures.h"
#include "TestSupport.h"

#include "core/Sets/GNSetsManager.h"
#include "editor/Panes/PW_ImageInspector.h"
#include "editor/UI/GNPrinterLayoutFieldView.h"
#include "layout/Fields/GNPrintPagewrightImage.h"
#include "layout/Pictures/GNLayoutPictureQueue.h"
#include "layout/Pictures/GNLayoutPictureReader.h"
#include "layout/Pictures/GNPdfPictureProcess.h"
#include "layout/Pictures/GNPictureStore.h"
#include "layout/Preferences/GNChosenPictureFiles.h"
#include "platform/Coding/PropertyList.h"
#include "platform/Files/AliasRecord.h"
#include "platform/Foundation/UserDefaults.h"
#include "platform/Interface/ScriptedUserInteraction.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QPointer>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <csignal>
#include <functional>
#include <vector>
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

// A layout of one layer holding fields, as a file or the clipboard holds it.
QByteArray layoutBytes(const QVariantList &fields)
{
    const QVariantMap layer{{QStringLiteral("LayoutLayerName"), QStringLiteral("Layer 1")},
                            {QStringLiteral("LayoutFieldsList"), fields}};
    return PropertyList::writeOpenStep(QVariantMap{{QStringLiteral("LayoutLayersList"), QVariantList{layer}}});
}

void writeLayout(const QString &path, const QVariantList &fields)
{
    TestSupport::writeFile(path, layoutBytes(fields));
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

// The pictures read later are what reading them at once gave.
void expectReadAsAtOnce(const QList<ImagePtr> &read, const QList<ImagePtr> &expected)
{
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
}

int picturesBeingRead(const GNPrintPagewrightDocument &document)
{
    int reading = 0;
    for (const ImagePtr &image : imageFields(document))
        reading += image->isPictureBeingRead() ? 1 : 0;
    return reading;
}

// A window closed through its Close command, or the program quit.
const struct
{
    const char *what;
    bool quit;
} kCloseOrQuit[] = {{"Close", false}, {"Quit", true}};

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
    // Turns the event loop, telling step each turn (from the first), until
    // step says it is done; gives the turns taken. How many of document's
    // fields were being read is noted in readingSeen at each turn it
    // changed.
    int turnUntil(const std::function<bool(int turn)> &step, const GNPrintPagewrightDocument *document = nullptr,
                  QList<int> *readingSeen = nullptr)
    {
        int turns = 0;
        QEventLoop loop;
        QTimer ticks;
        ticks.setInterval(0);
        QObject::connect(&ticks, &QTimer::timeout, &loop, [&] {
            ++turns;
            if (document && readingSeen) {
                if (const int reading = picturesBeingRead(*document);
                    readingSeen->isEmpty() || readingSeen->last() != reading)
                    readingSeen->append(reading);
            }
            if (step(turns)) {
                ticks.stop();
                loop.quit();
            }
        });
        // Only a bound against a fault that never ends the reading.
        QTimer::singleShot(600000, &loop, &QEventLoop::quit);
        ticks.start();
        loop.exec();
        return turns;
    }
    // The page as the window shows it now.
    static QImage pageShown(GNPrintPagewrightWindowController *window)
    {
        return window->layoutFieldView()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    }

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
        GNPdfPictureProcess::useHelperFolder(path(QStringLiteral("helper")), true);
    }

    // A check that answers as answer says once the test has let it through
    // (letChecksThrough): it takes one of the tokens the test leaves in
    // gate, by a rename that only one check can win; ten minutes at the
    // most, a bound against a fault. The checks' pace is the test's, however
    // busy the machine.
    QString checkLetThrough(const QString &gate, const QString &answer)
    {
        EXPECT_TRUE(QDir().mkpath(gate));
        return QStringLiteral("n=0\n"
                              "  while [ $n -lt 30000 ]; do\n"
                              "    for t in '%1'/token.*; do\n"
                              "      [ -e \"$t\" ] && mv \"$t\" \"$t.$$\" 2>/dev/null && n=30000 && break\n"
                              "    done\n"
                              "    [ $n -ge 30000 ] || { n=$((n + 1)); sleep 0.02; }\n"
                              "  done\n"
                              "  %2")
            .arg(gate, answer);
    }
    void letChecksThrough(const QString &gate, int count)
    {
        for (int i = 0; i < count; ++i)
            TestSupport::writeFile(QStringLiteral("%1/token.%2").arg(gate).arg(mTokens++), "");
    }

    // The program's own helper (serving picture after picture) behind a
    // wrapper that notes the process id of each start, a line each, in the
    // file it gives.
    QString useNotingHelper()
    {
        const QString pids = path(QStringLiteral("pids"));
        EXPECT_TRUE(QDir(mTemp.path()).mkpath(QStringLiteral("noting")));
        const QString script = path(QStringLiteral("noting/") + QLatin1String(GNPdfPictureProcess::kHelperName));
        TestSupport::writeFile(script, QStringLiteral("#!/bin/sh\necho $$ >> '%1'\nexec '%2' \"$@\"\n")
                                           .arg(pids, mHelper)
                                           .toUtf8());
        EXPECT_TRUE(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        GNPdfPictureProcess::useHelperFolder(path(QStringLiteral("noting")));
        return pids;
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
        // The picture files read, and digests worked out, since the test
        // began, as the window came up.
        quint64 filesReadAtWindow = 0;
        quint64 digestsAtWindow = 0;
        // How many pictures were being read, at each turn the count
        // changed.
        QList<int> readingSeen;
    };
    Opening open(const QString &layout, const std::function<void(Opening &, int turn)> &step = {})
    {
        Opening opening;
        const quint64 filesReadBefore = GNPictureStore::filesRead();
        const quint64 digestsBefore = GNPictureStore::digestsWorkedOut();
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
            opening.filesReadAtWindow = GNPictureStore::filesRead() - filesReadBefore;
            opening.digestsAtWindow = GNPictureStore::digestsWorkedOut() - digestsBefore;
        });
        // Only a bound against a fault that never ends the reading.
        QTimer::singleShot(600000, &loop, &QEventLoop::quit);
        ticks.start();
        loop.exec();
        return opening;
    }

    // The layout of fields written as layout, and read at once, as
    // Glyphnest and the tests of documents read it; null when it cannot be.
    // The pictures read are forgotten after.
    static std::shared_ptr<GNPrintPagewrightDocument> writtenAndReadAtOnce(const QString &layout,
                                                                          const QVariantList &fields)
    {
        writeLayout(layout, fields);
        auto document = GNPrintPagewrightDocument::make();
        QString error;
        const bool read = document->readFromFile(layout, &error);
        EXPECT_TRUE(read) << error.toStdString();
        GNLayoutPictureReader::clearShared();
        return read ? document : nullptr;
    }
    // Opens the layout as open() does and, once its window is up with
    // pictures still being read, triggers the window's command (the print
    // panel answered with file), telling eachTurn at each turn of the event
    // loop while the command runs, and after once it has.
    Opening openAndRun(const QString &layout, const char *command, const QString &file,
                       const std::function<void(GNPrintPagewrightDocument &)> &eachTurn,
                       const std::function<void(GNPrintPagewrightWindowController *)> &after)
    {
        bool done = false;
        const Opening opening = open(layout, [&](Opening &o, int) {
            if (done)
                return;
            done = true;
            GNPrintPagewrightDocument &document = *o.window->document();
            EXPECT_GT(document.picturesLeftToRead(), 0);
            QTimer watch;
            watch.setInterval(0);
            QObject::connect(&watch, &QTimer::timeout, [&] {
                if (!answerPrintPanel(QApplication::activeModalWidget(), file))
                    eachTurn(document);
            });
            watch.start();
            o.window->findChild<QAction *>(QString::fromLatin1(command))->trigger();
            watch.stop();
            after(o.window);
        });
        EXPECT_TRUE(done);
        return opening;
    }

    QTemporaryDir mTemp;
    QString mHelper;
    // The tokens left for checks so far.
    int mTokens = 0;
    GNPrintPagewrightAppController mApp;
};

} // namespace

TEST_F(OpeningLayoutPictures, TheWindowIsUpAtOnceAndEachPictureShowsWhenRead)
{
    // Each picture's check answers as the program's own helper would, one
    // at a time: the next once the one before has been read.
    const QString gate = path(QStringLiteral("gate"));
    useCheckingHelper(checkLetThrough(gate, QStringLiteral("echo 'GNPDF page 80 40 0 0 0 1'\n  echo 'GNPDF cpu 50'")), true);
    constexpr int kPictures = 100;
    const QString layout = layoutOfPdfPictures(kPictures);
    const QList<QByteArray> stored = embeddedPictures(TestSupport::readFile(layout));
    ASSERT_EQ(stored.size(), kPictures);

    QByteArray savedWhileReading;
    int through = 0;
    const Opening opening = open(layout, [&](Opening &o, int) {
        if (through < kPictures && kPictures - picturesBeingRead(*o.window->document()) >= through) {
            letChecksThrough(gate, 1);
            ++through;
        }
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
    for (const auto &c : kCloseOrQuit) {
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

TEST_F(OpeningLayoutPictures, ManySmallPdfPicturesAreReadAndShownThroughOneHelper)
{
    const QString started = useNotingHelper();
    const auto starts = [&started] { return int(TestSupport::readFile(started).count('\n')); };

    // Forty distinct small logos: read as the window opens by one helper.
    constexpr int kPictures = 40;
    const quint64 drawingsBefore = GNPdfPictureProcess::drawingsStarted();
    const Opening opening = open(layoutOfPdfPictures(kPictures));
    ASSERT_TRUE(opening.window);
    GNPrintPagewrightDocument &document = *opening.window->document();
    const QList<ImagePtr> images = imageFields(document);
    ASSERT_EQ(images.size(), kPictures);
    for (const ImagePtr &image : images)
        EXPECT_TRUE(image->pdfPage()) << image->imageError().toStdString();
    EXPECT_EQ(starts(), 1);

    // Shown on the page: drawn for the screen by at most one more, which
    // ends once they are all drawn.
    pageShown(opening.window);
    turnUntil([](int) {
        return GNPdfPictureProcess::drawingsLater() == 0 && GNPdfPictureProcess::helpersRunning() == 0;
    });
    EXPECT_EQ(GNPdfPictureProcess::drawingsStarted() - drawingsBefore, quint64(kPictures));
    EXPECT_LE(starts(), 2);
    for (const ImagePtr &image : images)
        EXPECT_FALSE(image->isPictureMissing()) << image->missingPictureReason().toStdString();
    const QImage shown = pageShown(opening.window);
    int blue = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x)
            blue += shown.pixel(x, y) == qRgb(0, 0, 255) ? 1 : 0;
    }
    EXPECT_GT(blue, kPictures * 100);
}

TEST_F(OpeningLayoutPictures, CloseAndQuitWhileAPictureIsDrawnForTheScreenEndItsHelperAtOnce)
{
    // A picture whose tiling pattern takes its whole processor time to
    // draw, drawn by the program's own helper.
    const QString pids = useNotingHelper();
    const QString layout = path(QStringLiteral("tiling.gnly"));
    writeLayout(layout, {imageEntry(0, PdfPictureFixtures::tilingPattern())});
    for (const auto &c : kCloseOrQuit) {
        SCOPED_TRACE(c.what);
        GNLayoutPictureReader::clearShared();
        const Opening opening = open(layout);
        ASSERT_TRUE(opening.window);
        pageShown(opening.window);
        // The drawing under way, in its helper (the bound only guards against
        // a fault that never starts it).
        turnUntil([](int turn) {
            return turn > 20000000
                || (GNPdfPictureProcess::drawingsLater() == 1 && GNPdfPictureProcess::helpersRunning() == 1);
        });
        ASSERT_EQ(GNPdfPictureProcess::drawingsLater(), 1);
        ASSERT_EQ(GNPdfPictureProcess::helpersRunning(), 1);
        const pid_t pid = TestSupport::readFile(pids).trimmed().split('\n').last().toInt();
        ASSERT_GT(pid, 0);
        if (c.quit) {
            mApp.quit();
        } else {
            opening.window->document()->markSaved();
            opening.window->findChild<QAction *>(QStringLiteral("actionClose"))->trigger();
        }
        // Gone at once, its helper with it, never waited for.
        EXPECT_TRUE(mApp.windows().isEmpty());
        EXPECT_EQ(GNPdfPictureProcess::helpersRunning(), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The helper ends, and the drawing is answered as stopped: none is
        // left waiting, and no other helper starts.
        const int startedAtClose = int(TestSupport::readFile(pids).count('\n'));
        turnUntil([pid](int turn) { return turn > 20000000 || (turn >= 50 && ::kill(pid, 0) != 0); });
        EXPECT_NE(::kill(pid, 0), 0);
        EXPECT_EQ(GNPdfPictureProcess::drawingsLater(), 0);
        EXPECT_EQ(GNPdfPictureProcess::helpersRunning(), 0);
        EXPECT_EQ(int(TestSupport::readFile(pids).count('\n')), startedAtClose);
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
    const auto atOnce = writtenAndReadAtOnce(layout, fields);
    ASSERT_TRUE(atOnce);

    const Opening opening = open(layout);
    ASSERT_TRUE(opening.window);
    EXPECT_EQ(opening.picturesLeftAtWindow, fields.size());
    GNPrintPagewrightDocument &later = *opening.window->document();
    ASSERT_EQ(later.picturesLeftToRead(), 0);
    const QList<ImagePtr> expected = imageFields(*atOnce);
    const QList<ImagePtr> read = imageFields(later);
    expectReadAsAtOnce(read, expected);
    // Some were refused and one lies outside: the comparison means something.
    EXPECT_FALSE(read[5]->hasPicture());
    EXPECT_TRUE(read[3]->isPictureOutsideFolder());
    EXPECT_EQ(later.drawDocumentData(false), atOnce->drawDocumentData(false));
    // The picture outside the folder, found as the pictures were read, is
    // offered.
    EXPECT_TRUE(opening.window->findChild<QWidget *>(QStringLiteral("mPicturesOutsideBar")));
}

TEST_F(OpeningLayoutPictures, APrintOrExportWhileReadingWaitsForThePicturesUnderItsPanel)
{
    constexpr int kPictures = 4;
    const QString layout = layoutOfPdfPictures(kPictures);
    const struct
    {
        const char *what;
        const char *action;
    } cases[] = {{"print", "actionPrint"}, {"export", "actionExportPDF"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        GNLayoutPictureReader::clearShared();
        // The checks answer once the panel has been seen.
        const QString gate = path(QString::fromLatin1(c.what) + QStringLiteral("-gate"));
        useCheckingHelper(checkLetThrough(gate, QStringLiteral("echo 'GNPDF page 80 40 0 0 0 1'\n  echo 'GNPDF cpu 200'")));
        const QString file = path(QString::fromLatin1(c.what) + QStringLiteral(".pdf"));
        ScriptedUserInteraction responder([](const QString &m) { ADD_FAILURE() << m.toStdString(); });
        if (QByteArray(c.action) == "actionExportPDF")
            responder.answerChooseSaveFile(file);
        int turnsWaited = 0;
        bool panelSeen = false;
        const Opening opening = openAndRun(
            layout, c.action, file,
            [&](GNPrintPagewrightDocument &document) {
                // The progress panel is up while the pictures are read.
                if (document.picturesLeftToRead() == 0)
                    return;
                ++turnsWaited;
                if (auto *progress = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
                    progress && progress->isVisible() && !panelSeen) {
                    panelSeen = true;
                    letChecksThrough(gate, kPictures);
                }
            },
            [](GNPrintPagewrightWindowController *window) {
                EXPECT_EQ(window->document()->picturesLeftToRead(), 0);
                EXPECT_EQ(picturesBeingRead(*window->document()), 0);
            });
        ASSERT_TRUE(opening.window);
        responder.verify();
        // The loop turned while the pictures were read, the panel up.
        EXPECT_GT(turnsWaited, 0);
        EXPECT_TRUE(panelSeen);
        // Every picture is on the paper, none left out (nothing told).
        const QStringList images = TestSupport::runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file})
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QRegularExpression picture(QStringLiteral("^\\s*\\d+\\s+\\d+\\s+image\\s"));
        EXPECT_EQ(images.filter(picture).size(), 4) << images.join(QLatin1Char('\n')).toStdString();
        // The printer chosen is remembered: no question on closing.
        opening.window->document()->markSaved();
        opening.window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(OpeningLayoutPictures, AnExportWhileAHelperNeverAnswersShowsItsPanelAtOnceAndCancelWritesNothing)
{
    // Checks that would not answer for a minute.
    useCheckingHelper(QStringLiteral("exec sleep 60"), true);
    const QString layout = layoutOfPdfPictures(3);
    const QString file = path(QStringLiteral("export.pdf"));
    ScriptedUserInteraction responder([](const QString &m) { ADD_FAILURE() << m.toStdString(); });
    responder.answerChooseSaveFile(file);
    int turnsInExport = 0;
    int turnPanelSeen = -1;
    QString panelSaid;
    int leftWhenCancelled = -1;
    openAndRun(
        layout, "actionExportPDF", file,
        [&](GNPrintPagewrightDocument &document) {
            // Cancel pressed once the panel has been seen.
            ++turnsInExport;
            auto *progress = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
            if (!progress || !progress->isVisible() || turnPanelSeen >= 0)
                return;
            turnPanelSeen = turnsInExport;
            panelSaid = progress->labelText();
            leftWhenCancelled = document.picturesLeftToRead();
            auto *cancel = progress->findChild<QPushButton *>();
            ASSERT_TRUE(cancel);
            cancel->click();
        },
        [](GNPrintPagewrightWindowController *window) {
            // Stopped: the pictures are still being read. The window closes
            // at once, ending the helper.
            EXPECT_GT(window->document()->picturesLeftToRead(), 0);
            window->close();
        });
    EXPECT_EQ(turnPanelSeen, 1);
    EXPECT_EQ(panelSaid.toStdString(), "Reading the layout's pictures…");
    EXPECT_EQ(leftWhenCancelled, 3);
    // Nothing written, nothing told.
    EXPECT_FALSE(QFile::exists(file));
    responder.verify();
    EXPECT_TRUE(mApp.windows().isEmpty());
    EXPECT_EQ(GNPdfPictureProcess::helpersRunning(), 0);
}

TEST_F(OpeningLayoutPictures, PictureFilesAreReadAndHashedAfterTheWindowIsUpAsAtOnce)
{
    // Pictures named by file in the layout's folder, each another.
    constexpr int kPictures = 100;
    ASSERT_TRUE(QDir(mTemp.path()).mkpath(QStringLiteral("layout")));
    QVariantList fields;
    for (int i = 0; i < kPictures; ++i) {
        QImage image(8, 4, QImage::Format_RGB32);
        image.fill(qRgb(i, 255 - i, (7 * i) % 256));
        const QString file = path(QStringLiteral("layout/picture-%1.png").arg(i));
        ASSERT_TRUE(image.save(file));
        fields.append(imageEntry(i, {}, file));
    }
    // One that is no picture, and one not there, among them.
    TestSupport::writeFile(path(QStringLiteral("layout/notes.png")), "only words");
    fields.insert(10, imageEntry(10, {}, path(QStringLiteral("layout/notes.png"))));
    fields.insert(20, imageEntry(20, {}, path(QStringLiteral("layout/gone.png"))));
    const QString layout = path(QStringLiteral("layout/named.gnly"));
    const auto atOnce = writtenAndReadAtOnce(layout, fields);
    ASSERT_TRUE(atOnce);

    const Opening opening = open(layout);
    ASSERT_TRUE(opening.window);
    // Up before any file was read or hashed, every frame saying so.
    EXPECT_EQ(opening.filesReadAtWindow, 0u);
    EXPECT_EQ(opening.digestsAtWindow, 0u);
    EXPECT_EQ(opening.picturesLeftAtWindow, fields.size());
    EXPECT_EQ(opening.readingSeen.value(0), fields.size());
    EXPECT_GT(opening.readingSeen.size(), 10);
    // Then each read as reading it at once read it.
    GNPrintPagewrightDocument &later = *opening.window->document();
    ASSERT_EQ(later.picturesLeftToRead(), 0);
    expectReadAsAtOnce(imageFields(later), imageFields(*atOnce));
    const QList<ImagePtr> read = imageFields(later);
    EXPECT_TRUE(read.value(0)->hasPicture());
    EXPECT_FALSE(read.value(10)->hasPicture());
    EXPECT_FALSE(read.value(20)->hasPicture());
    EXPECT_EQ(later.drawDocumentData(false), atOnce->drawDocumentData(false));
    EXPECT_FALSE(later.isModified());
}

TEST_F(OpeningLayoutPictures, PdfPicturesCostlyToReadStopPastTheShowingsTotalTheRestNamedTooCostly)
{
    // Each check takes the whole of the processor time it is given, as a
    // PDF too costly to read does, and says so; the time given is noted.
    const QString limits = path(QStringLiteral("limits"));
    useCheckingHelper(QStringLiteral("echo \"$3\" >> '%1'\n  echo \"GNPDF cpu $3\"\n  echo 'GNPDF problem time'")
                          .arg(limits),
                      true);
    constexpr int kPictures = 100;
    const Opening opening = open(layoutOfPdfPictures(kPictures));
    ASSERT_TRUE(opening.window);
    GNPrintPagewrightDocument &document = *opening.window->document();
    ASSERT_EQ(document.picturesLeftToRead(), 0);
    // The helpers were given no more than the showing's total together:
    // the reading stopped there.
    qint64 given = 0;
    const QList<QByteArray> started = TestSupport::readFile(limits).trimmed().split('\n');
    for (const QByteArray &line : started)
        given += line.toLongLong();
    EXPECT_LT(started.size(), 10);
    EXPECT_GT(given, 0);
    EXPECT_LE(given, qint64(GNPdfPictureProcess::kScreenPictureTotalCpuSeconds) * 1000);
    // Every picture is refused as too costly; those past the total are
    // named for it.
    const QList<ImagePtr> images = imageFields(document);
    ASSERT_EQ(images.size(), kPictures);
    for (const ImagePtr &image : images) {
        EXPECT_FALSE(image->hasPicture());
        EXPECT_TRUE(image->pictureTooCostly()) << image->imageError().toStdString();
    }
    for (qsizetype i = started.size(); i < images.size(); ++i)
        EXPECT_EQ(images[i]->missingPictureReason().toStdString(),
                  document.screenPictureTotal()->tooCostlyText().toStdString());
    // The layout keeps them as they came.
    EXPECT_FALSE(document.isModified());
}

TEST_F(OpeningLayoutPictures, APictureTheUserGivesWhileReadingIsKept)
{
    // The checks answer once the picture has been given.
    const QString gate = path(QStringLiteral("gate"));
    useCheckingHelper(checkLetThrough(gate, QStringLiteral("echo 'GNPDF page 80 40 0 0 0 1'\n  echo 'GNPDF cpu 50'")), true);
    const QString layout = layoutOfPdfPictures(3);
    QImage given(8, 4, QImage::Format_RGB32);
    given.fill(Qt::red);
    bool replaced = false;
    const Opening opening = open(layout, [&](Opening &o, int) {
        if (replaced)
            return;
        replaced = true;
        const auto answering = qScopeGuard([this, &gate] { letChecksThrough(gate, 3); });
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

namespace {

// PDF pictures that come into an open layout: pasted or dropped with their
// fields, pasted or dropped themselves, or allowed from outside the
// layout's folder.
class PdfPicturesGivenLater : public OpeningLayoutPictures
{
protected:
    void SetUp() override
    {
        OpeningLayoutPictures::SetUp();
        forgetAllowedPictures();
    }
    void TearDown() override
    {
        OpeningLayoutPictures::TearDown();
        forgetAllowedPictures();
    }
    static void forgetAllowedPictures()
    {
        UserDefaults::standardUserDefaults().removeObjectForKey(GNChosenPictureFiles::kDefaultsKey);
        UserDefaults::standardUserDefaults().removeObjectForKey(GNChosenPictureFiles::kAllowedKey);
    }
    // The program's own helper, each check begun once beforeCheck has run.
    void useOwnHelperCheckingAfter(const QString &beforeCheck)
    {
        ASSERT_TRUE(QDir(mTemp.path()).mkpath(QStringLiteral("helper")));
        const QString script = path(QStringLiteral("helper/") + QLatin1String(GNPdfPictureProcess::kHelperName));
        TestSupport::writeFile(script, QStringLiteral("#!/bin/sh\n"
                                                      "if [ \"$1\" = check ]; then\n"
                                                      "  %1\n"
                                                      "fi\n"
                                                      "exec '%2' \"$@\"\n")
                                           .arg(beforeCheck, mHelper)
                                           .toUtf8());
        ASSERT_TRUE(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        GNPdfPictureProcess::useHelperFolder(path(QStringLiteral("helper")), true);
    }
    // The program's own helper, each check begun once the test has let it
    // through at gate (letChecksThrough).
    void useHelperLetThrough(const QString &gate)
    {
        useOwnHelperCheckingAfter(checkLetThrough(gate, QStringLiteral(":")));
    }
    // Told at each turn of the event loop, lets the checks of count
    // pictures of document through at gate one at a time: the first at
    // once, each other once the one before it has been read. So each
    // picture is read on a turn of its own.
    std::function<void()> checksLetThroughOneByOne(const QString &gate, const GNPrintPagewrightDocument &document,
                                                   int count)
    {
        return [this, gate, &document, count, through = 0]() mutable {
            if (through < count && count - picturesBeingRead(document) >= through) {
                letChecksThrough(gate, 1);
                ++through;
            }
        };
    }
    // A PDF picture whose page is larger than a picture's may be: refused
    // once checked.
    static QByteArray tooLargePdf()
    {
        return PdfPictureFixtures::page("0 0 1 rg 0 0 80 40 re f", "<< >>", {}, QSizeF(20000, 40));
    }
    // Opens layout as the Open command does, and turns the event loop till
    // the pictures it names, read once the window is up, are read.
    GNPrintPagewrightWindowController *openAndRead(const QString &layout)
    {
        GNPrintPagewrightWindowController *window = mApp.openDocument(layout);
        if (window)
            turnUntil([window](int) { return window->document()->picturesLeftToRead() == 0; });
        return window;
    }
    static QAction *action(GNPrintPagewrightWindowController *window, const char *name)
    {
        auto *found = window->findChild<QAction *>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    // Pastes data through Edit > Paste.
    static void paste(GNPrintPagewrightWindowController *window, QMimeData *data)
    {
        QGuiApplication::clipboard()->setMimeData(data);
        QAction *pasting = action(window, "actionPaste");
        ASSERT_TRUE(pasting && pasting->isEnabled());
        pasting->trigger();
    }
};

} // namespace

TEST_F(PdfPicturesGivenLater, PastedOrDroppedFieldsShowTheirPdfPicturesAsRead)
{
    const QVariantList fields{imageEntry(0, pdf(0)), imageEntry(1, tooLargePdf()), imageEntry(2, pdf(1))};
    const QByteArray copied = layoutBytes(fields);
    // The fields as a document reads them at once.
    QString error;
    const auto dict = GNPrintPagewrightDocument::drawDocumentDictionaryFromData(copied, &error);
    ASSERT_TRUE(dict) << error.toStdString();
    QList<ImagePtr> expected;
    for (const auto &field : GNPrintPagewrightDocument::make()->layoutFieldsFromDrawDocumentDictionary(*dict))
        expected.append(std::dynamic_pointer_cast<GNPrintPagewrightImage>(field));
    ASSERT_EQ(expected.size(), 3);
    ASSERT_FALSE(expected[1]->imageError().isEmpty());

    const struct
    {
        const char *what;
        bool drop;
    } cases[] = {{"Paste", false}, {"drop", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        GNLayoutPictureReader::clearShared();
        GNPrintPagewrightWindowController *window = mApp.openUntitledDocument();
        ASSERT_TRUE(window);
        GNPrintPagewrightDocument &document = *window->document();
        QMimeData dropped;
        dropped.setData(GNPrintPagewrightDocument::kPasteboardMimeType, copied);
        int readingAtOnce = -1;
        QList<int> readingSeen;
        // The pictures' checks answer one by one, once the loop has turned.
        const QString gate = path(QString::fromLatin1(c.what) + QStringLiteral("-gate"));
        useHelperLetThrough(gate);
        const auto letThrough = checksLetThroughOneByOne(gate, document, 3);
        turnUntil(
            [&](int turn) {
                if (turn > 1) {
                    letThrough();
                    return document.picturesLeftToRead() == 0;
                }
                if (c.drop) {
                    EXPECT_TRUE(window->layoutFieldView()->dropMimeDataAtPoint(&dropped, QPointF(300, 300)));
                } else {
                    auto *data = new QMimeData;
                    data->setData(GNPrintPagewrightDocument::kPasteboardMimeType, copied);
                    paste(window, data);
                }
                readingAtOnce = picturesBeingRead(document);
                return false;
            },
            &document, &readingSeen);
        // Placed at once, every picture still to read; then read one after
        // another, the loop turning meanwhile.
        EXPECT_EQ(readingAtOnce, 3);
        EXPECT_EQ(readingSeen, (QList<int>{0, 3, 2, 1, 0}));
        const QList<ImagePtr> images = imageFields(document);
        ASSERT_EQ(images.size(), 3);
        expectReadAsAtOnce(images, expected);
        EXPECT_TRUE(images[0]->pdfPage());
        // Saved as they came; one step to undo and redo.
        EXPECT_EQ(embeddedPictures(document.drawDocumentData(false)), embeddedPictures(copied));
        EXPECT_TRUE(document.isModified());
        action(window, "actionUndo")->trigger();
        EXPECT_FALSE(document.isModified());
        EXPECT_TRUE(imageFields(document).isEmpty());
        action(window, "actionRedo")->trigger();
        EXPECT_EQ(imageFields(document), images);
        EXPECT_EQ(document.picturesLeftToRead(), 0);
        action(window, "actionUndo")->trigger();
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(mApp.windows().isEmpty());
    }
}

TEST_F(PdfPicturesGivenLater, APasteUndoneWhileItsPictureIsReadEndsTheHelperAndChangesNothing)
{
    // A check that never answers, as the test never lets it through, its
    // helper's process id left where the test finds it.
    const QString pids = path(QStringLiteral("pids"));
    const QString neverLetThrough = checkLetThrough(path(QStringLiteral("gate")), QStringLiteral("exit 1"));
    useCheckingHelper(QStringLiteral("echo $$ >> '%1'\n  %2").arg(pids, neverLetThrough), true);
    const QByteArray copied = layoutBytes({imageEntry(0, pdf(0)), imageEntry(1, pdf(1))});
    GNPrintPagewrightWindowController *window = mApp.openUntitledDocument();
    ASSERT_TRUE(window);
    GNPrintPagewrightDocument &document = *window->document();
    const QByteArray before = document.drawDocumentData(false);
    // Helpers started: written whole.
    const auto started = [&pids] { return TestSupport::readFile(pids).count('\n'); };

    const struct
    {
        const char *what;
        // Undone: the paste, then its redo.
        const char *undone;
    } steps[] = {{"paste", "actionUndo"}, {"redo", "actionUndo"}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        const int startedBefore = started();
        turnUntil([&](int turn) {
            if (turn == 1) {
                if (QLatin1String(step.what) == QLatin1String("paste")) {
                    auto *data = new QMimeData;
                    data->setData(GNPrintPagewrightDocument::kPasteboardMimeType, copied);
                    paste(window, data);
                } else {
                    action(window, "actionRedo")->trigger();
                }
                EXPECT_EQ(picturesBeingRead(document), 2);
                EXPECT_EQ(document.picturesLeftToRead(), 2);
                return false;
            }
            return started() > startedBefore && GNPdfPictureProcess::helpersRunning() > 0;
        });
        ASSERT_EQ(started(), startedBefore + 1);
        action(window, step.undone)->trigger();
        // Ended at once, nothing left to read, the layout as it was.
        EXPECT_EQ(GNPdfPictureProcess::helpersRunning(), 0);
        EXPECT_EQ(document.picturesLeftToRead(), 0);
        EXPECT_TRUE(imageFields(document).isEmpty());
        EXPECT_FALSE(document.isModified());
        EXPECT_EQ(document.drawDocumentData(false), before);
        // No other check starts meanwhile.
        turnUntil([](int turn) { return turn >= 50; });
        EXPECT_EQ(started(), startedBefore + 1);
        const pid_t pid = TestSupport::readFile(pids).trimmed().split('\n').last().toInt();
        ASSERT_GT(pid, 0);
        QTRY_VERIFY_WITH_TIMEOUT(::kill(pid, 0) != 0, 60000);
    }
    EXPECT_EQ(GNPdfPictureProcess::helpersRunning(), 0);
}

TEST_F(PdfPicturesGivenLater, APdfPicturePastedOrDroppedItselfIsPlacedOnceRead)
{
    TestSupport::writeFile(path(QStringLiteral("good.pdf")), pdf(0));
    TestSupport::writeFile(path(QStringLiteral("large.pdf")), tooLargePdf());
    // What a file too large is refused with when read at once.
    GNLayoutPictureReader::clearShared();
    const QString refusal = GNLayoutPictureReader::readFile(path(QStringLiteral("large.pdf"))).error;
    ASSERT_FALSE(refusal.isEmpty());

    const struct
    {
        const char *what;
        QByteArray pdfData;
        QString file;
        bool drop;
        // Placed, or refused with an alert.
        bool placed;
    } cases[] = {
        {"PDF data pasted", pdf(0), {}, false, true},
        {"PDF file dropped", {}, path(QStringLiteral("good.pdf")), true, true},
        {"PDF file too large pasted", {}, path(QStringLiteral("large.pdf")), false, false},
        {"PDF data too large pasted", tooLargePdf(), {}, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        GNLayoutPictureReader::clearShared();
        ScriptedUserInteraction responder([](const QString &m) { ADD_FAILURE() << m.toStdString(); });
        if (!c.placed)
            responder.answerAlert(QStringLiteral("OK"), refusal);
        GNPrintPagewrightWindowController *window = mApp.openUntitledDocument();
        ASSERT_TRUE(window);
        GNPrintPagewrightDocument &document = *window->document();
        const auto data = [&c] {
            auto *made = new QMimeData;
            if (c.file.isEmpty())
                made->setData(QStringLiteral("application/pdf"), c.pdfData);
            else
                made->setUrls({QUrl::fromLocalFile(c.file)});
            return made;
        };
        std::unique_ptr<QMimeData> dropped;
        // The picture's check answers once the loop has turned with it
        // unread.
        const QString gate = path(QString::fromLatin1(c.what) + QStringLiteral("-gate"));
        useHelperLetThrough(gate);
        int turnsWhileRead = 0;
        turnUntil([&](int turn) {
            if (turn > 1) {
                if (++turnsWhileRead == 1)
                    letChecksThrough(gate, 1);
                return document.picturesLeftToRead() == 0;
            }
            if (c.drop) {
                dropped.reset(data());
                EXPECT_TRUE(window->layoutFieldView()->dropMimeDataAtPoint(dropped.get(), QPointF(100, 100)));
            } else {
                paste(window, data());
            }
            // Nothing placed or asked till the picture is read.
            EXPECT_EQ(document.picturesLeftToRead(), 1);
            EXPECT_TRUE(imageFields(document).isEmpty());
            EXPECT_TRUE(responder.asked().isEmpty());
            return false;
        });
        EXPECT_GT(turnsWhileRead, 1);
        const QList<ImagePtr> images = imageFields(document);
        ASSERT_EQ(images.size(), c.placed ? 1 : 0);
        EXPECT_EQ(document.isModified(), c.placed);
        EXPECT_EQ(responder.asked().size(), c.placed ? 0 : 1);
        if (c.placed) {
            EXPECT_TRUE(images[0]->pdfPage()) << images[0]->imageError().toStdString();
            EXPECT_EQ(images[0]->originalImageSize(), QSizeF(80, 40));
            EXPECT_EQ(embeddedPictures(document.drawDocumentData(false)), QList<QByteArray>{pdf(0)});
            action(window, "actionUndo")->trigger();
            EXPECT_FALSE(document.isModified());
        }
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(mApp.windows().isEmpty());
    }
}

TEST_F(PdfPicturesGivenLater, ShowPicturesReadsTheAllowedPdfPicturesAsTheyAreChecked)
{
    const QString gate = path(QStringLiteral("gate"));
    useHelperLetThrough(gate);
    ASSERT_TRUE(QDir(mTemp.path()).mkpath(QStringLiteral("layout")));
    ASSERT_TRUE(QDir(mTemp.path()).mkpath(QStringLiteral("elsewhere")));
    TestSupport::writeFile(path(QStringLiteral("elsewhere/shown.pdf")), pdf(1));
    TestSupport::writeFile(path(QStringLiteral("elsewhere/large.pdf")), tooLargePdf());
    const QString layout = path(QStringLiteral("layout/allowed.gnly"));
    writeLayout(layout, {imageEntry(0, {}, path(QStringLiteral("elsewhere/shown.pdf"))),
                         imageEntry(1, {}, path(QStringLiteral("elsewhere/large.pdf")))});

    GNPrintPagewrightWindowController *window = openAndRead(layout);
    ASSERT_TRUE(window);
    GNPrintPagewrightDocument &document = *window->document();
    auto *bar = window->findChild<QWidget *>(QStringLiteral("mPicturesOutsideBar"));
    ASSERT_TRUE(bar);
    auto *show = bar->findChild<QPushButton *>(QStringLiteral("mShowPicturesButton"));
    ASSERT_TRUE(show);
    int readingAtOnce = -1;
    QList<int> readingSeen;
    // The pictures' checks answer one by one, once the loop has turned.
    const auto letThrough = checksLetThroughOneByOne(gate, document, 2);
    turnUntil(
        [&](int turn) {
            if (turn > 1) {
                letThrough();
                return document.picturesLeftToRead() == 0;
            }
            show->click();
            readingAtOnce = picturesBeingRead(document);
            return false;
        },
        &document, &readingSeen);
    EXPECT_EQ(readingAtOnce, 2);
    EXPECT_EQ(readingSeen, (QList<int>{0, 2, 1, 0}));
    EXPECT_FALSE(document.isModified());
    EXPECT_FALSE(window->findChild<QWidget *>(QStringLiteral("mPicturesOutsideBar")));
    const QByteArray saved = document.drawDocumentData(false);
    const QList<ImagePtr> read = imageFields(document);
    ASSERT_EQ(read.size(), 2);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The same allowed at once, from a layout read as Glyphnest reads it,
    // with the program's own helper.
    GNPdfPictureProcess::useHelperFolder({});
    forgetAllowedPictures();
    GNLayoutPictureReader::clearShared();
    auto atOnce = GNPrintPagewrightDocument::make();
    QString error;
    ASSERT_TRUE(atOnce->readFromFile(layout, &error)) << error.toStdString();
    ASSERT_EQ(atOnce->pictureFilesOutsideFolder().size(), 2);
    atOnce->showPicturesOutsideFolder(atOnce->pictureFilesOutsideFolder());
    expectReadAsAtOnce(read, imageFields(*atOnce));
    EXPECT_TRUE(read[0]->pdfPage());
    EXPECT_FALSE(read[1]->imageError().isEmpty());
    EXPECT_EQ(saved, atOnce->drawDocumentData(false));
}

// A PDF picture chosen in the image pane's Choose…: read while the window
// answers, the field showing "Reading NAME…", then the picture and the
// frame's fit land as one undo step, as choosing it at once gives.
class ChosenPdfPictures : public PdfPicturesGivenLater
{
protected:
    // An image field 200 by 60 points whose frame takes its picture's
    // size, in document's layout (nothing to undo), selected and in the
    // image pane.
    static ImagePtr inspectedImage(GNPrintPagewrightDocument &document)
    {
        auto field = GNPrinterLayoutField::make<GNPrintPagewrightImage>();
        field->setBounds(QRectF(36, 36, 200, 60));
        field->setImageScalingMethod(1);
        document.currentLayoutLayer()->insertLayoutField(field, 0);
        document.currentLayoutLayer()->selectLayoutField(field);
        document.undoManager()->removeAllActions();
        document.markSaved();
        PW_ImageInspector::sharedInstance().setFieldBeingInspected(field);
        return field;
    }
    // Presses the image pane's Choose…, the open panel answered with file.
    static void choose(const QString &file)
    {
        ScriptedUserInteraction answers([](const QString &m) { ADD_FAILURE() << m.toStdString(); });
        answers.answerChooseFiles({file});
        auto *previous = UserInteraction::setCurrent(&answers);
        paneOutlet<QPushButton>("mChooseImageButton")->click();
        UserInteraction::setCurrent(previous);
    }
    // What is done while the picture first chosen is read: its choice
    // undone, undone after a redo, another picture (chosenAgain) chosen, or
    // the window closed.
    struct Meanwhile
    {
        const char *what;
        std::function<void(GNPrintPagewrightWindowController *)> meanwhile;
    };
    static std::vector<Meanwhile> meanwhileCases(const QString &chosenAgain)
    {
        return {
            {"undo", [](GNPrintPagewrightWindowController *window) { action(window, "actionUndo")->trigger(); }},
            {"redo, then undo",
             [](GNPrintPagewrightWindowController *window) {
                 action(window, "actionUndo")->trigger();
                 action(window, "actionRedo")->trigger();
             }},
            {"chosen again", [chosenAgain](GNPrintPagewrightWindowController *) { choose(chosenAgain); }},
            {"closed",
             [](GNPrintPagewrightWindowController *window) {
                 // Saved meanwhile: closed without a question.
                 window->document()->markSaved();
                 action(window, "actionClose")->trigger();
             }},
        };
    }
    template<class T>
    static T *paneOutlet(const char *name)
    {
        auto *found = PW_ImageInspector::sharedInstance().baseView()->findChild<T *>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    // The words the field draws on the screen, read back from a PDF of it.
    QString drawnWords(GNPrintPagewrightImage &field)
    {
        const QString file = path(QStringLiteral("drawn.pdf"));
        {
            QPdfWriter writer(file);
            writer.setResolution(72);
            QPainter painter(&writer);
            field.drawInViewSinglePage(painter);
        }
        return TestSupport::runTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).simplified();
    }
    // What the pane and the field show and store once the picture is chosen.
    struct Chosen
    {
        QVariantMap stored;
        QString nameShown;
        QString problemShown;
        // The frame once the choice is undone.
        QSizeF undoneFrame;
    };
    static Chosen chosenNow(const GNPrintPagewrightImage &field)
    {
        return {field.propertyListRepresentation(), paneOutlet<QLabel>("mImageNameLabel")->text(),
                paneOutlet<QLabel>("mImageProblemLabel")->text()};
    }
    // Choosing file for a field of a document that reads its pictures at
    // once (the editor's before it read them later).
    static Chosen chosenAtOnce(const QString &file)
    {
        auto document = GNPrintPagewrightDocument::make();
        const ImagePtr field = inspectedImage(*document);
        choose(file);
        EXPECT_FALSE(field->isPictureBeingRead());
        Chosen chosen = chosenNow(*field);
        document->undoManager()->undo();
        chosen.undoneFrame = field->bounds().size();
        PW_ImageInspector::sharedInstance().setFieldBeingInspected(nullptr);
        return chosen;
    }
};

TEST_F(ChosenPdfPictures, ThePictureIsReadWhileTheWindowAnswersThenLandsAsOneUndoStep)
{
    if (!TestSupport::haveTool(QStringLiteral("pdftotext")))
        GTEST_SKIP() << "pdftotext is not installed";
    TestSupport::writeFile(path(QStringLiteral("chosen.pdf")), pdf(0));
    TestSupport::writeFile(path(QStringLiteral("large.pdf")), tooLargePdf());
    const struct
    {
        const char *file;
        // The picture taken, or refused with the reason shown.
        bool taken;
    } cases[] = {{"chosen.pdf", true}, {"large.pdf", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = path(QString::fromLatin1(c.file));
        GNLayoutPictureReader::clearShared();
        GNPdfPictureProcess::useHelperFolder({});
        const Chosen atOnce = chosenAtOnce(file);
        ASSERT_EQ(atOnce.problemShown.isEmpty(), c.taken) << atOnce.problemShown.toStdString();
        GNLayoutPictureReader::clearShared();
        // The picture's check answers once the loop has turned with it
        // unread.
        const QString gate = path(QString::fromLatin1(c.file) + QStringLiteral("-gate"));
        useHelperLetThrough(gate);

        GNPrintPagewrightWindowController *window = mApp.openUntitledDocument();
        ASSERT_TRUE(window);
        GNPrintPagewrightDocument &document = *window->document();
        const ImagePtr field = inspectedImage(document);
        const QByteArray before = document.drawDocumentData(false);
        int turnsWhileRead = 0;
        turnUntil([&](int turn) {
            if (turn > 1) {
                if (++turnsWhileRead == 1)
                    letChecksThrough(gate, 1);
                return document.picturesLeftToRead() == 0;
            }
            choose(file);
            // Nothing taken yet: the field says it is being read.
            EXPECT_TRUE(field->isPictureBeingRead());
            EXPECT_EQ(document.picturesLeftToRead(), 1);
            EXPECT_EQ(drawnWords(*field), QStringLiteral("Reading %1…").arg(QString::fromLatin1(c.file)));
            EXPECT_FALSE(field->pdfPage());
            EXPECT_EQ(field->bounds().size(), QSizeF(200, 60));
            EXPECT_EQ(document.drawDocumentData(false), before);
            return false;
        });
        EXPECT_GT(turnsWhileRead, 1);
        EXPECT_FALSE(field->isPictureBeingRead());
        const Chosen read = chosenNow(*field);
        EXPECT_EQ(read.stored, atOnce.stored);
        EXPECT_EQ(read.nameShown.toStdString(), atOnce.nameShown.toStdString());
        EXPECT_EQ(read.problemShown.toStdString(), atOnce.problemShown.toStdString());
        EXPECT_EQ(bool(field->pdfPage()), c.taken);
        EXPECT_EQ(field->bounds().size(), c.taken ? QSizeF(80, 40) : QSizeF(200, 60));
        if (c.taken) {
            // One step: undone, the picture and the frame go back together,
            // as when chosen at once.
            EXPECT_EQ(document.undoManager()->undoCount(), 1);
            action(window, "actionUndo")->trigger();
            EXPECT_FALSE(field->pdfPage());
            EXPECT_EQ(field->bounds().size(), atOnce.undoneFrame);
            EXPECT_FALSE(document.undoManager()->canUndo());
        }
        PW_ImageInspector::sharedInstance().setFieldBeingInspected(nullptr);
        document.markSaved();
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(mApp.windows().isEmpty());
    }
}

TEST_F(ChosenPdfPictures, UndoChoosingAgainOrClosingWhileReadEndsTheHelper)
{
    // A check that would not answer for a minute, its helper's process id
    // left where the test finds it.
    const QString pids = path(QStringLiteral("pids"));
    useCheckingHelper(QStringLiteral("echo $$ >> '%1'\n  exec sleep 60").arg(pids), true);
    TestSupport::writeFile(path(QStringLiteral("first.pdf")), pdf(0));
    TestSupport::writeFile(path(QStringLiteral("second.pdf")), pdf(1));
    // Helpers started: written whole.
    const auto started = [&pids] { return int(TestSupport::readFile(pids).count('\n')); };
    const auto lastHelper = [&pids] { return pid_t(TestSupport::readFile(pids).trimmed().split('\n').last().toInt()); };

    // After first.pdf is chosen and its helper started.
    for (const Meanwhile &c : meanwhileCases(path(QStringLiteral("second.pdf")))) {
        SCOPED_TRACE(c.what);
        GNLayoutPictureReader::clearShared();
        QPointer<GNPrintPagewrightWindowController> window = mApp.openUntitledDocument();
        ASSERT_TRUE(window);
        const std::shared_ptr<GNPrintPagewrightDocument> document = window->document();
        const ImagePtr field = inspectedImage(*document);
        const QByteArray before = document->drawDocumentData(false);
        // Turns the loop till another helper has started.
        const auto helperStarts = [&] {
            const int startedBefore = started();
            turnUntil([&](int) { return started() > startedBefore && GNPdfPictureProcess::helpersRunning() > 0; });
            EXPECT_EQ(started(), startedBefore + 1);
            return lastHelper();
        };
        choose(path(QStringLiteral("first.pdf")));
        ASSERT_TRUE(field->isPictureBeingRead());
        const pid_t first = helperStarts();
        c.meanwhile(window);
        const QString what = QString::fromLatin1(c.what);
        if (what == QLatin1String("closed")) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(mApp.windows().isEmpty());
            EXPECT_EQ(GNPdfPictureProcess::helpersRunning(), 0);
        } else {
            if (what != QLatin1String("undo")) {
                // The reading again, in a helper of its own, the first
                // ended.
                EXPECT_TRUE(field->isPictureBeingRead());
                EXPECT_EQ(document->picturesLeftToRead(), 1);
                helperStarts();
                EXPECT_EQ(GNPdfPictureProcess::helpersRunning(), 1);
                action(window, "actionUndo")->trigger();
            }
            // Ended at once, nothing left to read or undo, the field as
            // it was.
            EXPECT_EQ(GNPdfPictureProcess::helpersRunning(), 0);
            EXPECT_EQ(document->picturesLeftToRead(), 0);
            EXPECT_FALSE(field->isPictureBeingRead());
            EXPECT_FALSE(document->undoManager()->canUndo());
            EXPECT_FALSE(document->isModified());
            EXPECT_EQ(document->drawDocumentData(false), before);
            // No other check starts meanwhile.
            const int startedNow = started();
            turnUntil([](int turn) { return turn >= 50; });
            EXPECT_EQ(started(), startedNow);
        }
        QTRY_VERIFY_WITH_TIMEOUT(::kill(first, 0) != 0, 60000);
        PW_ImageInspector::sharedInstance().setFieldBeingInspected(nullptr);
        if (window)
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(mApp.windows().isEmpty());
        EXPECT_EQ(GNPdfPictureProcess::helpersRunning(), 0);
    }
}

namespace {

// A raster picture chosen in the image pane's Choose…: weighed from its
// header at once (one declaring too many pixels refused, nothing decoded),
// then decoded on a worker thread while the window answers, the field
// showing "Reading NAME…"; once decoded, the picture and the frame's fit
// land as one undo step, as choosing it at once gives.
class ChosenRasterPictures : public ChosenPdfPictures
{
protected:
    void TearDown() override
    {
        release();
        ChosenPdfPictures::TearDown();
    }
    // Keeps every worker thread pictures are decoded on busy till
    // release(): a decoding asked for meanwhile waits its turn.
    void holdWorkers()
    {
        QThreadPool &pool = GNLayoutPictureQueue::decodingThreads();
        while (pool.tryStart([this] { mHeld.acquire(); }))
            ++mHolding;
        ASSERT_GT(mHolding, 0);
    }
    void release()
    {
        mHeld.release(std::exchange(mHolding, 0));
        GNLayoutPictureQueue::decodingThreads().waitForDone(600000);
    }
    // A picture of size in the format its name's suffix says: stripes of
    // colour, or blue-green cells for a small one.
    QString picture(const QString &name, const QSize &size)
    {
        QImage image(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < size.width(); ++x)
                line[x] = size.width() > 100 ? qRgb(x % 251, y % 241, (x + y) % 239)
                                             : ((x / 10 + y / 10) % 2 ? qRgb(0, 0, 255) : qRgb(0, 160, 80));
        }
        const QString file = path(name);
        EXPECT_TRUE(image.save(file));
        return file;
    }
    // A PNG of a few pixels whose header says it has size: its bytes
    // decode to nothing like that.
    QString pngDeclaring(const QString &name, const QSize &size)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImage(4, 4, QImage::Format_RGB32).save(&buffer, "PNG");
        // The IHDR chunk: its length and type at 8, width and height at 16,
        // its CRC (of type and data) at 29.
        const auto put = [&bytes](int at, quint32 value) {
            for (int i = 0; i < 4; ++i)
                bytes[at + i] = char(value >> (24 - 8 * i));
        };
        put(16, quint32(size.width()));
        put(20, quint32(size.height()));
        quint32 crc = 0xFFFFFFFF;
        for (int i = 12; i < 29; ++i) {
            crc ^= quint8(bytes[i]);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
        }
        put(29, ~crc);
        const QString file = path(name);
        TestSupport::writeFile(file, bytes);
        return file;
    }
    // What choosing file gives a field of a document that reads its
    // pictures at once, with the picture the field keeps.
    struct ChosenPicture
    {
        Chosen chosen;
        QImage picture;
        QSizeF frame;
    };
    static ChosenPicture pictureChosenAtOnce(const QString &file)
    {
        auto document = GNPrintPagewrightDocument::make();
        const ImagePtr field = inspectedImage(*document);
        choose(file);
        EXPECT_FALSE(field->isPictureBeingRead());
        ChosenPicture chosen{chosenNow(*field), field->image(), field->bounds().size()};
        document->undoManager()->undo();
        chosen.chosen.undoneFrame = field->bounds().size();
        PW_ImageInspector::sharedInstance().setFieldBeingInspected(nullptr);
        return chosen;
    }
    void closeWindow(GNPrintPagewrightWindowController *window)
    {
        PW_ImageInspector::sharedInstance().setFieldBeingInspected(nullptr);
        if (window) {
            window->document()->markSaved();
            window->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(mApp.windows().isEmpty());
    }

    QSemaphore mHeld;
    int mHolding = 0;
};

} // namespace

TEST_F(ChosenRasterPictures, ThePictureIsDecodedWhileTheWindowAnswersThenLandsAsOneUndoStep)
{
    if (!TestSupport::haveTool(QStringLiteral("pdftotext")))
        GTEST_SKIP() << "pdftotext is not installed";
    const struct
    {
        const char *file;
        QSize size;
    } cases[] = {
        {"small.png", QSize(60, 30)},
        {"small.jpg", QSize(60, 30)},
        {"small.tif", QSize(60, 30)},
        {"small.bmp", QSize(60, 30)},
        {"large.png", QSize(6000, 6000)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString name = QString::fromLatin1(c.file);
        const QString file = picture(name, c.size);
        GNLayoutPictureReader::clearShared();
        const ChosenPicture atOnce = pictureChosenAtOnce(file);
        ASSERT_FALSE(atOnce.picture.isNull()) << atOnce.chosen.problemShown.toStdString();
        GNLayoutPictureReader::clearShared();

        GNPrintPagewrightWindowController *window = mApp.openUntitledDocument();
        ASSERT_TRUE(window);
        GNPrintPagewrightDocument &document = *window->document();
        const ImagePtr field = inspectedImage(document);
        const QByteArray before = document.drawDocumentData(false);
        const quint64 decodedBefore = GNLayoutPictureReader::decodeCount();
        // The decoding waits for a worker while the loop turns.
        holdWorkers();
        choose(file);
        EXPECT_TRUE(field->isPictureBeingRead());
        EXPECT_EQ(document.picturesLeftToRead(), 1);
        turnUntil([](int turn) { return turn >= 50; });
        EXPECT_TRUE(field->isPictureBeingRead());
        EXPECT_EQ(GNLayoutPictureQueue::decodesRunning(), 1);
        // Nothing decoded here meanwhile.
        EXPECT_EQ(GNLayoutPictureReader::decodeCount(), decodedBefore);
        EXPECT_EQ(drawnWords(*field), QStringLiteral("Reading %1…").arg(name));
        EXPECT_TRUE(field->image().isNull());
        EXPECT_EQ(field->bounds().size(), QSizeF(200, 60));
        EXPECT_EQ(document.drawDocumentData(false), before);
        // The choice itself may be undone meanwhile.
        EXPECT_EQ(document.undoManager()->undoCount(), 1);
        release();
        const int turns = turnUntil([&](int) { return document.picturesLeftToRead() == 0; });
        EXPECT_GT(turns, 1);
        EXPECT_FALSE(field->isPictureBeingRead());
        // Decoded once, once a worker was free, as at once; the page view
        // may decode the large one again, larger, as it draws its frame.
        const quint64 decoded = GNLayoutPictureReader::decodeCount() - decodedBefore;
        const bool small = c.size.width() < 100;
        EXPECT_TRUE(small ? decoded == 1 : decoded >= 1) << decoded;
        if (decoded == 1)
            EXPECT_EQ(field->image(), atOnce.picture);
        const Chosen read = chosenNow(*field);
        EXPECT_EQ(read.stored, atOnce.chosen.stored);
        EXPECT_EQ(read.nameShown.toStdString(), name.toStdString());
        EXPECT_EQ(read.problemShown.toStdString(), atOnce.chosen.problemShown.toStdString());
        EXPECT_EQ(field->bounds().size(), atOnce.frame);
        // One step: undone, the picture and the frame go back together.
        EXPECT_EQ(document.undoManager()->undoCount(), 1);
        action(window, "actionUndo")->trigger();
        EXPECT_FALSE(field->hasPicture());
        EXPECT_EQ(field->bounds().size(), atOnce.chosen.undoneFrame);
        EXPECT_FALSE(document.undoManager()->canUndo());
        closeWindow(window);
    }
}

TEST_F(ChosenRasterPictures, APictureDeclaringTooManyPixelsIsRefusedAtOnceWithNothingDecoded)
{
    const struct
    {
        const char *file;
        QSize declared;
    } cases[] = {
        {"many-pixels.png", QSize(8000, 8000)},
        {"wide.png", QSize(GNLayoutPictureReader::kMaxSide + 1, 10)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = pngDeclaring(QString::fromLatin1(c.file), c.declared);
        const quint64 decodedBefore = GNLayoutPictureReader::decodeCount();
        GNLayoutPictureReader::clearShared();
        const ChosenPicture atOnce = pictureChosenAtOnce(file);
        EXPECT_TRUE(atOnce.chosen.problemShown.contains(
            QStringLiteral("%1 x %2 pixels").arg(c.declared.width()).arg(c.declared.height())))
            << atOnce.chosen.problemShown.toStdString();
        GNLayoutPictureReader::clearShared();

        GNPrintPagewrightWindowController *window = mApp.openUntitledDocument();
        ASSERT_TRUE(window);
        GNPrintPagewrightDocument &document = *window->document();
        const ImagePtr field = inspectedImage(document);
        choose(file);
        // Refused before the loop turns again, nothing left to read.
        EXPECT_FALSE(field->isPictureBeingRead());
        EXPECT_EQ(document.picturesLeftToRead(), 0);
        EXPECT_EQ(GNLayoutPictureQueue::decodesRunning(), 0);
        const Chosen refused = chosenNow(*field);
        EXPECT_EQ(refused.problemShown.toStdString(), atOnce.chosen.problemShown.toStdString());
        EXPECT_EQ(refused.stored, atOnce.chosen.stored);
        EXPECT_EQ(field->imageError(), field->missingPictureReason());
        EXPECT_EQ(field->bounds().size(), QSizeF(200, 60));
        EXPECT_EQ(GNLayoutPictureReader::decodeCount(), decodedBefore);
        closeWindow(window);
    }
}

TEST_F(ChosenRasterPictures, UndoChoosingAgainOrClosingWhileDecodedChangesNothing)
{
    const QString first = picture(QStringLiteral("first.png"), QSize(3000, 2000));
    const QString second = picture(QStringLiteral("second.jpg"), QSize(80, 40));
    for (const Meanwhile &c : meanwhileCases(second)) {
        SCOPED_TRACE(c.what);
        GNLayoutPictureReader::clearShared();
        QPointer<GNPrintPagewrightWindowController> window = mApp.openUntitledDocument();
        ASSERT_TRUE(window);
        const std::shared_ptr<GNPrintPagewrightDocument> document = window->document();
        const ImagePtr field = inspectedImage(*document);
        const QByteArray before = document->drawDocumentData(false);
        holdWorkers();
        choose(first);
        ASSERT_TRUE(field->isPictureBeingRead());
        // The decoding asked for, waiting for a worker.
        turnUntil([](int turn) { return turn >= 5; });
        ASSERT_EQ(GNLayoutPictureQueue::decodesRunning(), 1);
        c.meanwhile(window);
        const QString what = QString::fromLatin1(c.what);
        if (what == QLatin1String("closed")) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(mApp.windows().isEmpty());
        } else {
            if (what != QLatin1String("undo")) {
                // Read again, the first reading let go.
                EXPECT_TRUE(field->isPictureBeingRead());
                EXPECT_EQ(document->picturesLeftToRead(), 1);
                turnUntil([](int turn) { return turn >= 5; });
                action(window, "actionUndo")->trigger();
            }
            // Nothing left to read or undo, the field as it was.
            EXPECT_EQ(document->picturesLeftToRead(), 0);
            EXPECT_FALSE(field->isPictureBeingRead());
            EXPECT_FALSE(document->undoManager()->canUndo());
            EXPECT_FALSE(document->isModified());
            EXPECT_EQ(document->drawDocumentData(false), before);
        }
        // The decodings let go of end on their own; what they decoded
        // goes nowhere.
        release();
        turnUntil([](int turn) { return turn >= 50 && GNLayoutPictureQueue::decodesRunning() == 0; });
        EXPECT_FALSE(field->hasPicture());
        EXPECT_FALSE(field->isPictureBeingRead());
        EXPECT_EQ(field->bounds().size(), QSizeF(200, 60));
        EXPECT_EQ(document->drawDocumentData(false), before);
        if (window) {
            EXPECT_FALSE(document->undoManager()->canUndo());
            EXPECT_FALSE(document->isModified());
        }
        closeWindow(window);
    }
}

TEST_F(ChosenRasterPictures, AnExportWhileThePictureIsDecodedWaitsForItsWorkerAndTakesItOnce)
{
    if (!TestSupport::haveTool(QStringLiteral("pdfimages")))
        GTEST_SKIP() << "pdfimages is not installed";
    const QString file = picture(QStringLiteral("photo.png"), QSize(60, 30));
    GNLayoutPictureReader::clearShared();
    const ChosenPicture atOnce = pictureChosenAtOnce(file);
    GNLayoutPictureReader::clearShared();

    GNPrintPagewrightWindowController *window = mApp.openUntitledDocument();
    ASSERT_TRUE(window);
    GNPrintPagewrightDocument &document = *window->document();
    const ImagePtr field = inspectedImage(document);
    holdWorkers();
    choose(file);
    turnUntil([](int turn) { return turn >= 5; });
    ASSERT_EQ(GNLayoutPictureQueue::decodesRunning(), 1);
    ASSERT_TRUE(field->isPictureBeingRead());
    // Exported from the menu: its panel is up at once, waiting for the
    // worker, held till the panel has been seen; then the export shows the
    // picture.
    const QString exported = path(QStringLiteral("export.pdf"));
    ScriptedUserInteraction responder([](const QString &m) { ADD_FAILURE() << m.toStdString(); });
    responder.answerChooseSaveFile(exported);
    bool panelSeen = false;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *progress = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
        if (panelSeen || !progress || !progress->isVisible())
            return;
        panelSeen = true;
        EXPECT_TRUE(field->isPictureBeingRead());
        mHeld.release(std::exchange(mHolding, 0));
    });
    watch.start();
    action(window, "actionExportPDF")->trigger();
    watch.stop();
    responder.verify();
    EXPECT_TRUE(panelSeen);
    EXPECT_FALSE(field->isPictureBeingRead());
    EXPECT_EQ(document.picturesLeftToRead(), 0);
    const QStringList images = TestSupport::runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), exported})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(images.filter(QRegularExpression(QStringLiteral("^\\s*\\d+\\s+\\d+\\s+image\\s"))).size(), 1)
        << images.join(QLatin1Char('\n')).toStdString();
    // The worker's picture is taken once, as one step, as at once.
    release();
    turnUntil([](int turn) { return turn >= 50 && GNLayoutPictureQueue::decodesRunning() == 0; });
    EXPECT_EQ(field->image(), atOnce.picture);
    EXPECT_EQ(chosenNow(*field).stored, atOnce.chosen.stored);
    EXPECT_EQ(field->bounds().size(), atOnce.frame);
    EXPECT_EQ(document.undoManager()->undoCount(), 1);
    action(window, "actionUndo")->trigger();
    EXPECT_FALSE(field->hasPicture());
    EXPECT_FALSE(document.undoManager()->canUndo());
    closeWindow(window);
}

namespace {

// The raster pictures of a layout, checked as it is read, decoded when the
// page view first draws them: on a worker thread, the frame showing
// "Drawing NAME…" meanwhile, then drawn as decoding them at once draws them.
class RasterPicturesDrawn : public ChosenRasterPictures
{
protected:
    struct Shown
    {
        const char *file;
        QSize size;
    };
    static constexpr Shown kPictures[] = {
        {"photo.png", QSize(3000, 2000)},
        {"second.jpg", QSize(2400, 1600)},
        {"small.png", QSize(60, 30)},
    };
    // A layout naming kPictures by file, in its own folder, in frames large
    // enough to show them.
    QString layoutOfRasterPictures()
    {
        QVariantList fields;
        for (const Shown &shown : kPictures) {
            const QString file = picture(QString::fromLatin1(shown.file), shown.size);
            auto field = GNPrinterLayoutField::make<GNPrintPagewrightImage>();
            field->setBounds(QRectF(36 + 250 * (fields.size() % 2), 100 + 130 * (fields.size() / 2), 240, 120));
            field->setImageFileAlias(AliasRecord::fromPath(file));
            fields.append(field->propertyListRepresentation());
        }
        const QString layout = path(QStringLiteral("raster.gnly"));
        writeLayout(layout, fields);
        return layout;
    }
    // The words the field draws on the screen: its drawing for the screen
    // recorded, then played on a PDF page and read back.
    QString wordsOnScreen(GNPrintPagewrightImage &field)
    {
        QPicture recorded;
        {
            QPainter painter(&recorded);
            field.drawInViewSinglePage(painter);
        }
        const QString file = path(QStringLiteral("screen.pdf"));
        {
            QPdfWriter writer(file);
            writer.setResolution(72);
            QPainter painter(&writer);
            painter.drawPicture(0, 0, recorded);
        }
        return TestSupport::runTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).simplified();
    }
    // Closes window through its Close command, its changes dropped, while
    // its pictures are decoded.
    void closeMeanwhile(GNPrintPagewrightWindowController *window)
    {
        window->document()->markSaved();
        action(window, "actionClose")->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(mApp.windows().isEmpty());
    }
    // Lets the decodings held end alone, and waits for them.
    void releaseAndLetEnd()
    {
        release();
        turnUntil([](int turn) { return turn >= 50 && GNLayoutPictureQueue::decodesRunning() == 0; });
    }
    static int picturesBeingDecoded(const GNPrintPagewrightDocument &document)
    {
        int decoding = 0;
        for (const ImagePtr &image : imageFields(document))
            decoding += image->isPictureBeingDecoded() ? 1 : 0;
        return decoding;
    }
    // Opens layout, its pictures read, and turns the event loop till what
    // the page view asked decoded meanwhile is: the pictures stand as they
    // would have been read and decoded at once.
    GNPrintPagewrightWindowController *openReadAndDecoded(const QString &layout)
    {
        GNPrintPagewrightWindowController *window = openAndRead(layout);
        if (window)
            turnUntil([window](int) {
                return picturesBeingDecoded(*window->document()) == 0 && GNLayoutPictureQueue::decodesRunning() == 0;
            });
        return window;
    }
};

} // namespace

TEST_F(RasterPicturesDrawn, ThePageViewDecodesThemOnWorkersThenShowsThemAsDecodedAtOnce)
{
    if (!TestSupport::haveTool(QStringLiteral("pdftotext")))
        GTEST_SKIP() << "pdftotext is not installed";
    const QString layout = layoutOfRasterPictures();
    constexpr int kCount = int(std::size(kPictures));

    // The page drawn with its pictures decoded at once, as a picture for
    // the clipboard or a file draws them.
    GNLayoutPictureReader::clearShared();
    QImage atOnce;
    QByteArray savedAtOnce;
    {
        GNPrintPagewrightWindowController *window = openReadAndDecoded(layout);
        ASSERT_TRUE(window);
        {
            const GNLayoutPictureReader::WaitForPdfPictures waiting;
            atOnce = pageShown(window);
        }
        ASSERT_EQ(imageFields(*window->document()).size(), kCount);
        for (const ImagePtr &field : imageFields(*window->document())) {
            EXPECT_FALSE(field->isPictureBeingDecoded());
            EXPECT_FALSE(field->image().isNull()) << field->imageError().toStdString();
        }
        savedAtOnce = window->document()->drawDocumentData(false);
        closeWindow(window);
    }
    GNLayoutPictureReader::clearShared();

    // Opened again, every worker busy: the page view's paints ask for the
    // decodings and go on showing the frames, nothing decoded here.
    holdWorkers();
    const quint64 decodedBefore = GNLayoutPictureReader::decodeCount();
    GNPrintPagewrightWindowController *window = openAndRead(layout);
    ASSERT_TRUE(window);
    GNPrintPagewrightDocument &document = *window->document();
    const QList<ImagePtr> fields = imageFields(document);
    ASSERT_EQ(fields.size(), kCount);
    QImage meanwhile;
    turnUntil([&](int turn) {
        meanwhile = pageShown(window);
        return turn >= 30;
    });
    EXPECT_EQ(GNLayoutPictureReader::decodeCount(), decodedBefore);
    EXPECT_EQ(GNLayoutPictureQueue::decodesRunning(), kCount);
    EXPECT_EQ(picturesBeingDecoded(document), kCount);
    EXPECT_NE(meanwhile, atOnce);
    for (qsizetype i = 0; i < kCount; ++i) {
        SCOPED_TRACE(kPictures[i].file);
        EXPECT_FALSE(fields[i]->isPictureBeingRead());
        EXPECT_TRUE(fields[i]->hasPicture());
        EXPECT_EQ(wordsOnScreen(*fields[i]), QStringLiteral("Drawing %1…").arg(QString::fromLatin1(kPictures[i].file)));
    }
    // Drawn again meanwhile, none asked for twice.
    EXPECT_EQ(GNLayoutPictureQueue::decodesRunning(), kCount);
    EXPECT_FALSE(document.isModified());
    EXPECT_EQ(document.drawDocumentData(false), savedAtOnce);

    // Once decoded, each field is drawn again by itself: the page is what
    // decoding at once showed, each picture decoded once.
    release();
    turnUntil([&](int turn) { return turn >= 2 && picturesBeingDecoded(document) == 0; });
    EXPECT_EQ(GNLayoutPictureReader::decodeCount() - decodedBefore, quint64(kCount));
    EXPECT_EQ(pageShown(window), atOnce);
    EXPECT_EQ(GNLayoutPictureReader::decodeCount() - decodedBefore, quint64(kCount));
    EXPECT_FALSE(document.isModified());
    EXPECT_EQ(document.drawDocumentData(false), savedAtOnce);
    closeWindow(window);
}

TEST_F(RasterPicturesDrawn, ClosingTheWindowOrDeletingTheFieldsWhileDecodedIsSafe)
{
    const QString layout = layoutOfRasterPictures();
    for (const char *what : {"closed", "deleted"}) {
        SCOPED_TRACE(what);
        GNLayoutPictureReader::clearShared();
        holdWorkers();
        QPointer<GNPrintPagewrightWindowController> window = openAndRead(layout);
        ASSERT_TRUE(window);
        std::vector<std::weak_ptr<GNPrintPagewrightImage>> shown;
        for (const ImagePtr &field : imageFields(*window->document()))
            shown.push_back(field);
        turnUntil([&](int turn) {
            pageShown(window);
            return turn >= 5;
        });
        ASSERT_EQ(GNLayoutPictureQueue::decodesRunning(), int(std::size(kPictures)));
        if (QByteArray(what) == "closed") {
            closeMeanwhile(window);
            // The decodings still running hold none of the fields.
            for (const auto &field : shown)
                EXPECT_TRUE(field.expired());
        } else {
            action(window, "actionSelectAll")->trigger();
            action(window, "actionDelete")->trigger();
            EXPECT_TRUE(imageFields(*window->document()).isEmpty());
        }
        // The decodings end alone; what they decoded reaches nothing gone.
        releaseAndLetEnd();
        if (window) {
            EXPECT_TRUE(imageFields(*window->document()).isEmpty());
            pageShown(window);
            // Undone, the fields come back and are drawn.
            action(window, "actionUndo")->trigger();
            turnUntil([&](int turn) {
                pageShown(window);
                return turn >= 2 && GNLayoutPictureQueue::decodesRunning() == 0
                    && picturesBeingDecoded(*window->document()) == 0;
            });
            for (const ImagePtr &field : imageFields(*window->document()))
                EXPECT_FALSE(field->image().isNull());
            closeWindow(window);
        }
    }
}

TEST_F(RasterPicturesDrawn, CloseOrQuitWhileDecodedStopsTheDecodingsRunningAndNeverBeginsTheRest)
{
    // Four large pictures, many bands each.
    QVariantList fields;
    for (int i = 0; i < 4; ++i) {
        auto field = GNPrinterLayoutField::make<GNPrintPagewrightImage>();
        field->setBounds(QRectF(36 + 250 * (i % 2), 100 + 130 * (i / 2), 240, 120));
        field->setImageFileAlias(AliasRecord::fromPath(picture(QStringLiteral("large-%1.bmp").arg(i), QSize(1200 + i, 800))));
        fields.append(field->propertyListRepresentation());
    }
    const QString layout = path(QStringLiteral("large.gnly"));
    writeLayout(layout, fields);
    // Each decoding held at its second band (inside the decoding proper)
    // till the window is closed, or the program quit.
    std::atomic<int> bands{0};
    std::atomic<bool> holding{true};
    QSemaphore arrived;
    QSemaphore go;
    GNLayoutPictureReader::watchBands([&](qint64 band) {
        ++bands;
        if (holding && band == 1) {
            arrived.release();
            EXPECT_TRUE(go.tryAcquire(1, TestSupport::kHangMsecs));
        }
    });
    const auto letOn = [&] {
        holding = false;
        go.release(100);
        EXPECT_TRUE(GNLayoutPictureQueue::decodingThreads().waitForDone(TestSupport::kHangMsecs));
    };
    const auto unwatched = qScopeGuard([&] {
        letOn();
        GNLayoutPictureReader::watchBands({});
    });
    const struct
    {
        const char *what;
        const char *command;
    } cases[] = {{"Close", "actionClose"}, {"Quit", "actionQuit"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        GNLayoutPictureReader::clearShared();
        go.tryAcquire(go.available());
        holding = true;
        GNPrintPagewrightWindowController *window = openAndRead(layout);
        ASSERT_TRUE(window);
        // The page view asks for its pictures: two are decoded, one on each
        // worker, the others wait for one.
        turnUntil([&](int) {
            pageShown(window);
            return arrived.available() >= 2;
        });
        ASSERT_TRUE(arrived.tryAcquire(2, TestSupport::kHangMsecs));
        EXPECT_EQ(GNLayoutPictureQueue::decodesRunning(), 4);
        const quint64 decodedBefore = GNLayoutPictureReader::decodeCount();
        const int bandsBefore = bands;
        window->document()->markSaved();
        action(window, c.command)->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(mApp.windows().isEmpty());
        // The decodings running stop at the band they were in; those
        // waiting never begin.
        letOn();
        EXPECT_EQ(GNLayoutPictureQueue::decodesRunning(), 0);
        EXPECT_EQ(bands, bandsBefore);
        EXPECT_EQ(GNLayoutPictureReader::decodeCount(), decodedBefore);
    }
}

namespace {

// A large raster picture pasted or dropped on the page: placed at once from
// its header, decoded on a worker thread as the page view draws it.
class RasterPicturesPlaced : public RasterPicturesDrawn
{
protected:
    static constexpr QSize kLarge{3000, 2000};
    static constexpr QPointF kDropPoint{100, 120};
    // A window of a layout with no fields.
    GNPrintPagewrightWindowController *emptyWindow()
    {
        const QString layout = path(QStringLiteral("empty.gnly"));
        writeLayout(layout, {});
        return mApp.openDocument(layout);
    }
    // Pastes the picture's bytes through Edit > Paste, or drops its file on
    // the page view; whether a drop was taken.
    bool place(GNPrintPagewrightWindowController *window, const QString &file, bool drop)
    {
        if (!drop) {
            auto *data = new QMimeData;
            data->setData(QStringLiteral("image/png"), TestSupport::readFile(file));
            paste(window, data);
            return true;
        }
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(file)});
        return window->layoutFieldView()->dropMimeDataAtPoint(&files, kDropPoint);
    }
};

} // namespace

TEST_F(RasterPicturesPlaced, ALargePictureIsPlacedAtOnceThenDrawnAsDecodedAtOnce)
{
    if (!TestSupport::haveTool(QStringLiteral("pdftotext")))
        GTEST_SKIP() << "pdftotext is not installed";
    const QString file = picture(QStringLiteral("large.png"), kLarge);
    for (const bool drop : {false, true}) {
        SCOPED_TRACE(drop ? "dropped" : "pasted");
        // Placed, and drawn with its picture decoded at once.
        GNLayoutPictureReader::clearShared();
        QImage atOnce;
        QByteArray savedAtOnce;
        QRectF frame;
        {
            GNPrintPagewrightWindowController *window = emptyWindow();
            ASSERT_TRUE(window);
            EXPECT_TRUE(place(window, file, drop));
            const QList<ImagePtr> placed = imageFields(*window->document());
            ASSERT_EQ(placed.size(), 1);
            {
                const GNLayoutPictureReader::WaitForPdfPictures waiting;
                atOnce = pageShown(window);
            }
            EXPECT_EQ(placed[0]->image().size(), kLarge);
            frame = placed[0]->bounds();
            savedAtOnce = window->document()->drawDocumentData(false);
            closeWindow(window);
        }
        EXPECT_EQ(frame.topLeft(), drop ? kDropPoint : QPointF(50, 50));
        EXPECT_EQ(embeddedPictures(savedAtOnce), QList<QByteArray>{TestSupport::readFile(file)});
        GNLayoutPictureReader::clearShared();

        // Every worker busy: placed at once, as one undo step, its frame
        // the picture's; the page view's paints ask for one decoding and
        // show the frame meanwhile, nothing decoded here.
        holdWorkers();
        const quint64 decodedBefore = GNLayoutPictureReader::decodeCount();
        GNPrintPagewrightWindowController *window = emptyWindow();
        ASSERT_TRUE(window);
        GNPrintPagewrightDocument &document = *window->document();
        EXPECT_TRUE(place(window, file, drop));
        const QList<ImagePtr> placed = imageFields(document);
        ASSERT_EQ(placed.size(), 1);
        const ImagePtr field = placed[0];
        EXPECT_EQ(field->bounds(), frame);
        EXPECT_EQ(field->originalImageSize(), QSizeF(kLarge));
        EXPECT_EQ(document.undoManager()->undoCount(), 1);
        QImage meanwhile;
        turnUntil([&](int turn) {
            meanwhile = pageShown(window);
            return turn >= 30;
        });
        EXPECT_EQ(GNLayoutPictureReader::decodeCount(), decodedBefore);
        EXPECT_EQ(GNLayoutPictureQueue::decodesRunning(), 1);
        EXPECT_TRUE(field->isPictureBeingDecoded());
        EXPECT_NE(meanwhile, atOnce);
        EXPECT_EQ(wordsOnScreen(*field), QStringLiteral("Drawing Embedded picture…"));
        EXPECT_EQ(document.drawDocumentData(false), savedAtOnce);

        // Once decoded, the field is drawn again by itself as decoding it at
        // once drew it, decoded once, still one undo step.
        release();
        turnUntil([&](int turn) { return turn >= 2 && !field->isPictureBeingDecoded(); });
        EXPECT_EQ(pageShown(window), atOnce);
        EXPECT_EQ(GNLayoutPictureReader::decodeCount() - decodedBefore, 1u);
        EXPECT_EQ(field->image().size(), kLarge);
        EXPECT_EQ(document.undoManager()->undoCount(), 1);
        EXPECT_EQ(document.drawDocumentData(false), savedAtOnce);
        closeWindow(window);
    }
}

TEST_F(RasterPicturesPlaced, UndoingThePasteOrClosingTheWindowWhileDecodedIsSafe)
{
    const QString file = picture(QStringLiteral("large.png"), kLarge);
    for (const char *what : {"undone", "closed"}) {
        SCOPED_TRACE(what);
        GNLayoutPictureReader::clearShared();
        holdWorkers();
        QPointer<GNPrintPagewrightWindowController> window = emptyWindow();
        ASSERT_TRUE(window);
        place(window, file, false);
        ASSERT_EQ(imageFields(*window->document()).size(), 1);
        const std::weak_ptr<GNPrintPagewrightImage> pasted = imageFields(*window->document()).first();
        turnUntil([&](int turn) {
            pageShown(window);
            return turn >= 5;
        });
        ASSERT_EQ(GNLayoutPictureQueue::decodesRunning(), 1);
        if (QByteArray(what) == "closed") {
            closeMeanwhile(window);
            EXPECT_TRUE(pasted.expired());
        } else {
            action(window, "actionUndo")->trigger();
            EXPECT_TRUE(imageFields(*window->document()).isEmpty());
        }
        // The decoding ends alone; what it decoded reaches nothing gone.
        releaseAndLetEnd();
        if (window) {
            EXPECT_TRUE(imageFields(*window->document()).isEmpty());
            pageShown(window);
            // Redone, the picture comes back and is drawn whole.
            action(window, "actionRedo")->trigger();
            ASSERT_EQ(imageFields(*window->document()).size(), 1);
            const ImagePtr field = imageFields(*window->document()).first();
            turnUntil([&](int turn) {
                pageShown(window);
                return turn >= 2 && GNLayoutPictureQueue::decodesRunning() == 0 && !field->isPictureBeingDecoded();
            });
            EXPECT_EQ(field->image().size(), kLarge);
            EXPECT_EQ(window->document()->undoManager()->undoCount(), 1);
            closeWindow(window);
        }
    }
}

TEST_F(RasterPicturesDrawn, AFrameEnlargedPastWhatWasDecodedIsDecodedAgainOnAWorker)
{
    const QString layout = layoutOfRasterPictures();
    const QRectF enlarged(36, 100, 540, 270);
    // Enlarged and drawn with the picture decoded again at once.
    GNLayoutPictureReader::clearShared();
    QImage atOnce;
    {
        GNPrintPagewrightWindowController *window = openReadAndDecoded(layout);
        ASSERT_TRUE(window);
        const GNLayoutPictureReader::WaitForPdfPictures waiting;
        pageShown(window);
        imageFields(*window->document()).first()->setBounds(enlarged);
        atOnce = pageShown(window);
        closeWindow(window);
    }
    GNLayoutPictureReader::clearShared();

    GNPrintPagewrightWindowController *window = openAndRead(layout);
    ASSERT_TRUE(window);
    const ImagePtr field = imageFields(*window->document()).first();
    turnUntil([&](int turn) {
        pageShown(window);
        return turn >= 2 && picturesBeingDecoded(*window->document()) == 0;
    });
    const QSize decoded = field->image().size();
    ASSERT_LT(decoded.width() * 1.25, enlarged.width() * 2);

    // Every worker busy: the frame enlarged asks for the picture decoded
    // larger, once, and shows the pixels it has meanwhile.
    holdWorkers();
    const quint64 decodedBefore = GNLayoutPictureReader::decodeCount();
    field->setBounds(enlarged);
    QImage meanwhile;
    turnUntil([&](int turn) {
        meanwhile = pageShown(window);
        return turn >= 30;
    });
    EXPECT_EQ(GNLayoutPictureReader::decodeCount(), decodedBefore);
    EXPECT_EQ(GNLayoutPictureQueue::decodesRunning(), 1);
    EXPECT_TRUE(field->isPictureBeingDecoded());
    EXPECT_EQ(field->image().size(), decoded);
    EXPECT_NE(meanwhile, atOnce);

    // Once decoded, the field is drawn again as decoding it at once drew it.
    release();
    turnUntil([&](int turn) { return turn >= 2 && !field->isPictureBeingDecoded(); });
    EXPECT_EQ(pageShown(window), atOnce);
    EXPECT_EQ(GNLayoutPictureReader::decodeCount() - decodedBefore, 1u);
    EXPECT_GT(field->image().width(), decoded.width());
    closeWindow(window);
}

TEST_F(RasterPicturesPlaced, APictureItsHeaderRefusesIsRefusedAtOnceAndOneDamagedPastItShowsAsMissing)
{
    GNPrintPagewrightWindowController *window = emptyWindow();
    ASSERT_TRUE(window);
    GNPrintPagewrightDocument &document = *window->document();
    const quint64 decodedBefore = GNLayoutPictureReader::decodeCount();

    // Declaring too many pixels: refused at once with the reason, dropped
    // as a file or pasted as data, nothing decoded.
    const QString huge = pngDeclaring(QStringLiteral("huge.png"), QSize(20001, 10));
    {
        ScriptedUserInteraction responder([](const QString &m) { ADD_FAILURE() << m.toStdString(); });
        responder.answerAlert(QStringLiteral("OK"), QStringLiteral("The picture is too large (20001 x 10 pixels)."));
        EXPECT_FALSE(place(window, huge, true));
        responder.verify();
        responder.answerAlert(QStringLiteral("OK"), QStringLiteral("The picture is too large (20001 x 10 pixels)."));
        auto *data = new QMimeData;
        data->setData(QStringLiteral("image/png"), TestSupport::readFile(huge));
        paste(window, data);
        responder.verify();
    }
    EXPECT_TRUE(imageFields(document).isEmpty());
    EXPECT_EQ(document.undoManager()->undoCount(), 0);
    EXPECT_EQ(GNLayoutPictureReader::decodeCount(), decodedBefore);

    // A large one whose bytes do not decode as its header says: placed, then
    // shown as the frame of a missing picture, its bytes kept for the file.
    const QString damaged = pngDeclaring(QStringLiteral("damaged.png"), kLarge);
    place(window, damaged, false);
    ASSERT_EQ(imageFields(document).size(), 1);
    const ImagePtr field = imageFields(document).first();
    EXPECT_EQ(field->originalImageSize(), QSizeF(kLarge));
    turnUntil([&](int turn) {
        pageShown(window);
        return turn >= 2 && GNLayoutPictureQueue::decodesRunning() == 0 && !field->isPictureBeingDecoded();
    });
    EXPECT_TRUE(field->isPictureMissing());
    EXPECT_FALSE(field->missingPictureReason().isEmpty());
    EXPECT_EQ(embeddedPictures(document.drawDocumentData(false)), QList<QByteArray>{TestSupport::readFile(damaged)});
    EXPECT_EQ(document.undoManager()->undoCount(), 1);
    closeWindow(window);
}
