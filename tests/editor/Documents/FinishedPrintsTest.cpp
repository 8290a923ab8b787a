// A layout printed to a PDF file from the window's Print command has its
// document finished as the catalog's prints are: the faces embedded on a
// thread of its own while the window's event loop turns, and the whole PDF
// put in place with the loop turning too.

#include "DocumentWindowFixture.h"
#include "EditorTestSupport.h"
#include "TestSupport.h"

#include "layout/Fields/GNPrintPagewrightImage.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "platform/Printing/PdfFileOutput.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>

namespace {

class FinishedPrints : public DocumentWindowFixture
{
};

} // namespace

TEST_F(FinishedPrints, APrintsFacesAreEmbeddedOnAThreadOfItsOwnWhileTheWindowsEventLoopTurns)
{
    ASSERT_TRUE(TestSupport::haveTool(QStringLiteral("pdftotext")) && TestSupport::haveTool(QStringLiteral("pdffonts")));
    // A picture that is not there: its frame names it in the program's
    // font's own face, registered for the print and embedded at its end.
    auto field = GNPrinterLayoutField::make<GNPrintPagewrightImage>();
    field->setBounds(QRectF(60, 60, 240, 60));
    field->setImagePath(path(QStringLiteral("Harbour.png")));
    mDocument->undoManager()->disableUndoRegistration();
    mDocument->currentLayoutLayer()->insertLayoutField(field, 0);
    mDocument->undoManager()->enableUndoRegistration();
    mDocument->markSaved();

    // At each face written on a thread of its own, a call is posted to the
    // main thread: it is answered only if the event loop turns before the
    // print returns.
    bool printing = false;
    std::atomic<int> facesOnAThread = 0;
    int answeredWhilePrinting = 0;
    // A call left unanswered goes with it.
    QObject context;
    PdfFileOutput::setWhenFaceWrittenOnThread([&](int) {
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            return;
        ++facesOnAThread;
        QMetaObject::invokeMethod(&context, [&] { answeredWhilePrinting += printing ? 1 : 0; }, Qt::QueuedConnection);
    });
    const auto told = qScopeGuard([] { PdfFileOutput::setWhenFaceWrittenOnThread({}); });

    const QString pdf = path(QStringLiteral("printed.pdf"));
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout,
                     [&] { EditorTestSupport::answerPrintPanel(QApplication::activeModalWidget(), pdf); });
    watch.start();
    mResponder.answerAlert(QStringLiteral("OK"), QStringLiteral("Some pictures of the layout could not be printed."));
    printing = true;
    mWindow->action("actionPrint")->trigger();
    printing = false;
    watch.stop();
    mResponder.verify();

    EXPECT_GE(facesOnAThread, 1) << "the document was finished on the main thread";
    EXPECT_EQ(answeredWhilePrinting, facesOnAThread);
    EXPECT_EQ(PdfFileOutput::documentsBeingFinished(), 0);
    // The same PDF as ever: the name copies out, in an embedded face.
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(TestSupport::runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")})
                    .contains(QStringLiteral("Harbour.png")));
    const QString fonts = TestSupport::runTool(QStringLiteral("pdffonts"), {pdf});
    EXPECT_TRUE(fonts.contains(QStringLiteral(" yes "))) << fonts.toStdString();
}
