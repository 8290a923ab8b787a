// A print's progress: told page by page, stopped by Cancel after the page
// being drawn, with no PDF left behind.

#include "FaceGate.h"
#include "FieldsOnPaperFixture.h"
#include "LayoutPrintSupport.h"
#include "layout/Fields/GNPrintPagewrightFontList.h"
#include "layout/Fields/GNPrintPagewrightImage.h"
#include "layout/Printing/GNPrintProgressPanel.h"
#include "platform/Fonts/FaceRenderer.h"
#include "platform/Printing/PdfFileOutput.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>
#include <functional>
#include <optional>

namespace {

// Records the pages it is told of; asks to stop once it has seen stopAfter.
class RecordingProgress : public GNPrintProgress
{
public:
    explicit RecordingProgress(int stopAfter = 0) : mStopAfter(stopAfter) {}
    void printingPage(int page, int pages) override { seen.append(QStringLiteral("%1/%2").arg(page).arg(pages)); }
    void finishingDocument() override { seen.append(QStringLiteral("finishing")); }
    bool cancelRequested() override { return mStopAfter > 0 && seen.size() >= mStopAfter; }
    void finished() override { ++finishedCount; }

    QStringList seen;
    int finishedCount = 0;

private:
    int mStopAfter;
};

class PrintProgress : public FieldsOnPaperFixture
{
protected:
    // A list three pages long over the fixture font, loaded in a view.
    std::unique_ptr<GNPrinterLayoutPrintingView> threePages()
    {
        QStringList fonts;
        for (int i = 0; i < 3; ++i)
            fonts.append(TestSupport::fixturePath(QStringLiteral("fonts/GnfixSans.ttf")));
        selectFonts(fonts, IndexSet{});
        auto list = GNPrinterLayoutField::make<GNPrintPagewrightFontList>();
        list->setBounds(QRectF(36, 36, 300, list->singleItemHeight() + 1));
        auto view = std::make_unique<GNPrinterLayoutPrintingView>(
            QRectF(0, 0, 612, 792), GNPrinterLayoutPrintingView::FieldList{list});
        EXPECT_EQ(view->numberOfPages(), 3u);
        return view;
    }

    // A list of a font name a line, each in its face, over count distinct
    // Latin faces of the Noto family, loaded in a view; with the frame of a
    // picture that cannot be found under it, its file name in the frame,
    // where one is named.
    std::unique_ptr<GNPrinterLayoutPrintingView> distinctFaces(int count, const QString &missingPicture = {})
    {
        QStringList fonts;
        const QDir noto(QStringLiteral("/usr/share/fonts/truetype/noto"));
        for (const QString &file : noto.entryList({QStringLiteral("NotoSans-*.ttf"), QStringLiteral("NotoSerif-*.ttf")}, QDir::Files, QDir::Name)) {
            if (fonts.size() < count)
                fonts.append(noto.filePath(file));
        }
        EXPECT_EQ(fonts.size(), count) << "fonts-noto-core missing (scripts/install-deps.sh installs it)";
        selectFonts(fonts, IndexSet{});
        auto list = GNPrinterLayoutField::make<GNPrintPagewrightFontList>();
        list->setBounds(QRectF(36, 36, 540, 720));
        list->setFontNameInActualFace(true);
        GNPrinterLayoutPrintingView::FieldList fields{list};
        if (!missingPicture.isEmpty()) {
            auto picture = GNPrinterLayoutField::make<GNPrintPagewrightImage>();
            picture->setBounds(QRectF(36, 700, 300, 60));
            picture->setImagePath(mTemp.filePath(missingPicture));
            EXPECT_TRUE(picture->isPictureMissing());
            fields.append(picture);
        }
        return std::make_unique<GNPrinterLayoutPrintingView>(QRectF(0, 0, 612, 792), fields);
    }

    int print(GNPrinterLayoutPrintingView &view, const QString &pdf, GNPrintProgress *progress, QString *error)
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
        return GNPrinterLayoutPrintOperation::drawPages(view, printer, 1, 0, error, progress);
    }
};

TEST_F(PrintProgress, EachPageIsToldAndCancelLeavesNoPdf)
{
    const auto view = threePages();
    const QString pdf = mTemp.filePath(QStringLiteral("all.pdf"));
    RecordingProgress watching;
    QString error;
    const quint64 facesBefore = PdfFileOutput::facesEmbedded();
    EXPECT_EQ(print(*view, pdf, &watching, &error), 3);
    EXPECT_EQ(watching.seen, (QStringList{QStringLiteral("1/3"), QStringLiteral("2/3"), QStringLiteral("3/3"),
                                          QStringLiteral("finishing")}));
    EXPECT_EQ(PdfFileOutput::facesEmbedded(), facesBefore + 1);
    EXPECT_EQ(watching.finishedCount, 1);
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);

    // Cancel during page 2: page 3 is never drawn, the document is never
    // finished (no face embedded) and no file stays.
    const QString stopped = mTemp.filePath(QStringLiteral("stopped.pdf"));
    RecordingProgress stopping(2);
    const quint64 facesBeforeStop = PdfFileOutput::facesEmbedded();
    EXPECT_EQ(print(*view, stopped, &stopping, &error), 0);
    EXPECT_EQ(PdfFileOutput::facesEmbedded(), facesBeforeStop);
    EXPECT_EQ(error, GNPrinterLayoutPrintOperation::kCancelledText);
    EXPECT_EQ(stopping.seen, (QStringList{QStringLiteral("1/3"), QStringLiteral("2/3")}));
    EXPECT_EQ(stopping.finishedCount, 1);
    EXPECT_FALSE(QFileInfo::exists(stopped));
    EXPECT_EQ(QDir(mTemp.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files), QStringList{QStringLiteral("all.pdf")});
}

// Once every page is drawn the document is finished, every face printed
// embedded: a long phase of its own, run on a thread of its own while the
// pace is asked, which Cancel stops too. Stopped as it starts no face is
// embedded; stopped once some faces are written, the print returns at once
// with those only, the thread going over the faces left writing nothing.
// After the stop the pace is not asked again, and no file stays.
TEST_F(PrintProgress, CancelWhileTheDocumentIsFinishedWritesNothingMore)
{
    constexpr int kFaces = 40;
    const auto view = distinctFaces(kFaces);
    QString error;

    // Asks to stop at the first of the pace's calls, counted from the
    // finishing's start, at which stopAt answers true (given the call), and
    // notes the faces embedded since the print began then.
    class StopWhileFinishing : public GNPrintProgress
    {
    public:
        explicit StopWhileFinishing(std::function<bool(int)> stopAt)
            : mStopAt(std::move(stopAt)), mBefore(PdfFileOutput::facesEmbedded())
        {
        }
        void printingPage(int, int) override {}
        void finishingDocument() override { finishing = true; }
        bool itemDone() override
        {
            if (stopped)
                ++askedAfterStop;
            else if (finishing) {
                ++calls;
                facesAtStop = PdfFileOutput::facesEmbedded() - mBefore;
                stopped = mStopAt(calls);
            }
            return !stopped;
        }
        bool cancelRequested() override { return stopped; }
        void finished() override { ++finishedCount; }
        quint64 facesSince() const { return PdfFileOutput::facesEmbedded() - mBefore; }
        bool finishing = false;
        bool stopped = false;
        int calls = 0;
        int askedAfterStop = 0;
        int finishedCount = 0;
        quint64 facesAtStop = 0;

    private:
        std::function<bool(int)> mStopAt;
        quint64 mBefore;
    };
    // Whole, counting the pace's calls while the document is finished.
    StopWhileFinishing watching([](int) { return false; });
    ASSERT_GE(print(*view, mTemp.filePath(QStringLiteral("whole.pdf")), &watching, &error), 1) << error.toStdString();
    const quint64 whole = watching.facesSince();
    ASSERT_GE(whole, quint64(kFaces / 2));
    EXPECT_GE(watching.calls, 2) << "the pace is asked as the finishing starts and until it is over";

    const struct
    {
        const char *when;
        int gateAt; // the faces the thread writes before it is held; 0: not held
        quint64 faces;
    } stops[] = {
        {"as it starts", 0, 0},
        {"half way through the faces", int(whole / 2), whole / 2},
    };
    for (const auto &stop : stops) {
        SCOPED_TRACE(stop.when);
        const QString pdf = mTemp.filePath(QStringLiteral("stopped.pdf"));
        std::optional<FaceGate> gate;
        if (stop.gateAt > 0)
            gate.emplace(stop.gateAt);
        StopWhileFinishing stopping([&gate](int call) { return gate ? gate->reached() : call == 1; });
        EXPECT_EQ(print(*view, pdf, &stopping, &error), 0);
        EXPECT_TRUE(stopping.stopped);
        EXPECT_EQ(error, GNPrinterLayoutPrintOperation::kCancelledText);
        EXPECT_EQ(stopping.finishedCount, 1);
        EXPECT_EQ(stopping.facesAtStop, stop.faces);
        EXPECT_EQ(stopping.facesSince(), stop.faces);
        EXPECT_FALSE(QFileInfo::exists(pdf));
        if (gate) {
            EXPECT_EQ(PdfFileOutput::documentsBeingFinished(), 1) << "returned before the writer went over the faces left";
            gate->release();
            EXPECT_TRUE(PdfFileOutput::waitForFinishedDocuments());
        }
        EXPECT_EQ(PdfFileOutput::documentsBeingFinished(), 0);
        EXPECT_EQ(stopping.facesSince(), stop.faces) << "no face is written after the stop";
        EXPECT_EQ(stopping.askedAfterStop, 0) << "not asked again once stopped";
        EXPECT_FALSE(QFileInfo::exists(pdf));
    }
}

// Stopped while the document is finished, the print answers and returns at
// once: the progress hears that it was cancelled, then that it is over,
// before the event loop turns again, while the thread finishing the
// document has not gone over the faces it has left. The event loop turns
// while it does; a print started meanwhile waits for it, then prints whole,
// its own faces embedded. So too when the page holds the frame of a missing
// picture, whose file name is written in the program's own font: printed
// whole, the name is text in that font, embedded.
TEST_F(PrintProgress, AStopWhileTheDocumentIsFinishedIsAnsweredBeforeTheWriterEnds)
{
    constexpr int kFaces = 40;
    const QFont programFont = QGuiApplication::font();
    QGuiApplication::setFont(QFont(QStringLiteral("DejaVu Sans")));
    const auto restoreFont = qScopeGuard([&programFont] { QGuiApplication::setFont(programFont); });
    const auto view = distinctFaces(kFaces, QStringLiteral("Harbour at dusk.png"));
    // Counts the turns of the event loop from the stop on.
    int turns = 0;
    QTimer ticking;
    ticking.setInterval(0);
    QObject::connect(&ticking, &QTimer::timeout, [&turns] { ++turns; });

    class Stopping : public GNPrintProgress
    {
    public:
        Stopping(FaceGate &gate, int &turns, QTimer &ticking) : mGate(gate), mTurns(turns), mTicking(ticking) {}
        void printingPage(int, int) override {}
        void finishingDocument() override { finishing = true; }
        bool itemDone() override
        {
            if (stopped)
                ++askedAfterStop;
            else if (finishing && mGate.reached()) {
                stopped = true;
                mTurns = 0;
                mTicking.start();
            }
            return !stopped;
        }
        bool cancelRequested() override { return stopped; }
        void cancelled() override { told.append(QStringLiteral("cancelled after %1 turns").arg(mTurns)); }
        void finished() override { told.append(QStringLiteral("finished after %1 turns").arg(mTurns)); }
        bool finishing = false;
        bool stopped = false;
        int askedAfterStop = 0;
        QStringList told;

    private:
        FaceGate &mGate;
        int &mTurns;
        QTimer &mTicking;
    };
    // The faces a whole print embeds.
    QString error;
    const quint64 wholeBefore = PdfFileOutput::facesEmbedded();
    const QString wholePdf = mTemp.filePath(QStringLiteral("whole.pdf"));
    ASSERT_GE(print(*view, wholePdf, nullptr, &error), 1) << error.toStdString();
    const quint64 whole = PdfFileOutput::facesEmbedded() - wholeBefore;
    ASSERT_GE(whole, quint64(kFaces / 2));
    if (TestSupport::haveTool(QStringLiteral("pdftotext")) && TestSupport::haveTool(QStringLiteral("pdffonts"))) {
        const QString text = TestSupport::runTool(QStringLiteral("pdftotext"), {wholePdf, QStringLiteral("-")});
        EXPECT_TRUE(text.contains(QStringLiteral("Harbour at dusk.png"))) << text.toStdString();
        const QString fonts = TestSupport::runTool(QStringLiteral("pdffonts"), {wholePdf});
        // Embedded (emb), with a map to its characters (uni).
        static const QRegularExpression embedded(QStringLiteral("^DejaVuSans .* yes +(yes|no) +yes "),
                                                 QRegularExpression::MultilineOption);
        EXPECT_TRUE(fonts.contains(embedded)) << fonts.toStdString();
    }
    // At the finishing's first face, and once it has written some.
    for (const int gateAt : {1, kFaces / 2}) {
        SCOPED_TRACE(gateAt);
        const QString pdf = mTemp.filePath(QStringLiteral("stopped.pdf"));
        const QString next = mTemp.filePath(QStringLiteral("next.pdf"));
        FaceGate gate(gateAt);
        Stopping stopping(gate, turns, ticking);
        EXPECT_EQ(print(*view, pdf, &stopping, &error), 0);
        EXPECT_TRUE(stopping.stopped);
        EXPECT_EQ(error, GNPrinterLayoutPrintOperation::kCancelledText);
        // Told at once, and once.
        EXPECT_EQ(stopping.told, (QStringList{QStringLiteral("cancelled after 0 turns"),
                                              QStringLiteral("finished after 0 turns")}));
        EXPECT_EQ(PdfFileOutput::documentsBeingFinished(), 1) << "returned while the writer still goes over the faces";
        EXPECT_FALSE(QFileInfo::exists(pdf));

        // The next print waits for the stopped one's writer, the event loop
        // turning meanwhile, then embeds every face it prints.
        QTimer::singleShot(0, [&gate] { gate.release(); });
        const quint64 before = PdfFileOutput::facesEmbedded();
        ASSERT_GE(print(*view, next, nullptr, &error), 1) << error.toStdString();
        ticking.stop();
        EXPECT_GT(turns, 0) << "the event loop turns while the stopped writer goes over the faces left";
        EXPECT_EQ(PdfFileOutput::documentsBeingFinished(), 0);
        EXPECT_EQ(PdfFileOutput::facesEmbedded() - before, whole);
        EXPECT_EQ(stopping.askedAfterStop, 0);
        EXPECT_FALSE(QFileInfo::exists(pdf));
        QFile::remove(next);
    }
}

// The faces of a document dropped by Cancel are let go after the print has
// answered, a bounded number each turn of the event loop; none is let go
// before the cancelled print returns. The next print, made while they are
// still going and once they are gone, embeds its own faces, and nothing of
// the dropped document stays registered.
TEST_F(PrintProgress, CancelLetsGoOfTheDroppedFacesAFewATurnAndTheNextPrintEmbedsItsOwn)
{
    constexpr int kFaces = 40;
    const auto view = distinctFaces(kFaces);
    // Turns the event loop until every printed document's faces are let
    // go, each turn letting go of no more than its share; answers the turns.
    auto drain = [] {
        int turns = 0;
        for (qsizetype left = FaceRenderer::printFacesLeft(); left > 0 && turns < 10000; ++turns) {
            QCoreApplication::processEvents();
            const qsizetype now = FaceRenderer::printFacesLeft();
            EXPECT_GE(now, left - FaceRenderer::kPrintFacesLetGoPerTurn) << "turn " << turns;
            left = now;
        }
        EXPECT_EQ(FaceRenderer::printFacesLeft(), 0);
        return turns;
    };
    auto printRegistrations = [] {
        FaceRenderer::releaseRecent();
        return QFontDatabase::families().filter(QStringLiteral(" GNPrint")).size();
    };
    QString error;
    const QString whole = mTemp.filePath(QStringLiteral("whole.pdf"));
    ASSERT_GE(print(*view, whole, nullptr, &error), 1) << error.toStdString();
    drain();
    const QStringList faces = LayoutPrintSupport::fontsOnPage(whole, 1);
    ASSERT_GE(faces.size(), kFaces / 2);
    const qsizetype registeredBefore = printRegistrations();

    // Stopped as the document is being finished, and as its last page is
    // drawn.
    for (const int stopAfter : {int(view->numberOfPages()) + 1, int(view->numberOfPages())}) {
        SCOPED_TRACE(stopAfter);
        RecordingProgress stopping(stopAfter);
        EXPECT_EQ(print(*view, mTemp.filePath(QStringLiteral("stopped.pdf")), &stopping, &error), 0);
        EXPECT_EQ(error, GNPrinterLayoutPrintOperation::kCancelledText);
        // Nothing was let go before the print answered.
        EXPECT_GE(FaceRenderer::printFacesLeft(), qsizetype(faces.size()));

        // Printed again at once, the dropped faces still going.
        const QString again = mTemp.filePath(QStringLiteral("again%1.pdf").arg(stopAfter));
        ASSERT_GE(print(*view, again, nullptr, &error), 1) << error.toStdString();
        EXPECT_EQ(LayoutPrintSupport::fontsOnPage(again, 1), faces);
        EXPECT_GE(drain(), 2 * kFaces / FaceRenderer::kPrintFacesLetGoPerTurn);

        const QString after = mTemp.filePath(QStringLiteral("after%1.pdf").arg(stopAfter));
        ASSERT_GE(print(*view, after, nullptr, &error), 1) << error.toStdString();
        EXPECT_EQ(LayoutPrintSupport::fontsOnPage(after, 1), faces);
        drain();
        EXPECT_LE(printRegistrations(), registeredBefore);
    }
}

TEST_F(PrintProgress, ThePanelSaysWhichPageAndItsCancelStopsTheJob)
{
    QWidget window;
    GNPrintProgressPanel panel(&window);
    panel.printingPage(2, 7);
    ASSERT_NE(panel.panel(), nullptr);
    EXPECT_EQ(panel.panel()->labelText(), QStringLiteral("Page 2 of 7"));
    EXPECT_EQ(panel.panel()->maximum(), 7);
    // A print of one page (Pagewright's): a busy bar, not one at 0%.
    panel.printingPage(1, 1);
    EXPECT_EQ(panel.panel()->labelText(), QStringLiteral("Page 1 of 1"));
    EXPECT_EQ(panel.panel()->maximum(), 0);
    EXPECT_FALSE(panel.cancelRequested());
    // The panel's own Cancel button.
    QPushButton *cancel = nullptr;
    for (QPushButton *button : panel.panel()->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("Cancel"))
            cancel = button;
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    EXPECT_TRUE(panel.cancelRequested());
    panel.finished();
    EXPECT_FALSE(panel.panel()->isVisible());
}

} // namespace
