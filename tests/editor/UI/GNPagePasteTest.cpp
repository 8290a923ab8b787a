// Edit > Paste in a layout's window, as the Edit menu offers it: for each
// kind of clipboard contents it is offered for, it places a picture (or the
// fields) as one undo step named "Paste"; contents it cannot place are
// either not offered, or, where only reading them finds so, pasted with an
// alert saying why and nothing placed. Never offered and silent.

#include "../../support/TestSupport.h"
#include "PageWindowTestSupport.h"

#include "layout/Fields/GNPrintPagewrightImage.h"
#include "layout/Pictures/GNPdfPictureProcess.h"
#include "platform/Coding/PropertyList.h"
#include "platform/Interface/ScriptedUserInteraction.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>

using namespace EditorTestSupport;

class PagePaste : public PageWindowFixture
{
protected:
    // A picture whose corner shows which way it lands.
    static QImage sample(int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.setPixel(0, 0, qRgb(0, 0, 255));
        return image;
    }

    static QByteArray encoded(const QImage &image, const char *format)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(image.save(&buffer, format)) << format;
        return bytes;
    }

    // One white pixel; Qt reads GIF but does not write it.
    static QByteArray onePixelGif()
    {
        static const char bytes[] = "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00"
                                    ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;";
        return QByteArray(bytes, sizeof bytes - 1);
    }

    // Data as another program hands it over: bytes under their type, or
    // files named by a file manager.
    static QMimeData *typed(const QString &type, const QByteArray &bytes)
    {
        auto *data = new QMimeData;
        data->setData(type, bytes);
        return data;
    }

    static QMimeData *files(const QStringList &paths)
    {
        auto *data = new QMimeData;
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls.append(path.contains(QLatin1String("://")) ? QUrl(path) : QUrl::fromLocalFile(path));
        data->setUrls(urls);
        return data;
    }

    static QByteArray fixture(const char *name)
    {
        return TestSupport::readFile(TestSupport::fixturePath(QStringLiteral("pictures/") + QLatin1String(name)));
    }

    void SetUp() override
    {
        ASSERT_TRUE(mTemp.isValid());
        openWindow();
    }
    // The helpers drawing the PDF pictures pasted for the page end before
    // the window goes.
    void TearDown() override
    {
        QTRY_VERIFY_WITH_TIMEOUT(GNPdfPictureProcess::helpersRunning() == 0, TestSupport::kHangMsecs);
        PageWindowFixture::TearDown();
    }
    QString path(const QString &name) const { return mTemp.filePath(name); }
    QAction *action(const char *name) const { return mWindow->findChild<QAction *>(QString::fromLatin1(name)); }
    // Opens the Edit menu, as a user does before choosing from it: whether
    // Paste is offered.
    bool pasteOffered()
    {
        auto *edit = mWindow->findChild<QMenu *>(QStringLiteral("menuEdit"));
        EXPECT_TRUE(edit);
        if (edit)
            Q_EMIT edit->aboutToShow();
        return action("actionPaste")->isEnabled();
    }
    // Lets the pictures the window reads after a paste (a PDF picture's
    // check, by its helper) come; the bound only ends a hang.
    void letPicturesCome()
    {
        QTRY_VERIFY_WITH_TIMEOUT(mDocument->picturesLeftToRead() == 0, TestSupport::kHangMsecs);
        QCoreApplication::processEvents();
    }
    QList<std::shared_ptr<GNPrinterLayoutField>> fields() const { return mDocument->currentLayoutLayer()->layoutFields(); }

    QTemporaryDir mTemp;
};

TEST_F(PagePaste, OfferedOnlyForWhatItPlacesAndWhatItCannotSaysWhy)
{
    TestSupport::writeFile(path(QStringLiteral("photo.png")), encoded(sample(30, 20), "PNG"));
    TestSupport::writeFile(path(QStringLiteral("photo.jpg")), encoded(sample(30, 20), "JPEG"));
    TestSupport::writeFile(path(QStringLiteral("notes.txt")), QByteArray("not a picture"));
    TestSupport::writeFile(path(QStringLiteral("fake.png")), QByteArray("not a picture either"));
    const QString pdfFile = TestSupport::fixturePath(QStringLiteral("pictures/four-colours.pdf"));

    // Fields of a kind no version places, as a later one might copy them.
    const auto other = GNPrintPagewrightDocument::make();
    addField(*other, QRectF(0, 0, 10, 10));
    const QVariantMap alien = layoutOfUnknownKind(*other);

    enum Outcome { Placed, NotOffered, Told };
    struct Case
    {
        const char *what;
        // What goes on the clipboard; null when it put it there itself.
        std::function<QMimeData *()> data;
        Outcome outcome;
        // Placed: the picture's own size (empty for fields); Told: a text
        // the alert holds.
        QSizeF size = {};
        QString why = {};
    };
    const Case cases[] = {
        {"fields copied", [&] {
             // Selected on this page and copied with Edit > Copy.
             const auto field = addField(*mDocument, QRectF(100, 100, 10, 10));
             GNSelectedLayoutFieldManager::defaultManager().setLayoutFieldsDocument(mDocument);
             mDocument->currentLayoutLayer()->selectLayoutField(field);
             mWindow->validateActions();
             action("actionCopy")->trigger();
             return static_cast<QMimeData *>(nullptr);
         }, Placed},
        {"image/png", [] { return typed(QStringLiteral("image/png"), encoded(sample(30, 20), "PNG")); }, Placed,
         QSizeF(30, 20)},
        {"image/jpeg", [] { return typed(QStringLiteral("image/jpeg"), encoded(sample(30, 20), "JPEG")); }, Placed,
         QSizeF(30, 20)},
        {"image/tiff", [] { return typed(QStringLiteral("image/tiff"), encoded(sample(30, 20), "TIFF")); }, Placed,
         QSizeF(30, 20)},
        {"image/gif", [] { return typed(QStringLiteral("image/gif"), onePixelGif()); }, Placed, QSizeF(1, 1)},
        {"image/bmp", [] { return typed(QStringLiteral("image/bmp"), encoded(sample(30, 20), "BMP")); }, Placed,
         QSizeF(30, 20)},
        {"application/pdf", [] { return typed(QStringLiteral("application/pdf"), fixture("four-colours.pdf")); },
         Placed, QSizeF(80, 40)},
        {"a picture handed over decoded", [] {
             auto *data = new QMimeData;
             data->setImageData(sample(30, 20));
             return data;
         }, Placed, QSizeF(30, 20)},
        {"text/uri-list naming a PNG file", [&] { return files({path(QStringLiteral("photo.png"))}); }, Placed,
         QSizeF(30, 20)},
        {"text/uri-list naming a JPEG file", [&] { return files({path(QStringLiteral("photo.jpg"))}); }, Placed,
         QSizeF(30, 20)},
        {"text/uri-list naming a PDF file", [&] { return files({pdfFile}); }, Placed, QSizeF(80, 40)},

        {"a PNG declaring 60000 x 60000 pixels",
         [] { return typed(QStringLiteral("image/png"), fixture("huge-declared.png")); }, Told, {},
         QStringLiteral("too large (60000 x 60000 pixels)")},
        {"a damaged PNG", [] { return typed(QStringLiteral("image/png"), fixture("truncated.png")); }, Told, {},
         QStringLiteral("damaged")},
        {"a damaged PDF", [] { return typed(QStringLiteral("application/pdf"), fixture("truncated.pdf")); }, Told, {},
         QStringLiteral("damaged")},
        {"a picture handed over decoded, too large", [] {
             auto *data = new QMimeData;
             data->setImageData(sample(20001, 1));
             return data;
         }, Told, {}, QStringLiteral("too large (20001 x 1 pixels)")},
        {"text/uri-list naming a text file", [&] { return files({path(QStringLiteral("notes.txt"))}); }, NotOffered},
        {"text/uri-list naming a file named as a picture that holds none",
         [&] { return files({path(QStringLiteral("fake.png"))}); }, Told, {}, QStringLiteral("not a PNG")},
        {"text/uri-list naming a picture file no longer there",
         [&] { return files({path(QStringLiteral("gone.png"))}); }, Told, {}, QStringLiteral("is not there")},
        {"text/uri-list naming two picture files",
         [&] { return files({path(QStringLiteral("photo.png")), path(QStringLiteral("photo.jpg"))}); }, NotOffered},
        {"text/uri-list naming a picture elsewhere", [] { return files({QStringLiteral("https://example.org/a.png")}); },
         NotOffered},
        {"fields of a kind not placed", [&] {
             return typed(GNPrintPagewrightDocument::kPasteboardMimeType, PropertyList::writeOpenStep(alien));
         }, Told, {}, QStringLiteral("no field")},
        {"text", [] {
             auto *data = new QMimeData;
             data->setText(QStringLiteral("words"));
             return data;
         }, NotOffered},
        {"image/svg+xml, a kind not read", [] {
             return typed(QStringLiteral("image/svg+xml"),
                          QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='30' height='20'/>"));
         }, NotOffered},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedUserInteraction responder([](const QString &m) { ADD_FAILURE() << m.toStdString(); });
        if (QMimeData *data = c.data())
            QGuiApplication::clipboard()->setMimeData(data);
        const auto before = fields();
        const int steps = mDocument->undoManager()->undoCount();
        ASSERT_EQ(pasteOffered(), c.outcome != NotOffered);
        if (c.outcome == Told)
            responder.answerAlert(QStringLiteral("OK"), c.why);
        // Chosen as a user chooses it (a disabled Paste does nothing).
        action("actionPaste")->trigger();
        letPicturesCome();
        responder.verify();
        if (c.outcome != Placed) {
            EXPECT_EQ(fields(), before);
            EXPECT_EQ(mDocument->undoManager()->undoCount(), steps);
            EXPECT_EQ(responder.asked().size(), c.outcome == Told ? 1 : 0);
            continue;
        }
        EXPECT_TRUE(responder.asked().isEmpty());
        ASSERT_EQ(fields().size(), before.size() + 1);
        EXPECT_EQ(mDocument->undoManager()->undoCount(), steps + 1);
        EXPECT_EQ(mDocument->undoManager()->undoActionName(), QStringLiteral("Paste"));
        const auto placed = fields().first();
        EXPECT_EQ(mDocument->currentLayoutLayer()->selectedLayoutFields(), QList{placed});
        // The copy lands 10 points right of and below the field copied.
        if (c.size.isEmpty())
            EXPECT_EQ(placed->bounds(), QRectF(110, 110, 10, 10));
        if (!c.size.isEmpty()) {
            const auto image = std::dynamic_pointer_cast<GNPrintPagewrightImage>(placed);
            ASSERT_TRUE(image);
            EXPECT_EQ(image->originalImageSize(), c.size);
            EXPECT_EQ(image->bounds(), QRectF(QPointF(50, 50), c.size));
        }
        // Undone with Edit > Undo, the page is as before.
        mWindow->validateActions();
        action("actionUndo")->trigger();
        EXPECT_EQ(fields(), before);
    }
}
