// Pictures pasted and dropped on the page view: picture files (named by a
// file manager's URL list) and picture data become image fields, one undo
// step each; what is no single picture makes nothing; a pasted picture is
// embedded in the saved file.

#include "../../support/TestSupport.h"
#include "PageViewTestSupport.h"

#include "layout/Fields/GNPrintPagewrightImage.h"
#include "platform/Interface/ScriptedUserInteraction.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace {

// Encodes in memory and without loss, so a colour set in a sample can be compared exactly once the
// bytes have been read back.
QByteArray pngBytes(const QImage &image)
{
    // Declared before the buffer, which writes straight into it and must not outlive it.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The one blue pixel at the top left marks the orientation: a picture mirrored, turned or with red
// and blue swapped on its way through the program no longer has blue at (0, 0) and red at the
// opposite corner.
QImage sample(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.setPixel(0, 0, qRgb(0, 0, 255));
    return image;
}

// An entry containing "://" is taken as a finished URL and keeps its scheme, so a test can hand
// over a web address. Anything else is a path on disk and becomes a file URL, as a file manager
// would send it.
std::unique_ptr<QMimeData> urlsData(const QStringList &paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(path.contains(QLatin1String("://")) ? QUrl(path) : QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

// Picture data as another program's clipboard or drag hands it over: the
// picture's bytes under their types, and the decoded picture asked for
// decoded from those bytes there and then, as Qt's own system clipboard
// does. Counts how often it was asked for.
class OtherProgramsPictureData : public QMimeData
{
public:
    OtherProgramsPictureData(QString type, QByteArray bytes)
        : mType(std::move(type))
        , mBytes(std::move(bytes))
    {
    }
    // Names Qt's own image type beside the encoded one, so hasImage() answers true and code that
    // asks for the decoded picture finds the way open. That makes the count of decodes a real
    // check.
    QStringList formats() const override { return {mType, QStringLiteral("application/x-qt-image")}; }
    bool hasFormat(const QString &type) const override { return formats().contains(type); }
    int decodesAskedFor() const { return mDecodes; }

protected:
    // QMimeData sends data() and imageData() through here, so both ways of reading the picture
    // meet in one place. The encoded type returns the bytes untouched and leaves the count alone;
    // an unknown type gives an invalid QVariant.
    QVariant retrieveData(const QString &type, QMetaType) const override
    {
        if (type == mType)
            return mBytes;
        if (type != QLatin1String("application/x-qt-image"))
            return {};
        // Counted before decoding, so a request shows even when the bytes turn out to be damaged
        // and the result is a null image.
        ++mDecodes;
        return QImage::fromData(mBytes);
    }

private:
    QString mType;
    QByteArray mBytes;
    // Mutable because retrieveData is const in QMimeData and still has to count.
    mutable int mDecodes = 0;
};

} // namespace

// Adds to the page view fixture a temporary folder for picture files and a way to fetch the
// picture just placed. The tests hand mime data to mView and then read the result from the layer
// and the document's undo manager.
class PagePictures : public PageViewFixture
{
protected:
    void SetUp() override
    {
        // The base sets up the view and document that the tests here use, so it runs first. If the
        // folder check after it fails, GoogleTest skips the test body.
        PageViewFixture::SetUp();
        ASSERT_TRUE(mTemp.isValid());
    }
    // Newly placed fields stand first in the layer's list, so the first one is the picture just
    // made. Gives null both for an empty layer and for a front field of another kind, which is why
    // callers assert on it before using it.
    std::shared_ptr<GNPrintPagewrightImage> frontImage() const
    {
        const auto fields = layer()->layoutFields();
        return fields.isEmpty() ? nullptr : std::dynamic_pointer_cast<GNPrintPagewrightImage>(fields.first());
    }
    QString path(const QString &name) const { return mTemp.filePath(name); }

    // Deletes the folder and the files in it when the fixture goes, so a test finds no files left
    // by the one before.
    QTemporaryDir mTemp;
};

// The same checks run for each way a picture can arrive. The loop undoes its picture at the end,
// so the next case starts from the same layer.
TEST_F(PagePictures, PastedAndDroppedPicturesBecomeImageFieldsOneUndoStepEach)
{
    TestSupport::writeFile(path("photo.png"), pngBytes(sample(30, 20)));
    const QString pdf = TestSupport::fixturePath(QStringLiteral("pictures/four-colours.pdf"));
    // With a field already on the layer, the checks below also show that the new picture goes in
    // front of it, takes over the selection, and leaves it in place when undone.
    addField(*mDocument, QRectF(0, 0, 10, 10));

    struct Case
    {
        const char *what;
        // A function rather than ready data, so the mime data is built when its case runs. The
        // lambdas capture the locals above by reference, which is fine while the loop stays in
        // this test.
        std::function<std::unique_ptr<QMimeData>()> data;
        bool drop;
        // Expected both as the size on the page and as the picture's original size: these samples
        // fit the page, so a 30 by 20 pixel picture takes 30 by 20 page units.
        QSizeF size;
        bool pdfPage;
    };
    const QList<Case> cases{
        {"pasted file", [&] { return urlsData({path("photo.png")}); }, false, QSizeF(30, 20), false},
        {"dropped file", [&] { return urlsData({path("photo.png")}); }, true, QSizeF(30, 20), false},
        {"dropped PDF file", [&] { return urlsData({pdf}); }, true, QSizeF(80, 40), true},
        {"pasted PNG data", [&] {
             auto d = std::make_unique<QMimeData>();
             d->setData(QStringLiteral("image/png"), pngBytes(sample(30, 20)));
             return d;
         }, false, QSizeF(30, 20), false},
        {"dropped PNG data", [&] {
             auto d = std::make_unique<QMimeData>();
             d->setData(QStringLiteral("image/png"), pngBytes(sample(30, 20)));
             return d;
         }, true, QSizeF(30, 20), false},
        {"pasted decoded picture", [&] {
             auto d = std::make_unique<QMimeData>();
             // Stores a QImage and no PNG bytes, so here the view has to work from the decoded
             // picture itself.
             d->setImageData(sample(30, 20));
             return d;
         }, false, QSizeF(30, 20), false},
    };
    const QPointF dropPoint(200, 300);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto data = c.data();
        // Taken afresh for each case, since the checks are about the difference one paste or drop
        // makes.
        const int steps = mDocument->undoManager()->undoCount();
        const qsizetype before = layer()->layoutFields().size();
        // The view gets a plain pointer; the mime data stays owned by the test until the end of
        // the round.
        const bool made = c.drop ? mView->dropMimeDataAtPoint(data.get(), dropPoint) : mView->pasteFromMimeData(data.get());
        ASSERT_TRUE(made);
        ASSERT_EQ(layer()->layoutFields().size(), before + 1);
        const auto image = frontImage();
        ASSERT_TRUE(image);
        // The top-left corner is where it was dropped, or (50, 50) when pasted.
        const QPointF origin = c.drop ? dropPoint : QPointF(50, 50);
        EXPECT_EQ(image->bounds(), QRectF(origin, c.size));
        EXPECT_EQ(image->originalImageSize(), c.size);
        // Even a picture that came from a file keeps neither a path nor an alias to it: the field
        // carries the data, not a link.
        EXPECT_TRUE(image->imagePath().isEmpty());
        EXPECT_FALSE(image->imageFileAlias().has_value());
        EXPECT_EQ(layer()->selectedLayoutFields(), QList<std::shared_ptr<GNPrinterLayoutField>>{image});
        EXPECT_EQ(mDocument->undoManager()->undoCount(), steps + 1);
        if (!c.drop)
            EXPECT_EQ(mDocument->undoManager()->undoActionName(), QStringLiteral("Paste"));
        // A PDF page keeps its own bytes instead of being turned into pixels.
        if (c.pdfPage)
            EXPECT_TRUE(image->imageData().startsWith("%PDF-"));
        // A single undo has to take the whole placement back, the other half of the one-step rule
        // counted above.
        mDocument->undoManager()->undo();
        EXPECT_EQ(layer()->layoutFields().size(), before);
    }
}

TEST_F(PagePictures, WhatIsNoSinglePictureMakesNothing)
{
    TestSupport::writeFile(path("a.png"), pngBytes(sample(4, 4)));
    TestSupport::writeFile(path("b.png"), pngBytes(sample(4, 4)));
    TestSupport::writeFile(path("notes.txt"), QByteArray("not a picture"));
    // Has a picture's suffix but a text's contents. Together with notes.txt it shows that the name
    // decides whether a failed paste is explained.
    TestSupport::writeFile(path("fake.png"), QByteArray("not a picture either"));
    const QString truncated = TestSupport::fixturePath(QStringLiteral("pictures/truncated.png"));
    const QString huge = TestSupport::fixturePath(QStringLiteral("pictures/huge-declared.png"));

    // Whatever the responder reports through this callback fails the test, so the silent cases
    // below need no check of their own for alerts.
    ScriptedUserInteraction responder([](const QString &m) { ADD_FAILURE() << m.toStdString(); });
    std::vector<std::unique_ptr<QMimeData>> silent;
    // Both files are good pictures, so this is refused for being two, not for what they hold.
    silent.push_back(urlsData({path("a.png"), path("b.png")}));
    silent.push_back(urlsData({path("notes.txt")}));
    silent.push_back(urlsData({QStringLiteral("https://example.org/a.png")}));
    auto text = std::make_unique<QMimeData>();
    text->setText(QStringLiteral("hello"));
    silent.push_back(std::move(text));
    for (const auto &data : silent) {
        EXPECT_FALSE(mView->pasteFromMimeData(data.get()));
        EXPECT_FALSE(mView->dropMimeDataAtPoint(data.get(), QPointF(10, 10)));
    }
    // Picture data damaged or too large: dropped, nothing; pasted, the
    // paste says why.
    auto damagedData = std::make_unique<QMimeData>();
    damagedData->setData(QStringLiteral("image/png"), TestSupport::readFile(truncated));
    auto hugeData = std::make_unique<QMimeData>();
    hugeData->setData(QStringLiteral("image/png"), TestSupport::readFile(huge));
    // The drop comes before an answer is queued because it must not ask; the paste after it uses
    // the answer up.
    for (const QMimeData *data : {damagedData.get(), hugeData.get()}) {
        EXPECT_FALSE(mView->dropMimeDataAtPoint(data, QPointF(10, 10)));
        responder.answerAlert(QStringLiteral("OK"), QStringLiteral("cannot be placed"));
        EXPECT_FALSE(mView->pasteFromMimeData(data));
    }
    // One alert for the damaged data and one for the huge data, both from the paste. The eight
    // silent attempts and the two drops added none.
    EXPECT_EQ(responder.asked().size(), 2);
    // A file named as a picture that holds none says why.
    responder.answerAlert(QStringLiteral("OK"), QStringLiteral("cannot be placed"));
    // Two answers wait in the queue, one for each of the two pastes that follow.
    responder.answerAlert(QStringLiteral("OK"), QStringLiteral("cannot be placed"));
    EXPECT_FALSE(mView->pasteFromMimeData(urlsData({path("fake.png")}).get()));
    EXPECT_FALSE(mView->pasteFromMimeData(urlsData({truncated}).get()));
    EXPECT_TRUE(layer()->layoutFields().isEmpty());
    // A refused attempt must not leave an empty step behind that the user would have to undo.
    EXPECT_EQ(mDocument->undoManager()->undoCount(), 0);
}

// Another program's picture is read from its bytes only, within the
// reader's bounds: one refused, damaged or of a kind not read is never
// decoded by other means; Paste is not offered for a kind not read, and
// says why it places one refused or damaged.
TEST_F(PagePictures, AnotherProgramsPictureIsReadFromItsBytesAlone)
{
    const QByteArray small = pngBytes(sample(30, 20));
    {
        OtherProgramsPictureData data(QStringLiteral("image/png"), small);
        ASSERT_TRUE(GNPrinterLayoutFieldView::hasPictureData(&data));
        ASSERT_TRUE(mView->pasteFromMimeData(&data));
        EXPECT_EQ(frontImage()->originalImageSize(), QSizeF(30, 20));
        // Covers the offer and the paste together: neither asked for the decoded form, though
        // formats() names it.
        EXPECT_EQ(data.decodesAskedFor(), 0);
        // Leaves the layer empty again, which the check at the end of the test relies on.
        mDocument->undoManager()->undo();
    }
    QByteArray webp;
    {
        QBuffer buffer(&webp);
        buffer.open(QIODevice::WriteOnly);
        // Made from the same sample as the PNG placed above, so what sets this case apart is its
        // kind.
        sample(30, 20).save(&buffer, "WEBP");
    }
    const struct
    {
        const char *what;
        QString type;
        QByteArray bytes;
        // Paste is offered for it, and says why it places nothing.
        bool told;
    } refused[] = {
        {"declares too many pixels", QStringLiteral("image/png"),
         TestSupport::readFile(TestSupport::fixturePath(QStringLiteral("pictures/huge-declared.png"))), true},
        {"damaged", QStringLiteral("image/png"),
         TestSupport::readFile(TestSupport::fixturePath(QStringLiteral("pictures/truncated.png"))), true},
        {"a kind not read", QStringLiteral("image/webp"), webp, false},
    };
    // Taken after the undo above, so the last check measures the refused pictures alone.
    const int steps = mDocument->undoManager()->undoCount();
    ScriptedUserInteraction responder([](const QString &m) { ADD_FAILURE() << m.toStdString(); });
    for (const auto &c : refused) {
        SCOPED_TRACE(c.what);
        OtherProgramsPictureData data(c.type, c.bytes);
        EXPECT_EQ(GNPrinterLayoutFieldView::hasPictureData(&data), c.told);
        // For a kind not read no answer is queued, so an alert there would count as unexpected.
        if (c.told)
            responder.answerAlert(QStringLiteral("OK"), QStringLiteral("cannot be placed"));
        EXPECT_FALSE(mView->pasteFromMimeData(&data));
        responder.verify();
        EXPECT_FALSE(mView->dropMimeDataAtPoint(&data, QPointF(10, 10)));
        // Stands for the offer, the paste and the drop of this round, as the count is kept over
        // the object's life.
        EXPECT_EQ(data.decodesAskedFor(), 0);
        if (c.type != QLatin1String("image/png")) {
            EXPECT_FALSE(GNPrinterLayoutFieldView::hasPictureData(&data));
        }
    }
    EXPECT_TRUE(layer()->layoutFields().isEmpty());
    EXPECT_EQ(mDocument->undoManager()->undoCount(), steps);
}

// The page less a margin of 50 on both sides sets the width. On a page 612 wide, 2000 by 1000
// pixels become 512 by 256, keeping the ratio of 2.
TEST_F(PagePictures, APictureLargerThanThePageIsScaledDownToFitIt)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(QStringLiteral("image/png"), pngBytes(sample(2000, 1000)));
    ASSERT_TRUE(mView->pasteFromMimeData(data.get()));
    const QSizeF page = mDocument->documentSize();
    const QRectF bounds = frontImage()->bounds();
    EXPECT_EQ(bounds.topLeft(), QPointF(50, 50));
    EXPECT_NEAR(bounds.width(), page.width() - 100, 0.01);
    EXPECT_NEAR(bounds.width() / bounds.height(), 2.0, 0.01);
    // Scaling changes the bounds alone; the original size still tells the picture's own pixels.
    EXPECT_EQ(frontImage()->originalImageSize(), QSizeF(2000, 1000));
}

TEST_F(PagePictures, APastedPictureIsEmbeddedInTheSavedFile)
{
    // Drops what an earlier test may have left on the clipboard, which the whole process shares.
    QApplication::clipboard()->clear();
    auto data = std::make_unique<QMimeData>();
    data->setData(QStringLiteral("image/png"), pngBytes(sample(30, 20)));
    // The clipboard takes ownership of the data, hence release() rather than get().
    QApplication::clipboard()->setMimeData(data.release());
    // Goes through the Paste command and the system clipboard, where the other tests hand mime
    // data to the view directly.
    ASSERT_TRUE(mView->validateCommand(GNPrinterLayoutFieldView::Command::Paste));
    mView->runCommand(GNPrinterLayoutFieldView::Command::Paste);
    ASSERT_TRUE(frontImage());
    QString error;
    ASSERT_TRUE(mDocument->writeToFile(path("pasted.gnly"), &error)) << error.toStdString();

    // A second document knows nothing but the file, so the pixels compared below must have come
    // out of it and not from the first document's memory.
    auto read = GNPrintPagewrightDocument::make();
    ASSERT_TRUE(read->readFromFile(path("pasted.gnly"), &error)) << error.toStdString();
    const auto fields = read->currentLayoutLayer()->layoutFields();
    ASSERT_EQ(fields.size(), 1);
    const auto image = std::dynamic_pointer_cast<GNPrintPagewrightImage>(fields.first());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->bounds(), QRectF(50, 50, 30, 20));
    ASSERT_EQ(image->image().size(), QSize(30, 20));
    // The marked corner and the last pixel, (29, 19) of 30 by 20, together show that the picture
    // came back whole and the right way round.
    EXPECT_EQ(image->image().pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(image->image().pixel(29, 19), qRgb(255, 0, 0));
}

TEST_F(PagePictures, TheViewTakesAPictureFileDraggedFromAFileManager)
{
    TestSupport::writeFile(path("photo.png"), pngBytes(sample(30, 20)));
    // At zoom 2 widget and page points differ: widget (200, 100) is page (100, 50). Without it a
    // forgotten conversion would go unnoticed.
    mView->setZoom(2.0);
    const auto files = urlsData({path("photo.png")});
    const QPointF widgetPoint(200, 100);
    QDragEnterEvent enter(widgetPoint.toPoint(), Qt::CopyAction, files.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(mView.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    // The same good file twice, so it is the number that is refused, and already on entering,
    // before the user lets go.
    const auto several = urlsData({path("photo.png"), path("photo.png")});
    QDragEnterEvent refused(widgetPoint.toPoint(), Qt::CopyAction, several.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(mView.get(), &refused);
    EXPECT_FALSE(refused.isAccepted());

    // Uses the same mime data as the accepted drag. The events hold just a pointer to it, so it
    // has to live until the drop is handled.
    QDropEvent drop(widgetPoint, Qt::CopyAction, files.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(mView.get(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_TRUE(frontImage());
    // The drop point in page units is the picture's top-left corner.
    EXPECT_EQ(frontImage()->bounds(), QRectF(100, 50, 30, 20));
}
