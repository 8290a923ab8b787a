// The helper that reads and draws PDF pictures: found only where the
// program was put and run only when no one else may have changed it, and
// every wait for it bounded; a helper ended for what became of it (stopped
// from outside, not answering) is named so and not taken for the picture's
// fault.

#include "PdfPictureFixtures.h"
#include "TestSupport.h"
#include "layout/Pictures/GNLayoutPictureReader.h"
#include "layout/Pictures/GNPdfPictureProcess.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Process = GNPdfPictureProcess;

// The build's own helper, as a program of the build finds it.
QString ownHelper()
{
    QString why;
    const QString helper = Process::helperPath(&why);
    EXPECT_FALSE(helper.isEmpty()) << why.toStdString();
    return helper;
}

// Makes folder (and those between) and sets its permission bits.
void makeFolder(const QString &folder, mode_t mode)
{
    ASSERT_TRUE(QDir().mkpath(folder)) << folder.toStdString();
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), mode), 0) << folder.toStdString();
}

// A stand-in helper: a shell script named as the helper in folder.
void writeStandIn(const QString &folder, const QByteArray &script)
{
    const QString file = QDir(folder).filePath(QLatin1String(Process::kHelperName));
    TestSupport::writeFile(file, "#!/bin/sh\n" + script);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0700), 0);
}

// A one-page blue PDF.
QByteArray bluePdf()
{
    return PdfPictureFixtures::page("0 0 1 rg 0 0 80 40 re f");
}

// Draws the picture for the screen, as the editor does, and waits for the
// answer.
Process::Result drawnLater(const QByteArray &pdf, const QSize &pixels)
{
    std::optional<Process::Result> answer;
    Process::drawLater(pdf, pixels, [&answer](const Process::Result &result) { answer = result; });
    EXPECT_TRUE(QTest::qWaitFor([&answer] { return answer.has_value(); }, TestSupport::kHangMsecs));
    return answer.value_or(Process::Result{});
}

// The ways a picture is asked of the helper.
struct Asking
{
    const char *what;
    std::function<Process::Result()> ask;
};
const Asking kRead{"read", [] { return Process::check(bluePdf(), 1000); }};
const Asking kOnPaper{"drawn on paper", [] { return Process::draw(bluePdf(), QSize(80, 40)); }};
const Asking kOnScreen{"drawn for the screen", [] { return drawnLater(bluePdf(), QSize(80, 40)); }};

// Expects the picture refused with why: for what became of its helper
// (helperEnded), else for what it costs; no helper left running.
void expectRefused(const Process::Result &result, const std::string &why, bool helperEnded)
{
    EXPECT_EQ(result.outcome, Process::Outcome::Refused);
    EXPECT_EQ(result.error.toStdString(), why);
    EXPECT_EQ(result.helperEnded, helperEnded);
    EXPECT_EQ(result.tooCostly, !helperEnded);
    EXPECT_TRUE(result.image.isNull());
    EXPECT_EQ(Process::helpersRunning(), 0);
}

} // namespace

TEST(PdfPictureHelper, IsFoundOnlyWhereTheProgramWasPutAndRunOnlyIfNoOneElseMayChangeIt)
{
    const QString helper = ownHelper();
    ASSERT_FALSE(helper.isEmpty());
    // A folder no one else may change, under the shared, sticky temporary
    // folder.
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString root = QFileInfo(temp.path()).canonicalFilePath();
    const QString helperName = QLatin1String(Process::kHelperName);

    // A copy of a program in an unpacked archive, three folders below a
    // build's cache file and a helper another user put there, and a program
    // in a folder of the build.
    const QString planted = root + QStringLiteral("/planted");
    makeFolder(planted + QStringLiteral("/lib/glyphnest"), 0755);
    TestSupport::writeFile(planted + QStringLiteral("/CMakeCache.txt"), "CMAKE_HOME_DIRECTORY:INTERNAL=/\n");
    writeStandIn(planted + QStringLiteral("/lib/glyphnest"), "exit 0\n");
    for (const char *below : {"", "/x", "/x/y", "/x/y/z"}) {
        SCOPED_TRACE(below);
        const QString program = planted + QLatin1String(below);
        makeFolder(program, 0755);
        QString why;
        EXPECT_TRUE(Process::helperPath(program, &why).isEmpty());
        EXPECT_TRUE(why.contains(QStringLiteral("is neither installed nor in the folder it was built in")))
            << why.toStdString();
    }
    QString why;
    EXPECT_EQ(Process::helperPath(QCoreApplication::applicationDirPath(), &why), helper) << why.toStdString();

    // An installed program: the helper beside its bin folder, as long as
    // it, its folder and the folders above are the user's and no one
    // else's to change; a sticky folder above its own may be shared.
    const QString prefix = root + QStringLiteral("/prefix");
    const QString lib = prefix + QStringLiteral("/lib");
    const QString own = lib + QStringLiteral("/glyphnest");
    const QString installed = QDir(own).filePath(helperName);
    makeFolder(prefix + QStringLiteral("/bin"), 0755);
    makeFolder(own, 0755);
    ASSERT_TRUE(QFile::copy(helper, installed));
    ASSERT_EQ(::chmod(QFile::encodeName(installed).constData(), 0755), 0);
    struct Case
    {
        const char *what;
        QString path;
        mode_t mode;
        // Empty when the helper is run.
        QString refusal;
    };
    const Case cases[] = {
        {"as installed", installed, 0755, {}},
        {"a helper its group may change", installed, 0775, QStringLiteral("the helper may be changed by its group")},
        {"a helper others may change", installed, 0757, QStringLiteral("the helper may be changed by others")},
        {"its folder its group may change", own, 0775,
         QStringLiteral("the folder \"%1\" may be changed by its group").arg(own)},
        {"its sticky folder others may change", own, 01777,
         QStringLiteral("the folder \"%1\" may be changed by others").arg(own)},
        {"a folder above others may change", lib, 0777,
         QStringLiteral("the folder \"%1\" may be changed by others").arg(lib)},
        {"a sticky folder above others may change", lib, 01777, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(::chmod(QFile::encodeName(c.path).constData(), c.mode), 0);
        const auto restore = qScopeGuard([&c] { ::chmod(QFile::encodeName(c.path).constData(), 0755); });
        QString refused;
        const QString found = Process::helperPath(prefix + QStringLiteral("/bin"), &refused);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(found, installed) << refused.toStdString();
        } else {
            EXPECT_TRUE(found.isEmpty());
            EXPECT_TRUE(refused.startsWith(QStringLiteral("PDF pictures cannot be read: the helper \"%1\" is not run, as ")
                                               .arg(installed)))
                << refused.toStdString();
            EXPECT_TRUE(refused.contains(c.refusal)) << refused.toStdString();
        }
    }
    // One another user owns (which only root can make here).
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(installed).constData(), 65534, 65534), 0);
        QString refused;
        EXPECT_TRUE(Process::helperPath(prefix + QStringLiteral("/bin"), &refused).isEmpty());
        EXPECT_TRUE(refused.contains(QStringLiteral("the helper belongs to another user"))) << refused.toStdString();
    }

    // A folder a test names is held to the same: a picture asked for
    // through a helper others may change is refused, and says why.
    const QString shared = root + QStringLiteral("/shared");
    makeFolder(shared, 0777);
    ASSERT_TRUE(QFile::copy(helper, QDir(shared).filePath(helperName)));
    Process::useHelperFolder(shared);
    const auto ownAgain = qScopeGuard([] { Process::useHelperFolder({}); });
    const Process::Result read = Process::check(bluePdf(), 1000);
    EXPECT_EQ(read.outcome, Process::Outcome::Refused);
    EXPECT_TRUE(read.error.contains(QStringLiteral("may be changed by others"))) << read.error.toStdString();
    EXPECT_EQ(Process::helpersRunning(), 0);
}

TEST(PdfPictureHelper, OneThatBlocksWithoutComputingIsEndedByItsTimeToAnswerAndNamed)
{
    // Helpers that take no processor time (as one reading a hung file
    // would, or one stopped from outside): their processor time would
    // never run out.
    const struct
    {
        const char *what;
        QByteArray script;
    } helpers[] = {
        {"blocked", "exec sleep 600\n"},
        {"stopped", "kill -STOP $$\nsleep 600\n"},
    };
    const Process::ScopedHelperLimit limit(8, 1);
    for (const auto &helper : helpers) {
        SCOPED_TRACE(helper.what);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        writeStandIn(folder.path(), helper.script);
        Process::useHelperFolder(folder.path());
        const auto ownAgain = qScopeGuard([] { Process::useHelperFolder({}); });
        for (const Asking &asking : {kRead, kOnPaper, kOnScreen}) {
            SCOPED_TRACE(asking.what);
            expectRefused(asking.ask(),
                          "The PDF picture's helper did not answer: it used no processor time for 1 second.", true);
        }
    }
    EXPECT_EQ(Process::drawingsLater(), 0);
}

TEST(PdfPictureHelper, OneThatComputesSlowlyIsEndedByItsProcessorTimeNotByTheClock)
{
    // A helper that keeps computing, a slice at a time with pauses between
    // them shorter than its idle stretch, as a drawing on a core shared
    // with many others gets the processor; it stops itself once it has
    // taken the processor time it was given, as the program's own does
    // (its last argument, in milliseconds). Its second takes it twenty
    // seconds and more on the clock, far more than its processor time and
    // start together, and it is ended by its processor time alone, named
    // for it, whatever the machine's load.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    writeStandIn(folder.path(), "exec python3 -c '\n"
                                "import os, signal, sys, time\n"
                                "def stop(*_):\n"
                                "    os.write(1, b\"\\nGNPDF problem time\\n\")\n"
                                "    os._exit(4)\n"
                                "signal.signal(signal.SIGPROF, stop)\n"
                                "signal.setitimer(signal.ITIMER_PROF, int(sys.argv[-1]) / 1000)\n"
                                "while True:\n"
                                "    start = time.process_time()\n"
                                "    while time.process_time() - start < 0.05:\n"
                                "        pass\n"
                                "    time.sleep(1)\n"
                                "' \"$@\"\n");
    Process::useHelperFolder(folder.path(), true);
    const auto ownAgain = qScopeGuard([] { Process::useHelperFolder({}); });
    const Process::ScopedHelperLimit limit(1);
    for (const Asking &asking : {kOnPaper, kOnScreen}) {
        SCOPED_TRACE(asking.what);
        expectRefused(asking.ask(),
                      "The PDF picture's page is too costly to draw: it takes more than 1 seconds of processor time.",
                      false);
    }
    EXPECT_EQ(Process::drawingsLater(), 0);
}

TEST(PdfPictureHelper, OneEndedFromOutsideIsNamedStoppedAndThePictureDrawnWhenNextAsked)
{
    const QString helper = ownHelper();
    ASSERT_FALSE(helper.isEmpty());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto bluePixels = [](const QImage &image) {
        int blue = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                blue += image.pixelColor(x, y) == QColor(Qt::blue) ? 1 : 0;
        }
        return blue;
    };

    // Helpers that are killed (as a user or the system's lack of memory
    // would) while they draw.
    for (const char *signal : {"KILL", "TERM"}) {
        SCOPED_TRACE(signal);
        QTemporaryDir killed;
        ASSERT_TRUE(killed.isValid());
        writeStandIn(killed.path(), QByteArray("kill -") + signal + " $$\nsleep 600\n");
        // A picture read by the program's own helper.
        const QString file = folder.filePath(QLatin1String(signal) + QStringLiteral(".pdf"));
        TestSupport::writeFile(file, bluePdf() + "% " + signal + '\n');
        const GNLayoutPictureReader::Picture picture = GNLayoutPictureReader::readFile(file);
        ASSERT_TRUE(picture.pdfPage) << picture.error.toStdString();

        // On paper: named so, and not kept as the picture's refusal.
        Process::useHelperFolder(killed.path());
        QImage paper(160, 80, QImage::Format_ARGB32_Premultiplied);
        paper.fill(Qt::white);
        {
            QPainter painter(&paper);
            const auto drawing = GNLayoutPictureReader::drawPdfPage(painter, picture.pdfPage, QRectF(0, 0, 160, 80));
            EXPECT_EQ(drawing.state, GNLayoutPictureReader::PdfDrawing::Refused);
            EXPECT_TRUE(drawing.error.contains(QStringLiteral("helper was stopped"))) << drawing.error.toStdString();
            EXPECT_FALSE(drawing.tooCostly);
        }
        EXPECT_TRUE(GNLayoutPictureReader::pdfPageRefusal(*picture.pdfPage).isEmpty());

        // On the screen: neither the picture nor the document's total
        // holds it as refused.
        const auto total = std::make_shared<Process::ScreenTotal>();
        const Process::ScreenTotal::Scope scope(total);
        const auto onScreen = [&picture](QImage &screen) {
            bool told = false;
            QPainter painter(&screen);
            const auto drawing = GNLayoutPictureReader::drawPdfPage(painter, picture.pdfPage, QRectF(0, 0, 80, 40),
                                                                    [&told] { told = true; });
            if (drawing.state == GNLayoutPictureReader::PdfDrawing::Later) {
                EXPECT_TRUE(QTest::qWaitFor([&told] { return told; }, TestSupport::kHangMsecs));
            }
            return drawing;
        };
        QImage screen(80, 40, QImage::Format_ARGB32_Premultiplied);
        screen.fill(Qt::white);
        EXPECT_EQ(onScreen(screen).state, GNLayoutPictureReader::PdfDrawing::Later);
        EXPECT_FALSE(total->refused(picture.pdfPage));
        EXPECT_TRUE(GNLayoutPictureReader::pdfPageRefusal(*picture.pdfPage).isEmpty());

        // Asked for again with a helper that answers, it is drawn, on
        // paper and on the screen.
        Process::useHelperFolder({});
        paper.fill(Qt::white);
        {
            QPainter painter(&paper);
            const auto drawing = GNLayoutPictureReader::drawPdfPage(painter, picture.pdfPage, QRectF(0, 0, 160, 80));
            EXPECT_EQ(drawing.state, GNLayoutPictureReader::PdfDrawing::Drawn) << drawing.error.toStdString();
        }
        EXPECT_GT(bluePixels(paper), 160 * 80 / 2);
        EXPECT_EQ(onScreen(screen).state, GNLayoutPictureReader::PdfDrawing::Later);
        screen.fill(Qt::white);
        EXPECT_EQ(onScreen(screen).state, GNLayoutPictureReader::PdfDrawing::Drawn);
        EXPECT_GT(bluePixels(screen), 80 * 40 / 2);
    }
    EXPECT_EQ(Process::helpersRunning(), 0);
}
