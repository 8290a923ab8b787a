// Where a PDF file's document is finished: on a thread of its own when its
// text was drawn only in the print's own faces, where it was drawn when a
// QFont was made for the writer (a face the program's windows may draw
// with too). Either way the whole PDF is put in place, its faces embedded.

#include "platform/Printing/PdfFileOutput.h"

#include "platform/Fonts/FaceRenderer.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>

namespace {
const QString kFace = QStringLiteral("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf");

TEST(PdfFileOutput, ADocumentIsFinishedOnAThreadOfItsOwnUnlessAFontWasMadeForItsWriter)
{
    if (!QFile::exists(kFace))
        GTEST_FAIL() << "fonts-noto-core missing (scripts/install-deps.sh installs it)";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    auto face = FaceRenderer::fromFile(kFace, 0);
    ASSERT_TRUE(face);
    const struct
    {
        const char *what;
        std::function<void(QPainter &)> draw;
        bool onAThread;
    } cases[] = {
        {"the print's own face", [&face](QPainter &painter) { face->drawText(&painter, QPointF(100, 300), QStringLiteral("Hamburg"), 96); },
         true},
        {"a QFont as well",
         [&face](QPainter &painter) {
             face->drawText(&painter, QPointF(100, 300), QStringLiteral("Hamburg"), 96);
             painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
             painter.drawText(QPointF(100, 600), QStringLiteral("Kiel"));
         },
         false},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.what);
        std::atomic<bool> onAThread = false;
        PdfFileOutput::setWhenFaceWrittenOnThread(
            [&onAThread](int) { onAThread = QThread::currentThread() != QCoreApplication::instance()->thread(); });
        const QString path = folder.filePath(QStringLiteral("printed.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        {
            const FaceRenderer::PrintScope printing;
            PdfFileOutput output(printer);
            auto painter = std::make_unique<QPainter>();
            ASSERT_TRUE(output.begin(*painter));
            painter->setPen(Qt::black);
            entry.draw(*painter);
            int asked = 0;
            EXPECT_EQ(output.end(painter, [&asked] { return ++asked > 0; }), PdfFileOutput::Ending::Finished);
            EXPECT_GE(asked, 2) << "asked as the end starts and before the text is completed";
            EXPECT_TRUE(painter && !painter->isActive()) << "the painter is handed back, ended";
            QString error;
            ASSERT_TRUE(output.finish(&error)) << error.toStdString();
        }
        PdfFileOutput::setWhenFaceWrittenOnThread({});
        EXPECT_EQ(onAThread, entry.onAThread);
        EXPECT_EQ(PdfFileOutput::documentsBeingFinished(), 0);
        if (TestSupport::haveTool(QStringLiteral("pdffonts"))) {
            const QString fonts = TestSupport::runTool(QStringLiteral("pdffonts"), {path});
            EXPECT_TRUE(fonts.contains(QStringLiteral("NotoSans-Regular"))) << fonts.toStdString();
        }
        QFile::remove(path);
    }
}

// The PDF is the same wherever its end runs: the same drawing finished on a
// thread of its own and where it was drawn (a QFont made for the writer,
// drawing nothing) differ only in their dates and document ids.
TEST(PdfFileOutput, ThePdfIsTheSameWhereverItsEndRuns)
{
    if (!QFile::exists(kFace))
        GTEST_FAIL() << "fonts-noto-core missing (scripts/install-deps.sh installs it)";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    auto face = FaceRenderer::fromFile(kFace, 0);
    ASSERT_TRUE(face);
    auto printed = [&](bool fontMade) {
        const QString path = folder.filePath(QStringLiteral("printed%1.pdf").arg(int(fontMade)));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        const FaceRenderer::PrintScope printing;
        PdfFileOutput output(printer);
        auto painter = std::make_unique<QPainter>();
        EXPECT_TRUE(output.begin(*painter));
        painter->setPen(Qt::black);
        face->drawText(painter.get(), QPointF(100, 300), QStringLiteral("Hamburg"), 96);
        if (fontMade)
            painter->setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
        EXPECT_EQ(output.end(painter, [] { return true; }), PdfFileOutput::Ending::Finished);
        QString error;
        EXPECT_TRUE(output.finish(&error)) << error.toStdString();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        // The parts that differ from one writing to the next.
        static const QRegularExpression dates(QStringLiteral("/(CreationDate|ModDate) \\([^)]*\\)"));
        static const QRegularExpression ids(QStringLiteral("/ID \\[[^\\]]*\\]"));
        static const QRegularExpression xmpDates(QStringLiteral("\\d{4}-\\d\\d-\\d\\dT[0-9:.+Z-]+"));
        static const QRegularExpression uuids(QStringLiteral("uuid:[0-9a-fA-F-]+"));
        QString text = QString::fromLatin1(bytes);
        text.replace(dates, QStringLiteral("/\\1 ()"))
            .replace(ids, QStringLiteral("/ID []"))
            .replace(xmpDates, QString())
            .replace(uuids, QString());
        return text.toLatin1();
    };
    const QByteArray onAThread = printed(false);
    const QByteArray whereDrawn = printed(true);
    EXPECT_GT(onAThread.size(), 1000);
    EXPECT_EQ(onAThread, whereDrawn);
}
} // namespace

// The whole PDF is read back and written to its place with the event loop
// turning (a file of hundreds of megabytes takes a while): a call posted
// before is answered before finish() returns, and the PDF is in place.
TEST(PdfFileOutput, ThePdfIsPutInPlaceWhileTheEventLoopTurns)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("filled.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    // A file named .pdf is printed as a PDF.
    printer.setOutputFileName(path);
    {
        PdfFileOutput output(printer);
        auto painter = std::make_unique<QPainter>();
        ASSERT_TRUE(output.begin(*painter));
        painter->fillRect(QRectF(600, 600, 2400, 1200), Qt::darkBlue);
        ASSERT_EQ(output.end(painter, {}), PdfFileOutput::Ending::Finished);
        bool answered = false;
        // A call left unanswered goes with it.
        QObject context;
        QMetaObject::invokeMethod(&context, [&answered] { answered = true; }, Qt::QueuedConnection);
        QString error;
        EXPECT_TRUE(output.finish(&error)) << error.toStdString();
        EXPECT_TRUE(answered) << "the event loop did not turn while the PDF was put in place";
    }
    if (TestSupport::haveTool(QStringLiteral("pdfinfo")))
        EXPECT_TRUE(TestSupport::runTool(QStringLiteral("pdfinfo"), {path}).contains(QStringLiteral("Pages:")));
}
