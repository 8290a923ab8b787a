// The two print commands of the catalog's scripting service, driven through
// a private session bus (the test starts itself again under
// dbus-run-session), and once with gdbus as the README shows.

#include "AppTestSupport.h"
#include "DBusTestSupport.h"
#include "PrintTestFonts.h"

#include "PdfPictureFixtures.h"
#include "layout/Fields/GNPrintPagewrightImage.h"
#include "layout/Pictures/GNPdfPictureProcess.h"
#include "layout/Printing/GNChoosePrinterLayoutManager.h"
#include "layout/Printing/GNShippedLayouts.h"
#include "platform/Coding/PropertyList.h"
#include "platform/Fonts/FaceRenderer.h"
#include "platform/Foundation/LongWork.h"
#include "platform/Printing/PrintInfo.h"
#include "platform/Scripting/ScriptingService.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// Both isPrivateBusRun and rerunUnderPrivateBus get this one name in every test below. The run
// that does the work is recognised by it, so the two uses must keep the same name.
const char *const PrintChildVariable = "GN_PRINT_SCRIPTING_DBUS_CHILD";

// Each test is entered twice: the outer run only calls rerunUnderPrivateBus, and the run inside
// the private bus calls one of the ...ThroughTheBus methods. An ASSERT in such a method leaves
// only that method, which is enough because the test body returns right after the call.
class PrintScriptingDBus : public AppControllerTest
{
protected:
    // The printer override, the shared layout manager and its resource folder are static state set
    // up by startWithSelectedSet. They are put back here, before the base class tears down, so
    // that a later test in the same process does not inherit a folder under this test's temporary
    // path.
    void TearDown() override
    {
        PrintInfo::setPrinterAvailableOverride(std::nullopt);
        GNChoosePrinterLayoutManager::resetSharedInstance();
        GNChoosePrinterLayoutManager::setResourceFolder(QString());
        AppControllerTest::TearDown();
    }

    // The reply is handed back unjudged, because several callers expect an error. Each caller
    // checks type() before it reads arguments, since an error reply carries its reason in
    // errorMessage() instead.
    QDBusMessage command(const QDBusConnection &client, const QString &name, const QVariantMap &arguments)
    {
        return DBusTestSupport::callAndWait(client, QStringLiteral("Command"),
                                            {QString(), name, QVariant::fromValue(arguments)});
    }

    // The catalog started with the shipped layouts, no printer, and a set
    // of the files under "User Sets" selected; null when scripting is off.
    GNAppController *startWithSelectedSet(const QStringList &files, const QString &name)
    {
        // The layouts are written before the resource folder is set and the catalog started, so
        // both find a complete folder. A failed write also gives null, which callers catch with
        // ASSERT_TRUE before they use the controller.
        if (!GNShippedLayouts::writeAll(temp(QStringLiteral("Resources"))))
            return nullptr;
        GNChoosePrinterLayoutManager::setResourceFolder(temp(QStringLiteral("Resources")));
        // A fixed Letter page, upright and with zero margins, keeps the page counts from depending
        // on the machine's paper settings. The tests that expect exactly one page rely on it.
        PrintInfo::setSharedPrintInfo(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
        // With no printer, a request that lacks toFile has to end in an error. The table in
        // printThroughTheBus counts on that, and no test run can put paper through a real printer.
        PrintInfo::setPrinterAvailableOverride(false);
        GNAppController &controller = start();
        if (!controller.scriptingService() || !controller.scriptingService()->isRunning())
            return nullptr;
        // The set is put into the user category first and selected afterwards. The print commands
        // name no set, so the selection decides what is printed, while the Get and Count calls
        // find the same set through its category.
        auto set = PrintTestFonts::setOfFiles(files, name);
        category(GNAppController::kUserSetsName)->addSetEntry(set);
        GNSetsManager::sharedInstance().setSelectedSetEntry(set);
        // The pointer is borrowed: it is the address of the object start() returned by reference,
        // so callers must not delete it.
        return &controller;
    }

    void printThroughTheBus()
    {
        ASSERT_TRUE(startWithSelectedSet({TestSupport::fixturePath(QStringLiteral("fonts/GnfixSans.ttf")),
                                          TestSupport::fixturePath(QStringLiteral("fonts/GnfixSerif.otf"))},
                                         QStringLiteral("Specimens")));

        // The client has a connection of its own, so its calls really travel over the bus to the
        // service in this same process. connectToBus returns the existing connection when a name
        // is already known, hence a separate name for each scenario.
        const QDBusConnection client =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("gn-print-client"));
        ASSERT_TRUE(client.isConnected());
        const QString layout = temp(QStringLiteral("Resources/Font List.gnly"));
        const QString pdf = temp(QStringLiteral("printed.pdf"));

        QDBusMessage reply = command(client, QStringLiteral("printWithLayout"),
                                     {{QStringLiteral("layoutFiles"), QStringList{layout}},
                                      {QStringLiteral("toFile"), pdf}});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        // value(0) gives an invalid QVariant when the reply has no arguments. The map is then
        // empty and pages reads as 0, so a malformed answer fails the expectation below instead of
        // reading past the list.
        const QVariantMap answer = ScriptingService::fromDBusValue(reply.arguments().value(0)).toMap();
        EXPECT_EQ(answer.value(QStringLiteral("pages")).toInt(), 1);
        EXPECT_TRUE(QFileInfo::exists(pdf));
        // The page count alone would not show that the fonts were used. The serif face comes from
        // the second file of the set, so finding it in the PDF shows that printing went beyond the
        // first entry.
        const QString fonts = TestSupport::runTool(QStringLiteral("pdffonts"), {pdf});
        EXPECT_TRUE(fonts.contains(QStringLiteral("GnfixSerif-Regular"))) << fonts.toStdString();

        // What cannot be printed answers a script error and prints nothing.
        struct Failure
        {
            // Goes into SCOPED_TRACE, so a failed expectation in the shared loop names its row.
            const char *what;
            QString command;
            QVariantMap arguments;
            // Matched at the very start of the message, with the colon and space included, so a
            // longer number that begins with the same digits does not pass. The text field below
            // may stand anywhere in the message.
            const char *prefix;
            const char *text;
        };
        // A missing and an empty layoutFiles list must give the same number, while a relative
        // toFile gives another. Requests that are well formed but cannot be carried out share
        // -10000 and are told apart by their text.
        const Failure failures[] = {
            {"no layout file", QStringLiteral("printWithLayout"), {{QStringLiteral("toFile"), pdf}}, "-1715: ", "layout"},
            {"an empty list", QStringLiteral("printWithLayout"),
             {{QStringLiteral("layoutFiles"), QStringList{}}, {QStringLiteral("toFile"), pdf}}, "-1715: ", "layout"},
            {"a relative file", QStringLiteral("printWithLayout"),
             {{QStringLiteral("layoutFiles"), QStringList{layout}}, {QStringLiteral("toFile"), QStringLiteral("x.pdf")}},
             "-1700: ", "absolute"},
            {"no printer and no file", QStringLiteral("printWithLayout"),
             {{QStringLiteral("layoutFiles"), QStringList{layout}}}, "-10000: ", "No printer is available"},
            {"a layout that is not there", QStringLiteral("printWithLayout"),
             {{QStringLiteral("layoutFiles"), QStringList{temp(QStringLiteral("gone.gnly"))}},
              {QStringLiteral("toFile"), temp(QStringLiteral("never.pdf"))}},
             "-10000: ", "gone.gnly"},
            // A PDF that cannot be written whole is a failure, never pages.
            {"a full disk", QStringLiteral("printWithLayout"),
             {{QStringLiteral("layoutFiles"), QStringList{layout}}, {QStringLiteral("toFile"), QStringLiteral("/dev/full")}},
             "-10000: ", "No space left on device"},
            // The default layout, both defaults unset: an error, no alert.
            {"no default layout", QStringLiteral("printWithDefaultLayout"),
             {{QStringLiteral("toFile"), temp(QStringLiteral("never.pdf"))}}, "-10000: ",
             "default layouts could not be found"},
        };
        for (const Failure &f : failures) {
            SCOPED_TRACE(f.what);
            reply = command(client, f.command, f.arguments);
            // A wrong reply type ends the whole scenario here, because the two message checks
            // would mean nothing on a successful reply.
            ASSERT_EQ(reply.type(), QDBusMessage::ErrorMessage);
            EXPECT_TRUE(reply.errorMessage().startsWith(QLatin1String(f.prefix))) << reply.errorMessage().toStdString();
            EXPECT_TRUE(reply.errorMessage().contains(QLatin1String(f.text))) << reply.errorMessage().toStdString();
        }
        // One check after the loop covers both rows that name never.pdf, the absent layout and the
        // unset default layout. The rows using printed.pdf cannot be checked this way, as that
        // file exists from the successful print above.
        EXPECT_FALSE(QFileInfo::exists(temp(QStringLiteral("never.pdf"))));
        // No script waited on a person.
        EXPECT_TRUE(mResponder->asked().isEmpty());

        // The README's command.
        const QString gdbus = QStandardPaths::findExecutable(QStringLiteral("gdbus"));
        ASSERT_FALSE(gdbus.isEmpty()) << "gdbus (libglib2.0-bin) is not installed";
        const QString readme = temp(QStringLiteral("readme.pdf"));
        int exitCode = 0;
        // The service lives in this process, so waiting for gdbus must keep the event loop turning
        // or the call would never be answered. In the argument text each map value stands in angle
        // brackets because it is a variant. The two-argument form of arg() fills both places in
        // one pass, so a percent sign in the first path is not taken for a place marker.
        const QString out = DBusTestSupport::runServing(
            gdbus,
            {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"), QStringLiteral("org.glyphnest.Glyphnest"),
             QStringLiteral("--object-path"), QStringLiteral("/Scripting"), QStringLiteral("--method"),
             QStringLiteral("org.glyphnest.Scripting.Command"), QString(), QStringLiteral("printWithLayout"),
             QStringLiteral("{'layoutFiles': <['%1']>, 'toFile': <'%2'>}").arg(layout, readme)},
            &exitCode);
        EXPECT_EQ(exitCode, 0) << out.toStdString();
        // gdbus prints a plain 32-bit integer without a type name, so this also pins the type of
        // the answer: a 64-bit count would read <int64 1>.
        EXPECT_TRUE(out.contains(QStringLiteral("'pages': <1>"))) << out.toStdString();
        EXPECT_TRUE(QFileInfo::exists(readme));
    }

    // A print of many pages over the bus: while it runs the bus is served
    // (a reading call is answered, a change or a second print is refused at
    // once), and the call is answered with the pages when the print ends.
    void printLongThroughTheBus()
    {
        // The same file 150 times is enough here, since only the length of the print matters. The
        // list has to fill at least two pages, which is checked further down.
        GNAppController *started = startWithSelectedSet(
            QStringList(150, TestSupport::fixturePath(QStringLiteral("fonts/GnfixSans.ttf"))), QStringLiteral("Many"));
        ASSERT_TRUE(started);
        GNAppController &controller = *started;
        const QDBusConnection client =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("gn-long-print-client"));
        ASSERT_TRUE(client.isConnected());
        const QString layout = temp(QStringLiteral("Resources/Font List.gnly"));
        const QString pdf = temp(QStringLiteral("long.pdf"));
        const QVariantMap printing{{QStringLiteral("layoutFiles"), QStringList{layout}}, {QStringLiteral("toFile"), pdf}};

        // Watches every step of the print; at the first one on a page, other
        // calls come in.
        bool watched = false;
        // All three start as InvalidMessage and are filled from inside the watcher. They are
        // declared before the scope, so they outlive the lambda that refers to them.
        QDBusMessage reading, changing, printingAgain;
        const LongWork::Scope watching([&] {
            GNPrinterLayoutPrintOperation *operation = controller.runningPrintOperation();
            // The null test must come before isPrintingPages(), because steps of long work may be
            // reported when no print operation exists. Steps before the first page are let pass,
            // so the calls below arrive in the middle of printing.
            if (watched || !operation || !operation->isPrintingPages())
                return true;
            // Set before the calls, not after: waiting for their replies lets this process serve
            // the bus, and a step reported meanwhile must not send the three calls again.
            watched = true;
            // The index -1 picks the last set of the category, which is the one just added, so the
            // expected name is Many.
            reading = DBusTestSupport::callAndWait(
                client, QStringLiteral("Get"),
                {QStringLiteral("orderedSetCatagories[2]/orderedSets[-1]"), QStringLiteral("name")});
            changing = command(client, QStringLiteral("select"), {});
            printingAgain = command(client, QStringLiteral("printWithLayout"), printing);
            return true;
        });
        // Returns only when the print has ended, so by then the watcher has already collected its
        // three replies from within this call.
        const QDBusMessage reply = command(client, QStringLiteral("printWithLayout"), printing);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        const int pages = ScriptingService::fromDBusValue(reply.arguments().value(0)).toMap().value(QStringLiteral("pages")).toInt();
        EXPECT_GE(pages, 2);
        const QString info = TestSupport::runTool(QStringLiteral("pdfinfo"), {pdf});
        // The count in the answer is compared with the file itself. For 4 pages the pattern is
        // "Pages:", spaces, 4 and a line end, so neither 14 nor 40 would match.
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages)))) << info.toStdString();

        // If the print never reached a page, the three messages would still be invalid. This says
        // so before they are examined.
        ASSERT_TRUE(watched);
        ASSERT_EQ(reading.type(), QDBusMessage::ReplyMessage) << reading.errorMessage().toStdString();
        EXPECT_EQ(ScriptingService::fromDBusValue(reading.arguments().value(0)), QVariant(QStringLiteral("Many")));
        for (const QDBusMessage &refused : {changing, printingAgain}) {
            // The whole text is compared, so a refusal for another reason, such as the empty
            // arguments given to select, would not pass as the busy answer.
            EXPECT_EQ(refused.type(), QDBusMessage::ErrorMessage);
            EXPECT_EQ(refused.errorMessage(), QStringLiteral("-10000: ") + GNAppController::kPrintingBusyText);
        }
        // Once the print has ended, changes are taken again.
        EXPECT_EQ(command(client, QStringLiteral("activate"), {}).type(), QDBusMessage::ReplyMessage);
        EXPECT_FALSE(controller.isPrinting());
    }

    // A scripted print of many faces stopped part way: the call is answered
    // before the faces the dropped document registered are let go, and a
    // read that follows at once is answered while they still go, a few a
    // turn.
    void cancelLongThroughTheBus()
    {
        QStringList fonts;
        const QDir noto(QStringLiteral("/usr/share/fonts/truetype/noto"));
        // Sorting by name makes the choice repeatable on one machine, and the cap of 120 bounds
        // the work. Different files are used, unlike the 150 copies in the long print, because
        // this scenario measures how many faces are waiting.
        for (const QString &file : noto.entryList({QStringLiteral("NotoSans*-*.ttf")}, QDir::Files, QDir::Name)) {
            if (fonts.size() < 120)
                fonts.append(noto.filePath(file));
        }
        ASSERT_GE(fonts.size(), 60) << "fonts-noto-core missing (scripts/install-deps.sh installs it)";
        GNAppController *started = startWithSelectedSet(fonts, QStringLiteral("Many faces"));
        ASSERT_TRUE(started);
        GNAppController &controller = *started;
        const QDBusConnection client =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("gn-cancel-print-client"));
        ASSERT_TRUE(client.isConnected());
        // Faces left from earlier work must be gone first. The wait further down takes any count
        // above zero as the sign that the stopped print has dropped its document, and a leftover
        // face would end that wait too early.
        while (FaceRenderer::printFacesLeft() > 0)
            QCoreApplication::processEvents();
        // Stopped once the pages have drawn 60 items.
        int items = 0;
        const LongWork::Scope watching([&] {
            // The counter stands last in the condition, so steps before the pages do not count.
            // Comparing with == 60 makes cancel() run once, although further steps may still be
            // reported while the print winds down.
            GNPrinterLayoutPrintOperation *operation = controller.runningPrintOperation();
            if (operation && operation->isPrintingPages() && ++items == 60)
                operation->cancel();
            return true;
        });
        // The event loop turns until the stopped print has dropped its
        // document (its faces wait to be let go), the answer sent before.
        // The answer's way through the bus is then waited for without a
        // turn, so however long the bus takes, no face goes meanwhile.
        QDBusMessage call = QDBusMessage::createMethodCall(
            ScriptingService::CatalogServiceName, ScriptingService::ObjectPath, ScriptingService::InterfaceName,
            QStringLiteral("Command"));
        call.setArguments({QString(), QStringLiteral("printWithLayout"),
                           QVariant::fromValue(QVariantMap{
                               {QStringLiteral("layoutFiles"), QStringList{temp(QStringLiteral("Resources/Font List.gnly"))}},
                               {QStringLiteral("toFile"), temp(QStringLiteral("stopped.pdf"))}})});
        // command() would wait for the reply inside a turning event loop, and faces could go
        // during that wait. The asynchronous call leaves each turn of the loop to this method.
        QDBusPendingCallWatcher printing(client.asyncCall(call, TestSupport::kHangMsecs));
        // WaitForMoreEvents sleeps until something happens instead of spinning. A reply that
        // arrives without any waiting face also ends the loop, and the comparison of the remaining
        // faces below then fails instead of the test hanging.
        while (!printing.isFinished() && FaceRenderer::printFacesLeft() == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        printing.waitForFinished();
        const QDBusMessage reply = printing.reply();
        ASSERT_EQ(reply.type(), QDBusMessage::ErrorMessage);
        EXPECT_TRUE(reply.errorMessage().contains(GNPrinterLayoutPrintOperation::kCancelledText))
            << reply.errorMessage().toStdString();
        EXPECT_FALSE(QFileInfo::exists(temp(QStringLiteral("stopped.pdf"))));
        // Taken before the Count call, because waiting for that reply turns the event loop and may
        // already lower the number.
        const qsizetype left = FaceRenderer::printFacesLeft();
        // One turn can let go of at most the per-turn number, so anything above it needs a second
        // turn. This makes sure that the following read really arrives while faces are still
        // waiting.
        EXPECT_GT(left, FaceRenderer::kPrintFacesLetGoPerTurn);
        const QDBusMessage counting = DBusTestSupport::callAndWait(
            client, QStringLiteral("Count"), {QStringLiteral("orderedSetCatagories['User Sets']"), QStringLiteral("orderedSets")});
        ASSERT_EQ(counting.type(), QDBusMessage::ReplyMessage) << counting.errorMessage().toStdString();
        EXPECT_GE(counting.arguments().value(0).toInt(), 1);
        // The bound of 1000 turns makes faces that are never let go show up as a failed
        // expectation below rather than as an endless loop.
        for (int turn = 0; turn < 1000 && FaceRenderer::printFacesLeft() > 0; ++turn)
            QCoreApplication::processEvents();
        EXPECT_EQ(FaceRenderer::printFacesLeft(), 0);
        EXPECT_FALSE(controller.isPrinting());
    }

    // The shipped list layout with PDF pictures beside it: three whose
    // drawing costs without bound and an honest one. Printed over the bus,
    // the three are stopped by their limits and named in the answer with
    // why, the rest is printed, and the bus answers Count while a picture
    // is being drawn.
    void printCostlyPicturesThroughTheBus()
    {
        GNAppController *started = startWithSelectedSet({TestSupport::fixturePath(QStringLiteral("fonts/GnfixSans.ttf"))},
                                                        QStringLiteral("Pictures"));
        ASSERT_TRUE(started);
        // A second each: plenty for the honest picture, and each costly one
        // stopped by its own limit, within the print's total.
        const GNPdfPictureProcess::ScopedHelperLimit limit(1);
        const QString folder = temp(QStringLiteral("Layouts"));
        ASSERT_TRUE(QDir().mkpath(folder));
        // The order matters: the loop over the answer takes the first three as the costly ones, so
        // the honest picture has to stay last. That one sets a pure blue fill and paints a single
        // rectangle of 80 by 40.
        const QList<std::pair<QString, QByteArray>> pictures{
            {QStringLiteral("tiling.pdf"), PdfPictureFixtures::tilingPattern()},
            {QStringLiteral("function.pdf"), PdfPictureFixtures::functionShading()},
            {QStringLiteral("coons.pdf"), PdfPictureFixtures::coonsMesh()},
            {QStringLiteral("blue.pdf"), PdfPictureFixtures::page("0 0 1 rg 0 0 80 40 re f")},
        };
        QVariantList added;
        for (int i = 0; i < pictures.size(); ++i) {
            const QString path = folder + QLatin1Char('/') + pictures[i].first;
            TestSupport::writeFile(path, pictures[i].second);
            auto image = GNPrinterLayoutField::make<GNPrintPagewrightImage>();
            image->setImagePath(path);
            // The left edges are 36, 176, 316 and 456, leaving gaps of 20 between boxes 120 wide.
            // The last box ends at 576, inside the 612 points of a Letter page, so all four are on
            // the page.
            image->setBounds(QRectF(36 + 140 * i, 620, 120, 120));
            // What is kept is the field's property list, so the field object itself is not needed
            // after this round of the loop.
            added.append(image->propertyListRepresentation());
        }
        QVariantMap document = GNShippedLayouts::fontListLayout();
        // toList() and toMap() give copies. The changed layer therefore has to be put back into
        // the list, and the list back into the document, or the layout would be written without
        // the pictures.
        QVariantList layers = document.value(QStringLiteral("LayoutLayersList")).toList();
        QVariantMap layer = layers.first().toMap();
        layer.insert(QStringLiteral("LayoutFieldsList"), layer.value(QStringLiteral("LayoutFieldsList")).toList() + added);
        layers[0] = layer;
        document.insert(QStringLiteral("LayoutLayersList"), layers);
        const QString layout = folder + QStringLiteral("/Pictures.gnly");
        TestSupport::writeFile(layout, PropertyList::writeOpenStep(document));

        const QDBusConnection client =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("gn-pictures-client"));
        ASSERT_TRUE(client.isConnected());
        QDBusMessage counting;
        // An InvalidMessage means that Count has not been answered yet, so the first reply, even
        // an error, ends the asking. The helper check keeps the call to moments when a picture is
        // being drawn.
        const LongWork::Scope watching([&] {
            if (counting.type() == QDBusMessage::InvalidMessage && GNPdfPictureProcess::helpersRunning() > 0)
                counting = DBusTestSupport::callAndWait(client, QStringLiteral("Count"),
                                                        {QStringLiteral("orderedSetCatagories['User Sets']"),
                                                         QStringLiteral("orderedSets")});
            return true;
        });
        const QString pdf = temp(QStringLiteral("pictures.pdf"));
        const QDBusMessage reply = command(client, QStringLiteral("printWithLayout"),
                                           {{QStringLiteral("layoutFiles"), QStringList{layout}},
                                            {QStringLiteral("toFile"), pdf}});
        // Pictures stopped by their limits do not turn the print into an error: the answer still
        // holds the pages, with the missing pictures listed beside them.
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        const QVariantMap answer = ScriptingService::fromDBusValue(reply.arguments().value(0)).toMap();
        EXPECT_EQ(answer.value(QStringLiteral("pages")).toInt(), 1);
        const QStringList missing = answer.value(QStringLiteral("missingPictures")).toStringList();
        // Together with the loop below this also clears the honest picture: three lines, each
        // found for a different costly file, leave no room for blue.pdf.
        EXPECT_EQ(missing.size(), 3) << missing.join(QLatin1Char('|')).toStdString();
        for (int i = 0; i < 3; ++i) {
            // A line starts with the full path, a colon and a space, then the reason. It is
            // searched for by that start, so the order of the lines does not matter.
            const QString named = folder + QLatin1Char('/') + pictures[i].first + QStringLiteral(": ");
            const auto line = std::find_if(missing.begin(), missing.end(),
                                           [&named](const QString &l) { return l.startsWith(named); });
            // Must stop the scenario, because the next line dereferences the iterator.
            ASSERT_NE(line, missing.end()) << named.toStdString();
            // Checks the reason as well as the name, so a picture that was merely unreadable would
            // not count as stopped by its limit.
            EXPECT_TRUE(line->contains(QStringLiteral("processor time"))) << line->toStdString();
        }
        // The rest is on the page: the list's fonts and the honest picture.
        const QString fonts = TestSupport::runTool(QStringLiteral("pdffonts"), {pdf});
        EXPECT_TRUE(fonts.contains(QStringLiteral("GnfixSans"))) << fonts.toStdString();
        const QString images = TestSupport::runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        // The type column of the listing reads image for a picture and smask for a soft mask. The
        // spaces around the word keep it to a column entry of its own.
        EXPECT_TRUE(images.contains(QStringLiteral(" image "))) << images.toStdString();
        // Asked while a picture was drawn, Count was answered.
        ASSERT_EQ(counting.type(), QDBusMessage::ReplyMessage) << counting.errorMessage().toStdString();
        EXPECT_GE(counting.arguments().value(0).toInt(), 1);
    }
};

TEST_F(PrintScriptingDBus, CostlyPdfPicturesAreStoppedAndNamedWhileTheBusIsServed)
{
    if (DBusTestSupport::isPrivateBusRun(PrintChildVariable)) {
        printCostlyPicturesThroughTheBus();
        return;
    }
    // The string is the suite and test name as GoogleTest writes them. It has to follow any
    // renaming of the test, or the second run would not select this body.
    DBusTestSupport::rerunUnderPrivateBus(
        PrintChildVariable, QStringLiteral("PrintScriptingDBus.CostlyPdfPicturesAreStoppedAndNamedWhileTheBusIsServed"));
}

TEST_F(PrintScriptingDBus, ALongPrintIsAnsweredWhenItEndsWhileTheBusIsServed)
{
    if (DBusTestSupport::isPrivateBusRun(PrintChildVariable)) {
        printLongThroughTheBus();
        return;
    }
    // The outer run starts no catalog itself, so the connections and the long print belong wholly
    // to the second run.
    DBusTestSupport::rerunUnderPrivateBus(
        PrintChildVariable, QStringLiteral("PrintScriptingDBus.ALongPrintIsAnsweredWhenItEndsWhileTheBusIsServed"));
}

TEST_F(PrintScriptingDBus, ACancelledPrintIsAnsweredAndReadsServedWhileItsFacesAreLetGo)
{
    if (DBusTestSupport::isPrivateBusRun(PrintChildVariable)) {
        cancelLongThroughTheBus();
        return;
    }
    DBusTestSupport::rerunUnderPrivateBus(
        PrintChildVariable, QStringLiteral("PrintScriptingDBus.ACancelledPrintIsAnsweredAndReadsServedWhileItsFacesAreLetGo"));
}

TEST_F(PrintScriptingDBus, PrintsTheSelectedSetThroughALayoutToAPdf)
{
    if (DBusTestSupport::isPrivateBusRun(PrintChildVariable)) {
        // Successful prints, the table of errors and the gdbus call share one started catalog, so
        // this single run also shows that a refused request leaves the service able to print
        // again.
        printThroughTheBus();
        return;
    }
    DBusTestSupport::rerunUnderPrivateBus(PrintChildVariable,
                                          QStringLiteral("PrintScriptingDBus.PrintsTheSelectedSetThroughALayoutToAPdf"));
}

} // namespace
