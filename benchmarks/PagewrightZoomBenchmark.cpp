// How fast Pagewright's page follows a zoom step on a busy page: a layout
// with 1,000 fields of the common kinds (boxes, ovals, rounded boxes,
// lines, font names, text blocks and font lists) in one window, zoomed from
// the factor pop-up and painted, beside a bare floor: a QPainter drawing the
// same boxes and texts into an image of the viewport's size at that zoom;
// then a page of 1,000 fields of the usual kinds, every kind of the tool
// palette in turn (the specimens too: waterfalls, character grids, font
// sizes, lists with alphabets and samples).
//
// A round is one zoom step each way (100% to 125% and back), each timed from
// the pop-up's choice to the finished viewport (the later paints that finish
// what a paint's work left undrawn included), and a repaint of the whole
// page at an unchanged factor; once as the page draws (from the fields'
// pictures) and once with every field drawn directly; then the floor at each
// factor. Printed after a warm-up: medians of each and the ratio of the zoom
// steps to the floor.
//
// Environment:
//   GN_BENCH_ZOOM_FIELDS  how many fields (default 1000)
//   GN_BENCH_ZOOM_ROUNDS  rounds after the warm-up (default 9)
//   GN_BENCH_ZOOM_KIND    one kind for every field instead of the mixes
//                         ("GNPrintPagewrightWaterfall")
//   GN_BENCH_ZOOM_PAGE    "common" or "usual": only that page of the two
//                         (to profile one, e.g. under callgrind)
//   GN_BENCH_COSTLY       when set, times instead how long the window is held
//                         by one turn of its event loop (one paint) while
//                         costly pages finish: 100 font sizes fields of 1 to
//                         1,000 points, 100 character grids of 64 x 64 cells,
//                         one list of a 100,000-character sample of many
//                         scripts, one line of 99,999 combining marks at
//                         1,000 points, and ten such lines in DejaVu Sans
//                         (which places each mark on the one before it);
//                         and the longest of ten keystrokes
//                         typed into a list's sample of 99,000 and of
//                         100,000 characters in the text pane
//   GN_BENCH_COSTLY_ZOOM  with GN_BENCH_COSTLY, the index of the zoom
//                         pop-up's factor the costly pages are shown at
//                         (8: "400%")
//   GN_BENCH_SPECIMENS    when set, a page of each specimen kind that is
//                         slow to draw (waterfall, char grid, font info) in
//                         turn instead: each zoom step draws every field the
//                         first time at its zoom (the pictures are kept, as
//                         the page draws); "cold" steps first mark every
//                         field changed, so nothing about a field is known
//                         from an earlier paint either. A comma-separated
//                         list of kinds ("Waterfall,CharGrid") picks them.
//   GN_BENCH_SHOT         with GN_BENCH_SPECIMENS, saves each page's window
//                         as <GN_BENCH_SHOT>-<kind>.png before timing it;
//                         otherwise saves each zoom page's finished window
//                         at 100% and 125% as <GN_BENCH_SHOT>-<page>-100.png
//                         and -125.png after timing it, to compare builds
//
// Run: scripts/benchmark-editor.sh, or
//      QT_QPA_PLATFORM=offscreen build/benchmarks/PagewrightZoomBenchmark

#include "editor/Application/GNPrintPagewrightAppController.h"
#include "editor/Documents/GNPrintPagewrightDocument.h"
#include "editor/Documents/GNPrintPagewrightWindowController.h"
#include "editor/Panes/PW_Alphabet_TextInspector.h"
#include "editor/UI/GNPrinterLayoutFieldView.h"
#include "editor/UI/GNZoomingScrollView.h"
#include "layout/Fields/GNPrintPagewrightCharGrid.h"
#include "layout/Fields/GNPrintPagewrightFontSizes.h"
#include "layout/Fields/GNPrintPagewrightTextBlock.h"
#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Fields/GNPrinterLayoutFieldRegistry.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "layout/Layers/GNSelectedLayoutFieldManager.h"
#include "platform/Foundation/UndoManager.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string_view>
#include <vector>

namespace {

constexpr int kIndex100 = GNZoomingScrollView::kDefaultFactorIndex; // "100%"
constexpr int kIndex125 = kIndex100 + 1;                            // "125%"

// What the floor draws for one field: its box, and the text it shows.
struct BareField
{
    QRectF bounds;
    QString text;
    int size = 0;
    int lines = 1;
};

// The kinds in turn, as a user's page mixes them.
const QStringList kCommonKinds = {
    QStringLiteral("GNPrintPagewrightRectangle"), QStringLiteral("GNPrintPagewrightFontName"),
    QStringLiteral("GNPrintPagewrightCircle"),    QStringLiteral("GNPrintPagewrightTextBlock"),
    QStringLiteral("GNPrintPagewrightRoundRectangle"), QStringLiteral("GNPrintPagewrightLine"),
    QStringLiteral("GNPrintPagewrightFontName"),  QStringLiteral("GNPrintPagewrightFontList"),
};
// Every kind of the tool palette but the image (which would need a picture).
const QStringList kUsualKinds = {
    QStringLiteral("GNPrintPagewrightRectangle"),
    QStringLiteral("GNPrintPagewrightFontName"),
    QStringLiteral("GNPrintPagewrightWaterfall"),
    QStringLiteral("GNPrintPagewrightTextBlock"),
    QStringLiteral("GNPrintPagewrightCharGrid"),
    QStringLiteral("GNPrintPagewrightFontList"),
    QStringLiteral("GNPrintPagewrightFontSizes"),
    QStringLiteral("GNPrintPagewrightAlphabet"),
    QStringLiteral("GNPrintPagewrightFontNameWithAlphabet"),
    QStringLiteral("GNPrintPagewrightFontListWithAlphabet"),
    QStringLiteral("GNPrintPagewrightSizeAndSample"),
    QStringLiteral("GNPrintPagewrightFontInfo"),
    QStringLiteral("GNPrintPagewrightTextBlockList"),
    QStringLiteral("GNPrintPagewrightFontListWithTextBlock"),
    QStringLiteral("GNPrintPagewrightFontListWithTextSingleLine"),
    QStringLiteral("GNPrintPagewrightFontListWithAlphabetBordered"),
    QStringLiteral("GNPrintPagewrightFontListWithAlphabetDecorative"),
    QStringLiteral("GNPrintPagewrightFontListWithAlphabetSingleLine"),
    QStringLiteral("GNPrintPagewrightFontListWithTextBlockBordered"),
    QStringLiteral("GNPrintPagewrightAllCharactersAlphabet"),
    QStringLiteral("GNPrintPagewrightFontType"),
    QStringLiteral("GNPrintPagewrightPageNumber"),
    QStringLiteral("GNPrintPagewrightFolder"),
    QStringLiteral("GNPrintPagewrightCircle"),
    QStringLiteral("GNPrintPagewrightRoundRectangle"),
    QStringLiteral("GNPrintPagewrightLine"),
};

// Fills the document's layer with count fields in a grid over the page, of
// the kinds in turn (or only the one kind when given), inserted as a user's
// paste inserts them, and answers what the floor draws.
std::vector<BareField> fillPage(GNPrintPagewrightDocument &document, int count, const QString &onlyKind,
                                const QStringList &kinds = kCommonKinds)
{
    const QSizeF page = document.documentSize();
    // Twenty columns on a busy page; a page of a few fields is a square of
    // them.
    const int columns = std::clamp(int(std::ceil(std::sqrt(double(count)))), 1, 20);
    const int rows = (count + columns - 1) / columns;
    const qreal cellWidth = (page.width() - 20) / columns;
    const qreal cellHeight = (page.height() - 20) / rows;
    auto layer = document.currentLayoutLayer();
    std::vector<BareField> bare;
    document.undoManager()->disableUndoRegistration();
    for (int i = 0; i < count; ++i) {
        const QString kind = onlyKind.isEmpty() ? kinds.at(i % kinds.size()) : onlyKind;
        auto field = GNPrinterLayoutFieldRegistry::shared().makeField(kind);
        const QRectF bounds(10 + (i % columns) * cellWidth + 1, 10 + (i / columns) * cellHeight + 1, cellWidth - 2,
                            cellHeight - 2);
        field->setBounds(bounds);
        field->setFontNameFontSize(7);
        field->setTextFontSize(6);
        field->setTextText(QStringLiteral("The quick brown fox"));
        if (kind.endsWith(QLatin1String("Rectangle")) || kind.endsWith(QLatin1String("Circle")))
            field->setFillColor(QColor::fromHsv((i * 37) % 360, 60, 240));
        layer->insertLayoutField(field, layer->layoutFields().size());
        BareField drawn{bounds, {}, 0, 1};
        if (kind.endsWith(QLatin1String("FontName")) || kind.endsWith(QLatin1String("FontList")))
            drawn = {bounds, QStringLiteral("Font name"), 7, kind.endsWith(QLatin1String("FontList")) ? 2 : 1};
        else if (kind.endsWith(QLatin1String("TextBlock")))
            drawn = {bounds, field->textText(), 6, 2};
        bare.push_back(drawn);
    }
    document.undoManager()->enableUndoRegistration();
    layer->clearSelection();
    return bare;
}

// The floor: the boxes and texts at the zoom, in an image of the
// viewport's size, the page placed as the view places it.
double barePaint(const std::vector<BareField> &fields, QSize viewport, QPoint pageOrigin, qreal zoom)
{
    QElapsedTimer clock;
    clock.start();
    QImage image(viewport, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(pageOrigin);
    painter.scale(zoom, zoom);
    const QRectF visible = painter.transform().inverted().mapRect(QRectF(QPointF(0, 0), QSizeF(viewport)));
    QFont font(QStringLiteral("Helvetica"));
    for (const BareField &field : fields) {
        if (!field.bounds.intersects(visible))
            continue;
        painter.setPen(QPen(Qt::gray, 0.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(field.bounds);
        if (field.text.isEmpty())
            continue;
        font.setPointSize(field.size);
        painter.setFont(font);
        painter.setPen(Qt::black);
        for (int line = 0; line < field.lines; ++line)
            painter.drawText(field.bounds.adjusted(0, line * (field.size + 2), 0, 0), Qt::AlignLeft | Qt::AlignTop,
                             field.text);
    }
    painter.end();
    return clock.nsecsElapsed() / 1e6;
}

// Turns the event loop until the page has painted what earlier paints left
// undrawn.
void finishPage(GNPrinterLayoutFieldView *page)
{
    for (int turn = 0; turn < 100000 && page->leftFieldsUndrawn(); ++turn)
        QApplication::processEvents();
}

// Chooses the factor in the window's pop-up, as a user does, and answers
// the time until the viewport has been painted at it, whole.
double zoomStep(GNZoomingScrollView *scroll, int index)
{
    QComboBox *popup = scroll->factorPopUpButton();
    QElapsedTimer clock;
    clock.start();
    popup->setCurrentIndex(index);
    Q_EMIT popup->activated(index);
    scroll->viewport()->repaint();
    QApplication::processEvents();
    if (auto *page = scroll->viewport()->findChild<GNPrinterLayoutFieldView *>())
        finishPage(page);
    return clock.nsecsElapsed() / 1e6;
}

double repaintAll(GNPrinterLayoutFieldView *page)
{
    QElapsedTimer clock;
    clock.start();
    page->repaint();
    finishPage(page);
    return clock.nsecsElapsed() / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A page of one specimen kind in a window of its own: the zoom steps each
// way with the fields' pictures kept (every step draws each visible field
// the first time at its zoom), the same after every field was marked
// changed (nothing about a field known from an earlier paint), and a
// repaint at an unchanged zoom. Prints the medians.
void benchmarkSpecimenPage(GNPrintPagewrightAppController &controller, const QString &kind, int count, int rounds)
{
    GNSelectedLayoutFieldManager::defaultManager().reset();
    GNPrintPagewrightWindowController *window = controller.openUntitledDocument();
    fillPage(*window->document(), count, kind);
    window->resize(1200, 1000);
    window->show();
    QApplication::processEvents();
    GNZoomingScrollView *scroll = window->scrollView();
    GNPrinterLayoutFieldView *page = window->layoutFieldView();
    page->setKeepsFieldPictures(true);
    auto layer = window->document()->currentLayoutLayer();
    auto markAllChanged = [&] {
        for (const auto &field : layer->layoutFields())
            field->noteDrawingChanged();
    };
    // The page as the user sees it at 100%, to look at.
    if (const QString shot = qEnvironmentVariable("GN_BENCH_SHOT"); !shot.isEmpty())
        window->grab().save(shot + QLatin1Char('-') + kind + QStringLiteral(".png"));
    std::vector<double> in, out, coldIn, coldOut, repaint;
    for (int round = -1; round < rounds; ++round) {
        const bool record = round >= 0; // one round of warm-up
        const double a = zoomStep(scroll, kIndex125);
        const double b = zoomStep(scroll, kIndex100);
        markAllChanged();
        const double c = zoomStep(scroll, kIndex125);
        markAllChanged();
        const double d = zoomStep(scroll, kIndex100);
        repaintAll(page);
        const double e = repaintAll(page);
        if (!record)
            continue;
        in.push_back(a);
        out.push_back(b);
        coldIn.push_back(c);
        coldOut.push_back(d);
        repaint.push_back(e);
    }
    std::printf("%-34s%12.1f%12.1f%12.1f%12.1f%12.1f\n", qPrintable(kind), median(in), median(out), median(coldIn),
                median(coldOut), median(repaint));
    std::fflush(stdout);
    window->document()->markSaved();
    window->close();
    QApplication::processEvents();
}

int benchmarkSpecimens(GNPrintPagewrightAppController &controller, int count, int rounds)
{
    QStringList kinds = qEnvironmentVariable("GN_BENCH_SPECIMENS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (kinds.isEmpty() || kinds == QStringList{QStringLiteral("1")})
        kinds = {QStringLiteral("Waterfall"), QStringLiteral("CharGrid"), QStringLiteral("FontInfo")};
    std::printf("\nA page of %d fields of one kind, viewport of a 1200 x 1000 window, %d rounds after a warm-up "
                "(medians, ms)\n",
                count, rounds);
    std::printf("%-34s%12s%12s%12s%12s%12s\n", "", "100->125%", "125->100%", "cold ->125%", "cold ->100%",
                "repaint");
    for (const QString &kind : kinds) {
        const QString className =
            kind.startsWith(QLatin1String("GN")) ? kind : QStringLiteral("GNPrintPagewright") + kind.trimmed();
        benchmarkSpecimenPage(controller, className, count, rounds);
    }
    std::printf("(pictures kept; a zoom step draws every visible field once at its new zoom; cold: every field "
                "marked changed first)\n");
    return 0;
}

// A page of count fields of the kinds in turn (or of the one kind given) in
// a window of its own: the zoom steps each way, as the page draws and with
// every field drawn directly, beside the floor. Prints the medians.
void benchmarkZoomPage(GNPrintPagewrightAppController &controller, const char *title, const QStringList &kinds,
                       const QString &onlyKind, int count, int rounds)
{
    GNSelectedLayoutFieldManager::defaultManager().reset();
    GNPrintPagewrightWindowController *window = controller.openUntitledDocument();
    const std::vector<BareField> bare = fillPage(*window->document(), count, onlyKind, kinds);
    window->resize(1200, 1000);
    window->show();
    QApplication::processEvents();
    GNZoomingScrollView *scroll = window->scrollView();
    GNPrinterLayoutFieldView *page = window->layoutFieldView();

    auto floorAt = [&](qreal zoom) {
        return barePaint(bare, scroll->viewport()->size(), page->mapTo(scroll->viewport(), QPoint(0, 0)), zoom);
    };
    // Each round: the page as it draws (from its fields' pictures), then
    // with every field drawn directly (what the pictures save), then the
    // floor.
    struct Times
    {
        std::vector<double> in, out, repaint;
    };
    Times kept, direct;
    std::vector<double> floorIn, floorOut, ratios;
    auto measure = [&](Times &times, bool keep, bool record) {
        page->setKeepsFieldPictures(keep);
        const double in = zoomStep(scroll, kIndex125);
        const double out = zoomStep(scroll, kIndex100);
        repaintAll(page); // the pictures of this zoom are made
        const double again = repaintAll(page);
        if (record) {
            times.in.push_back(in);
            times.out.push_back(out);
            times.repaint.push_back(again);
        }
        return in + out;
    };
    for (int round = -2; round < rounds; ++round) {
        const bool record = round >= 0; // two rounds of warm-up
        const double ours = measure(kept, true, record);
        measure(direct, false, record);
        const double bareIn = floorAt(1.25);
        const double bareOut = floorAt(1.0);
        if (!record)
            continue;
        floorIn.push_back(bareIn);
        floorOut.push_back(bareOut);
        ratios.push_back(ours / (bareIn + bareOut));
    }
    page->setKeepsFieldPictures(true);
    // The finished page at each factor, as the user sees it, to compare.
    if (const QString shot = qEnvironmentVariable("GN_BENCH_SHOT"); !shot.isEmpty()) {
        const QString name = shot + QLatin1Char('-') + QString::fromLatin1(title).section(QLatin1Char(' '), 0, 2)
                                                           .replace(QLatin1Char(' '), QLatin1Char('-'));
        for (const int index : {kIndex100, kIndex125}) {
            zoomStep(scroll, index);
            // What the window's own paints left on the screen.
            window->screen()->grabWindow(window->winId()).save(name + (index == kIndex100 ? QStringLiteral("-100.png") : QStringLiteral("-125.png")));
        }
        zoomStep(scroll, kIndex100);
    }

    std::printf("\n%d fields of %s, viewport %d x %d, %d rounds taking turns after a warm-up (medians)\n", count,
                title, scroll->viewport()->width(), scroll->viewport()->height(), rounds);
    std::printf("%-44s%10s%10s%10s\n", "", "ours ms", "direct ms", "bare ms");
    std::printf("%-44s%10.1f%10.1f%10.1f\n", "zoom step 100% -> 125%", median(kept.in), median(direct.in),
                median(floorIn));
    std::printf("%-44s%10.1f%10.1f%10.1f\n", "zoom step 125% -> 100%", median(kept.out), median(direct.out),
                median(floorOut));
    std::printf("%-44s%10.1f%10.1f\n", "repaint of the viewport, zoom unchanged", median(kept.repaint),
                median(direct.repaint));
    std::printf("(ours: fields drawn from their pictures where they hold; direct: every field drawn)\n");
    std::printf("zoom step / bare paint = %.2f   (per round:", median(ratios));
    for (double r : ratios)
        std::printf(" %.2f", r);
    std::printf("; target <= 5)\n");
    window->document()->markSaved();
    window->close();
    QApplication::processEvents();
}

// A text of many scripts, of that many characters.
QString mixedScriptSample(int length)
{
    const QString seed = QStringLiteral("The quick brown fox Ελληνικά κείμενα Русский текст "
                                        "\u0627\u0644\u0639\u0631\u0628\u064A\u0629 \u05E2\u05D1\u05E8\u05D9\u05EA "
                                        "\u0939\u093F\u0928\u094D\u0926\u0940 \u0E44\u0E17\u0E22 \u4E2D\u6587\u5B57 ");
    QString text;
    while (text.size() < length)
        text += seed;
    text.truncate(length);
    return text;
}

// The costly pages of a user's report, each in a window of its own, opened
// and left to finish: how many turns of the event loop it took, the longest
// turn (what the window was held for at once) and the time to the whole
// page. For a list's sample, also ten letters typed into it in the text
// pane: the longest keystroke and the time for the ten.
int benchmarkCostlyPages(GNPrintPagewrightAppController &controller)
{
    struct Page
    {
        const char *name;
        const char *kind;
        int count;
        std::function<void(GNPrinterLayoutField &)> setUp;
        // Once the page is finished, ten letters typed at the start of the
        // field's text in the text pane, each its own turn.
        bool typed = false;
    };
    const auto sampleList = [](int length) {
        return [length](GNPrinterLayoutField &field) {
            field.setTextText(mixedScriptSample(length));
            field.setTextFontSize(9);
            field.setNumberColumns(2);
        };
    };
    const Page pages[] = {
        {"100 font sizes fields, 1 to 1,000 pt", "GNPrintPagewrightFontSizes", 100,
         [](GNPrinterLayoutField &field) {
             field.setNumberColumns(4);
             auto &sizes = static_cast<GNPrintPagewrightFontSizes &>(field);
             sizes.setStartFontSize(1);
             sizes.setEndFontSize(1000);
         }},
        {"100 character grids of 64 x 64", "GNPrintPagewrightCharGrid", 100,
         [](GNPrinterLayoutField &field) {
             auto &grid = static_cast<GNPrintPagewrightCharGrid &>(field);
             grid.setRows(64);
             grid.setColumns(64);
             grid.setBoxCharacters(true);
             grid.setCharCodeDisplay(1);
         }},
        {"a list of a 100,000-character sample", "GNPrintPagewrightTextBlockList", 1, sampleList(100000)},
        {"a line of 99,999 combining marks, 1,000 pt", "GNPrintPagewrightTextBlock", 1,
         [](GNPrinterLayoutField &field) {
             field.setTextText(QLatin1Char('a') + QString(99999, QChar(0x0301)));
             field.setTextFontSize(1000);
         }},
        {"10 such lines in DejaVu Sans", "GNPrintPagewrightTextBlock", 10,
         [](GNPrinterLayoutField &field) {
             auto &block = static_cast<GNPrintPagewrightTextBlock &>(field);
             block.setTextInActualFace(false);
             block.setTextFieldFont(QStringLiteral("DejaVuSans"));
             field.setTextText(QLatin1Char('a') + QString(99999, QChar(0x0301)));
             field.setTextFontSize(1000);
         }},
        {"  typing into its 99,000-char sample", "GNPrintPagewrightTextBlockList", 1, sampleList(99000), true},
        {"  typing into its 100,000-char sample", "GNPrintPagewrightTextBlockList", 1, sampleList(100000), true},
    };
    std::printf("\nCostly pages, window 1200 x 1000: the longest turn of the event loop while the page finishes\n");
    std::printf("%-40s%10s%14s%14s\n", "", "turns", "longest ms", "whole ms");
    for (const Page &costly : pages) {
        GNSelectedLayoutFieldManager::defaultManager().reset();
        GNPrintPagewrightWindowController *window = controller.openUntitledDocument();
        auto &document = *window->document();
        const QSizeF size = document.documentSize();
        auto layer = document.currentLayoutLayer();
        document.undoManager()->disableUndoRegistration();
        // One field over the page, or a grid of them.
        const int columns = std::max(1, int(std::ceil(std::sqrt(double(costly.count)))));
        const int rows = (costly.count + columns - 1) / columns;
        const qreal w = (size.width() - 20) / columns;
        const qreal h = (size.height() - 20) / rows;
        for (int i = 0; i < costly.count; ++i) {
            auto field = GNPrinterLayoutFieldRegistry::shared().makeField(QString::fromLatin1(costly.kind));
            field->setBounds(QRectF(10 + (i % columns) * w, 10 + (i / columns) * h, w - 2, h - 2));
            costly.setUp(*field);
            layer->insertLayoutField(field, layer->layoutFields().size());
        }
        document.undoManager()->enableUndoRegistration();
        layer->clearSelection();
        window->resize(1200, 1000);
        GNPrinterLayoutFieldView *page = window->layoutFieldView();
        QElapsedTimer whole;
        whole.start();
        window->show();
        if (qEnvironmentVariableIsSet("GN_BENCH_COSTLY_ZOOM")) {
            QComboBox *popup = page->scrollView()->factorPopUpButton();
            const int index = qEnvironmentVariableIntValue("GN_BENCH_COSTLY_ZOOM");
            popup->setCurrentIndex(index);
            Q_EMIT popup->activated(index);
        }
        double longest = 0;
        int turns = 0;
        do {
            QElapsedTimer turn;
            turn.start();
            QApplication::processEvents();
            longest = std::max(longest, turn.nsecsElapsed() / 1e6);
            ++turns;
        } while ((page->leftFieldsUndrawn() || turns < 2) && turns < 100000);
        if (costly.typed) {
            // The keystrokes' turns only: the text pane shows the field's
            // text, and each letter goes in through the window system's way.
            PW_Alphabet_TextInspector pane;
            auto *text = pane.propertyPaneView()->findChild<QPlainTextEdit *>();
            layer->clearSelection();
            layer->selectLayoutField(layer->layoutFields().front());
            QApplication::processEvents();
            if (!text || text->toPlainText().isEmpty()) {
                std::printf("%-40s  (the text pane did not show the field)\n", costly.name);
                window->document()->markSaved();
                window->close();
                QApplication::processEvents();
                continue;
            }
            text->moveCursor(QTextCursor::Start);
            longest = 0;
            turns = 0;
            whole.restart();
            for (const char letter : std::string_view("abcdefghij")) {
                QElapsedTimer turn;
                turn.start();
                for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                    QKeyEvent key(type, Qt::Key_A + (letter - 'a'), Qt::NoModifier, QString(QLatin1Char(letter)));
                    QApplication::sendEvent(text, &key);
                }
                QApplication::processEvents();
                longest = std::max(longest, turn.nsecsElapsed() / 1e6);
                ++turns;
            }
        }
        std::printf("%-40s%10d%14.1f%14.1f\n", costly.name, turns, longest, whole.nsecsElapsed() / 1e6);
        std::fflush(stdout);
        window->document()->markSaved();
        window->close();
        QApplication::processEvents();
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/gn-zoom-bench-XXXXXX"));
    qputenv("XDG_DATA_HOME", scratch.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", scratch.filePath(QStringLiteral("config")).toUtf8());
    const int count =
        qEnvironmentVariableIsEmpty("GN_BENCH_ZOOM_FIELDS") ? 1000 : qEnvironmentVariableIntValue("GN_BENCH_ZOOM_FIELDS");
    const int rounds =
        qEnvironmentVariableIsEmpty("GN_BENCH_ZOOM_ROUNDS") ? 9 : qEnvironmentVariableIntValue("GN_BENCH_ZOOM_ROUNDS");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("PagewrightZoomBenchmark"));
    GNPrintPagewrightAppController controller;
    if (!qEnvironmentVariableIsEmpty("GN_BENCH_SPECIMENS"))
        return benchmarkSpecimens(controller, count, rounds);
    if (!qEnvironmentVariableIsEmpty("GN_BENCH_COSTLY"))
        return benchmarkCostlyPages(controller);
    const QString onlyKind = qEnvironmentVariable("GN_BENCH_ZOOM_KIND");
    if (!onlyKind.isEmpty()) {
        benchmarkZoomPage(controller, qPrintable(onlyKind), {}, onlyKind, count, rounds);
        return 0;
    }
    const QString onlyPage = qEnvironmentVariable("GN_BENCH_ZOOM_PAGE");
    if (onlyPage != QLatin1String("usual"))
        benchmarkZoomPage(controller, "the common kinds", kCommonKinds, {}, count, rounds);
    if (onlyPage != QLatin1String("common"))
        benchmarkZoomPage(controller, "the usual kinds (every kind of the palette)", kUsualKinds, {}, count, rounds);
    return 0;
}
