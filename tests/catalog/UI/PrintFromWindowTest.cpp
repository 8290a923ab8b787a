// Printing from the main window and by script with both default layouts
// chosen: a set clicked in the tree prints whole through the list layout,
// fonts the user picks print through the single-face layout, and the print
// panel names the layout that prints. A print that would make no page says
// why instead.

#include "FaultyTableFonts.h"
#include "LayoutPrintSupport.h"
#include "LogCapture.h"
#include "MainWindowTestSupport.h"
#include "ResidentPeak.h"

#include "core/Misc/Base64.h"
#include "layout/Fields/GNPrintPagewrightImage.h"
#include "layout/Preferences/GNChosenPictureFiles.h"
#include "layout/Printing/GNChoosePrinterLayoutManager.h"
#include "layout/Printing/GNPrinterLayoutPrintingView.h"
#include "layout/Printing/GNShippedLayouts.h"
#include "platform/Coding/PropertyList.h"
#include "platform/Files/AliasRecord.h"
#include "platform/Printing/PrintInfo.h"
#include "platform/Scripting/ScriptingEngine.h"
#include "platform/Scripting/ScriptingService.h"

#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QPrintDialog>
#include <QScopeGuard>
#include <QStandardPaths>

#include <optional>

namespace {

class PrintFromWindow : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        mHome = qgetenv("HOME");
        qputenv("HOME", temp().toLocal8Bit());
        ASSERT_TRUE(GNShippedLayouts::writeAll(temp(QStringLiteral("Resources"))));
        GNChoosePrinterLayoutManager::resetSharedInstance();
        GNChoosePrinterLayoutManager::setResourceFolder(temp(QStringLiteral("Resources")));
        PrintInfo::setSharedPrintInfo(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
        // Without a printer the panel prints to a PDF named after the set,
        // in the home folder.
        PrintInfo::setPrinterAvailableOverride(false);
        start();
        setDefaultLayout(GNAppController::kDefaultSingleFaceLayoutKey, layoutPath(kSingleFace));
        setDefaultLayout(GNAppController::kDefaultListLayoutKey, layoutPath(kList));
        // Three fonts of one face each.
        const QString folder = temp(QStringLiteral("fonts"));
        mSet = makeSet(QStringLiteral("Specimens"),
                       {copyFixture(QStringLiteral("GnfixSans.ttf"), folder),
                        copyFixture(QStringLiteral("GnfixSerif.otf"), folder),
                        copyFixture(QStringLiteral("GnfixSans.ttf"), folder, QStringLiteral("GnfixSansCopy.ttf"))});
    }
    void TearDown() override
    {
        qputenv("HOME", mHome);
        GNChoosePrinterLayoutManager::resetSharedInstance();
        GNChoosePrinterLayoutManager::setResourceFolder(QString());
        PrintInfo::setPrinterAvailableOverride(std::nullopt);
        MainWindowTest::TearDown();
    }

    // Writes the shipped specimen layout with these fields added to its
    // first layer.
    void writeSpecimenWith(const QString &layout, const QVariantList &added)
    {
        QVariantMap document = GNShippedLayouts::specimenLayout();
        QVariantList layers = document.value(GNPrinterLayoutPrintingView::kLayersListKey).toList();
        QVariantMap layer = layers.first().toMap();
        layer.insert(QStringLiteral("LayoutFieldsList"), layer.value(QStringLiteral("LayoutFieldsList")).toList() + added);
        layers[0] = layer;
        document.insert(GNPrinterLayoutPrintingView::kLayersListKey, layers);
        writeFile(layout, PropertyList::writeOpenStep(document));
    }

    // A layout in the folder "Layouts" with an image field at each bounds,
    // each keeping its picture (a copy of a fixture under that file name) by
    // reference; the pictures are gone by the time it prints. Answers the
    // layout's path, and in gone the pictures' paths.
    QString layoutOfGonePictures(const QString &name, const QList<std::pair<QString, QRectF>> &pictures,
                                 QStringList *gone)
    {
        const QString folder = temp(QStringLiteral("Layouts"));
        QVariantList fields;
        for (const auto &[fileName, bounds] : pictures) {
            gone->append(copyFixture(QStringLiteral("../pictures/four-colours.png"), folder, fileName));
            auto referenced = GNPrinterLayoutField::make<GNPrintPagewrightImage>();
            referenced->setImagePath(gone->last());
            referenced->setStoreFileReference(true);
            referenced->setBounds(bounds);
            fields << referenced->propertyListRepresentation();
        }
        const QString layout = folder + QLatin1Char('/') + name;
        writeSpecimenWith(layout, fields);
        for (const QString &file : *gone)
            EXPECT_TRUE(QFile::remove(file));
        return layout;
    }

    // File > Print with the layout chosen in the panel for the set clicked
    // in the tree; the alert of the pictures left out is answered.
    void printFromPanelWithPicturesLeftOut(const QString &layout)
    {
        selectInTree(mSet);
        mController->printAction()->trigger();
        GNPrinterLayoutPrintOperation *operation = mController->runningPrintOperation();
        ASSERT_TRUE(operation);
        GNChoosePrinterLayoutManager::sharedInstance().openTempLayoutDidEnd({layout});
        mResponder->answerAlert(QStringLiteral("OK"), QStringLiteral("Some pictures of the layout could not be printed."));
        operation->printPanel()->accept();
        EXPECT_EQ(mResponder->pendingAnswers(), 0);
    }

    static inline const QString kSingleFace = QStringLiteral("Specimen Sheet.gnly");
    static inline const QString kList = QStringLiteral("Font List.gnly");

    QString layoutPath(const QString &name) const { return temp(QStringLiteral("Resources/") + name); }

    static void setDefaultLayout(const QString &key, const QString &path)
    {
        GNPreferences *preferences = GNPreferences::sharedInstance();
        preferences->displayedValues().insert(key, Base64::encodeBase64(AliasRecord::fromPath(path).data()));
        preferences->commitDisplayedValues();
    }

    // Selects rows of the font list as the user does.
    void pickRows(const QList<int> &rows)
    {
        list().clearSelection();
        for (int row : rows)
            list().selectionModel()->select(list().model()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // File > Print: the name the panel's layout tab shows, and the pages
    // the accepted panel printed into the set's PDF.
    std::pair<QString, int> printFromPanel()
    {
        QFile::remove(pdf());
        mController->printAction()->trigger();
        GNPrinterLayoutPrintOperation *operation = mController->runningPrintOperation();
        EXPECT_TRUE(operation);
        if (!operation)
            return {};
        QPrintDialog *panel = operation->printPanel();
        auto *label = panel->findChild<QLabel *>(QStringLiteral("mLayoutNameLabel"));
        const QString named = label ? label->text() : QString();
        panel->accept();
        EXPECT_EQ(mController->runningPrintOperation(), nullptr);
        return {named, pdfPages(pdf())};
    }

    QString pdf() const { return temp(QStringLiteral("Specimens.pdf")); }

    static int pdfPages(const QString &path)
    {
        if (!QFileInfo::exists(path))
            return 0;
        const QString info = TestSupport::runTool(QStringLiteral("pdfinfo"), {path});
        const qsizetype at = info.indexOf(QStringLiteral("Pages:"));
        return at < 0 ? -1 : info.mid(at + 6).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
    }

    // The fonts a PDF embeds.
    static QString pdfFonts(const QString &path) { return TestSupport::runTool(QStringLiteral("pdffonts"), {path}); }

    QVariant script(const QString &specifier, const QString &command, const QVariantMap &arguments = {})
    {
        const ScriptReply reply = mController->scriptingService()->engine()->command(specifier, command, arguments);
        EXPECT_TRUE(reply.ok()) << reply.errorText().toStdString();
        return reply.result;
    }

    // A script's print of the selected set with the layout into the file:
    // its answer.
    QVariantMap printedByScript(const QString &layout, const QString &file)
    {
        return script({}, QStringLiteral("printWithLayout"),
                      {{QStringLiteral("layoutFiles"), QStringList{layout}}, {QStringLiteral("toFile"), file}})
            .toMap();
    }

    QByteArray mHome;
    std::shared_ptr<GNSetEntry> mSet;
};

TEST_F(PrintFromWindow, AClickedSetPrintsWholeAndChosenFontsPrintAlone)
{
    ASSERT_TRUE(mController->scriptingService());
    selectInTree(mSet);
    ASSERT_EQ(GNSetsManager::sharedInstance().selectedSetEntry(), mSet);
    // The list shows the set with its first row selected, the program's
    // own pick.
    EXPECT_EQ(GNSetsManager::sharedInstance().selectedEntryFonts(), IndexSet{0});
    EXPECT_FALSE(GNSetsManager::sharedInstance().selectedFontsChosen());

    struct Case
    {
        const char *what;
        std::function<void()> select;
        QString layout;
        int pages;
    };
    const Case cases[] = {
        {"a set clicked", [] {}, kList, 1},
        // Fonts picked in the list: a sheet for each.
        {"two fonts picked", [this] { pickRows({0, 2}); }, kSingleFace, 2},
        {"the first font picked", [this] { pickRows({0}); }, kSingleFace, 1},
        // Another set clicked, then this one again: the set prints whole.
        {"the set clicked again",
         [this] {
             selectInTree(mController->createEmptySet(QStringLiteral("Other")));
             selectInTree(mSet);
         },
         kList, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.select();
        const auto [named, pages] = printFromPanel();
        // The panel shows a layout by its name, without the extension.
        EXPECT_EQ(named, QFileInfo(c.layout).completeBaseName()) << "the panel names the layout that prints";
        EXPECT_EQ(pages, c.pages);
        // The whole set: every font is printed in its own face.
        if (c.layout == kList) {
            const QString fonts = pdfFonts(pdf());
            EXPECT_TRUE(fonts.contains(QStringLiteral("GnfixSans"))) << fonts.toStdString();
            EXPECT_TRUE(fonts.contains(QStringLiteral("GnfixSerif"))) << fonts.toStdString();
        }
    }
    EXPECT_TRUE(mResponder->asked().isEmpty());

    // A script's select of the set, then the default layout: the whole set.
    const QString scripted = temp(QStringLiteral("scripted.pdf"));
    script(QStringLiteral("orderedSetCatagories[\"User Sets\"]/orderedSets[\"Specimens\"]"), QStringLiteral("select"));
    QVariantMap answer = script({}, QStringLiteral("printWithDefaultLayout"), {{QStringLiteral("toFile"), scripted}}).toMap();
    EXPECT_EQ(answer.value(QStringLiteral("pages")).toInt(), 1);
    EXPECT_TRUE(pdfFonts(scripted).contains(QStringLiteral("GnfixSerif")));
    // A script's select of a font: that font's sheet alone.
    const int serif = int(fontPaths(mSet).indexOf(temp(QStringLiteral("fonts/GnfixSerif.otf"))));
    ASSERT_GE(serif, 0);
    script(QStringLiteral("orderedSetCatagories[\"User Sets\"]/orderedSets[\"Specimens\"]/orderedFonts[%1]").arg(serif),
           QStringLiteral("select"));
    answer = script({}, QStringLiteral("printWithDefaultLayout"), {{QStringLiteral("toFile"), scripted}}).toMap();
    EXPECT_EQ(answer.value(QStringLiteral("pages")).toInt(), 1);
    EXPECT_EQ(pdfPages(scripted), 1);
    EXPECT_TRUE(pdfFonts(scripted).contains(QStringLiteral("GnfixSerif")));
    EXPECT_FALSE(pdfFonts(scripted).contains(QStringLiteral("GnfixSans")));
}

TEST_F(PrintFromWindow, APrintThatMakesNoPageSaysWhyToTheUserAndToScripts)
{
    // A layout whose only field is larger than any page: it is left out.
    QVariantMap document = GNShippedLayouts::specimenLayout();
    QVariantList layers = document.value(GNPrinterLayoutPrintingView::kLayersListKey).toList();
    QVariantMap layer = layers.first().toMap();
    QVariantList fields = layer.value(QStringLiteral("LayoutFieldsList")).toList();
    ASSERT_FALSE(fields.isEmpty());
    QVariantMap field = fields.first().toMap();
    field.insert(QStringLiteral("Bounds"), QStringLiteral("{{0, 0}, {90000, 40}}"));
    layer.insert(QStringLiteral("LayoutFieldsList"), QVariantList{field});
    layers[0] = layer;
    document.insert(GNPrinterLayoutPrintingView::kLayersListKey, layers);
    const QString leftOut = temp(QStringLiteral("Left Out.gnly"));
    writeFile(leftOut, PropertyList::writeOpenStep(document));
    const QString empty = temp(QStringLiteral("Empty.gnly"));
    writeFile(empty, QByteArray("{ LayoutLayersList = ( { LayoutFieldsList = (); } ); }"));

    selectInTree(mSet);
    struct Case
    {
        const char *what;
        QString layout;
        IndexSet rows;
        bool chosen;
        const char *why;
    };
    const Case cases[] = {
        {"every field left out", leftOut, {}, true, "every field of the layout was left out"},
        {"a layout without fields", empty, {}, true, "holds no field"},
        // The sheet prints a page for each selected font, and none is.
        {"no font selected", layoutPath(kSingleFace), {}, true, "no font is selected"},
        // The set clicked: the row the list selected by itself is no font
        // the user picked.
        {"only the list's own row", layoutPath(kSingleFace), {0}, false, "no font is selected"},
    };
    const QString never = temp(QStringLiteral("never.pdf"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GNSetsManager::sharedInstance().setSelectedEntryFonts(c.rows, c.chosen);
        // By script: an error naming why, never pages.
        const ScriptReply reply = mController->scriptingService()->engine()->command(
            {}, QStringLiteral("printWithLayout"),
            {{QStringLiteral("layoutFiles"), QStringList{c.layout}}, {QStringLiteral("toFile"), never}});
        ASSERT_FALSE(reply.ok());
        EXPECT_EQ(reply.errorNumber, -10000);
        EXPECT_TRUE(reply.errorMessage.contains(QLatin1String(c.why))) << reply.errorMessage.toStdString();
        EXPECT_FALSE(QFileInfo::exists(never));

        // From the panel, with the layout chosen there: an alert names why.
        mController->printAction()->trigger();
        GNPrinterLayoutPrintOperation *operation = mController->runningPrintOperation();
        ASSERT_TRUE(operation);
        GNChoosePrinterLayoutManager::sharedInstance().openTempLayoutDidEnd({c.layout});
        mResponder->answerAlert(QStringLiteral("OK"), QString::fromLatin1(c.why));
        operation->printPanel()->accept();
        EXPECT_EQ(mController->runningPrintOperation(), nullptr);
        EXPECT_EQ(mResponder->pendingAnswers(), 0);
        EXPECT_FALSE(QFileInfo::exists(pdf()));
    }

    // A script's select of the set, then the one-face layout: the same error.
    script(QStringLiteral("orderedSetCatagories[\"User Sets\"]/orderedSets[\"Specimens\"]"), QStringLiteral("select"));
    const ScriptReply reply = mController->scriptingService()->engine()->command(
        {}, QStringLiteral("printWithLayout"),
        {{QStringLiteral("layoutFiles"), QStringList{layoutPath(kSingleFace)}}, {QStringLiteral("toFile"), never}});
    ASSERT_FALSE(reply.ok());
    EXPECT_TRUE(reply.errorMessage.contains(QStringLiteral("no font is selected"))) << reply.errorMessage.toStdString();
    EXPECT_FALSE(QFileInfo::exists(never));
}

TEST_F(PrintFromWindow, FontsPrintedInAnotherFaceAreNamedOnceWithWhyToTheUserAndToScripts)
{
    const QString folder = temp(QStringLiteral("damaged"));
    const QString bad = copyFixture(QStringLiteral("broken/notafont.ttf"), folder);
    const QString empty = folder + QStringLiteral("/Empty.ttf");
    writeFile(empty, QByteArray());
    mResponder->answerAlert(QStringLiteral("OK"), QStringLiteral("no font face"));
    const auto set = makeSet(QStringLiteral("Damaged"), {bad, empty, copyFixture(QStringLiteral("GnfixSans.ttf"), folder)});
    ASSERT_EQ(set->numberOfSetEntries(), 3);
    selectInTree(set);

    const auto expectNamed = [&](const QString &text) {
        for (const QString &path : {bad, empty}) {
            EXPECT_EQ(text.count(path), 1) << text.toStdString();
            EXPECT_TRUE(text.contains(path + QStringLiteral(": no font face was found in its file")))
                << text.toStdString();
        }
        EXPECT_FALSE(text.contains(QStringLiteral("Bad font - unknown reason"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("GnfixSans"))) << text.toStdString();
    };
    // From the panel: one alert names both.
    mResponder->answerAlert(QStringLiteral("OK"), QStringLiteral("could not be printed in their own face"));
    printFromPanel();
    EXPECT_EQ(pdfPages(temp(QStringLiteral("Damaged.pdf"))), 1);
    EXPECT_EQ(mResponder->pendingAnswers(), 0);
    ASSERT_FALSE(mResponder->asked().isEmpty());
    expectNamed(mResponder->asked().last().text);

    // By script: the answer's list, one entry each.
    const QVariantMap answer = printedByScript(layoutPath(kList), temp(QStringLiteral("scripted.pdf")));
    const QStringList skipped = answer.value(QStringLiteral("skipped")).toStringList();
    EXPECT_EQ(skipped.size(), 2) << skipped.join(QLatin1Char('|')).toStdString();
    expectNamed(skipped.join(QLatin1Char('\n')));
    EXPECT_TRUE(answer.value(QStringLiteral("missingPictures")).toStringList().isEmpty());
}

// A font whose table directory lists its file's bytes over and over (a
// font of its own, and a collection's one face), or tables that overlap,
// is a bad font wherever bad fonts are named: the import's alert, the red
// status the list draws, a print's fonts printed in another face, to the
// user and to scripts. The program's memory stays near where it was, not
// the file's size times its entries. An honest collection beside them, its
// faces sharing their tables, imports and prints in its own faces.
TEST_F(PrintFromWindow, FontsWhoseTablesPassTheirFileAreBadFontsNamedByTheImportTheListAndThePrint)
{
    const QByteArray real = FaultyTableFonts::realFont();
    if (real.isEmpty())
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    const QString folder = temp(QStringLiteral("faulty"));
    const QStringList bad{folder + QStringLiteral("/Repeated.ttf"), folder + QStringLiteral("/Repeated.ttc"),
                          folder + QStringLiteral("/Overlapping.ttf")};
    writeFile(bad.at(0), FaultyTableFonts::withRepeatedTables(real, 3000, false));
    writeFile(bad.at(1), FaultyTableFonts::withRepeatedTables(real, 3000, true));
    writeFile(bad.at(2), FaultyTableFonts::withOverlappingTables(real));
    const QString honest = copyFixture(QStringLiteral("linux/GnfixSans.ttc"), folder);
    const ResidentPeak peak;

    mResponder->answerAlert(QStringLiteral("OK"), QStringLiteral("3 files with no font face in them"));
    std::optional<LogCapture> log(std::in_place);
    const auto set = makeSet(QStringLiteral("Faulty"), bad + QStringList{honest});
    // The log says what is wrong with each.
    const QString logged = LogCapture::text();
    log.reset();
    const QString pastSize = QStringLiteral(" - table directory lists more bytes of tables than the file holds");
    EXPECT_TRUE(logged.contains(bad.at(0) + pastSize)) << logged.toStdString();
    EXPECT_TRUE(logged.contains(bad.at(1) + pastSize)) << logged.toStdString();
    EXPECT_TRUE(logged.contains(bad.at(2) + QStringLiteral(" - table directory lists tables that overlap")))
        << logged.toStdString();
    EXPECT_EQ(mResponder->pendingAnswers(), 0);
    const QString imported = mResponder->asked().isEmpty() ? QString() : mResponder->asked().last().text;
    for (const QString &path : bad)
        EXPECT_TRUE(imported.contains(path)) << imported.toStdString();
    EXPECT_FALSE(imported.contains(honest)) << imported.toStdString();

    // The list draws the set, the bad fonts by their status in red.
    selectInTree(set);
    ASSERT_TRUE(rowsDrawn());
    const QStringList names = listedNames();
    EXPECT_EQ(names.size(), 4) << names.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(names.count(QStringLiteral("Bad font - unknown reason")), 3) << names.join(QLatin1Char('|')).toStdString();

    const auto expectNamed = [&](const QString &text) {
        for (const QString &path : bad)
            EXPECT_TRUE(text.contains(path + QStringLiteral(": no font face was found in its file"))) << text.toStdString();
        EXPECT_FALSE(text.contains(honest)) << text.toStdString();
    };
    mResponder->answerAlert(QStringLiteral("OK"), QStringLiteral("could not be printed in their own face"));
    printFromPanel();
    const QString printed = temp(QStringLiteral("Faulty.pdf"));
    EXPECT_EQ(pdfPages(printed), 1);
    EXPECT_EQ(mResponder->pendingAnswers(), 0);
    expectNamed(mResponder->asked().isEmpty() ? QString() : mResponder->asked().last().text);
    EXPECT_TRUE(pdfFonts(printed).contains(QStringLiteral("GnfixSans"))) << pdfFonts(printed).toStdString();

    const QVariantMap answer = printedByScript(layoutPath(kList), temp(QStringLiteral("scripted.pdf")));
    const QStringList skipped = answer.value(QStringLiteral("skipped")).toStringList();
    EXPECT_EQ(skipped.size(), 3) << skipped.join(QLatin1Char('|')).toStdString();
    expectNamed(skipped.join(QLatin1Char('\n')));
    EXPECT_LT(peak.riseMegabytes(), 200);
}

TEST_F(PrintFromWindow, PicturesThatCannotBeDrawnAreNamedToTheUserAndToScripts)
{
    // A layout beside its picture: the list layout with a picture kept by
    // reference, and one whose embedded bytes are no picture.
    const QString folder = temp(QStringLiteral("Layouts"));
    const QString logo = copyFixture(QStringLiteral("../pictures/four-colours.png"), folder, QStringLiteral("logo.png"));
    auto referenced = GNPrinterLayoutField::make<GNPrintPagewrightImage>();
    referenced->setImagePath(logo);
    ASSERT_TRUE(referenced->imageError().isEmpty()) << referenced->imageError().toStdString();
    referenced->setStoreFileReference(true);
    referenced->setBounds(QRectF(36, 600, 100, 100));
    QVariantMap broken = referenced->propertyListRepresentation();
    broken.remove(QStringLiteral("ImagePath"));
    broken.insert(QStringLiteral("Image"), QByteArray("These bytes are no picture."));
    const QString layout = folder + QStringLiteral("/With Pictures.gnly");
    writeSpecimenWith(layout, {referenced->propertyListRepresentation(), broken});
    // The picture is gone by the time the layout prints.
    ASSERT_TRUE(QFile::remove(logo));

    selectInTree(mSet);
    const QString pdfPath = temp(QStringLiteral("pictures.pdf"));
    const QVariantMap answer = script({}, QStringLiteral("printWithLayout"),
                                      {{QStringLiteral("layoutFiles"), QStringList{layout}},
                                       {QStringLiteral("toFile"), pdfPath}})
                                   .toMap();
    EXPECT_GE(answer.value(QStringLiteral("pages")).toInt(), 1);
    const QStringList missing = answer.value(QStringLiteral("missingPictures")).toStringList();
    ASSERT_EQ(missing.size(), 2) << missing.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(missing.first().startsWith(logo + QStringLiteral(": "))) << missing.first().toStdString();
    // The embedded one by its frame's place in the layout.
    EXPECT_TRUE(missing.last().startsWith(QStringLiteral("Embedded picture at 36, 600 pt: ")))
        << missing.last().toStdString();
    for (const QString &line : missing)
        EXPECT_GT(line.section(QStringLiteral(": "), 1).size(), 3) << "why: " << line.toStdString();

    // From the panel, with the layout chosen there: the alert names them.
    mController->printAction()->trigger();
    GNPrinterLayoutPrintOperation *operation = mController->runningPrintOperation();
    ASSERT_TRUE(operation);
    GNChoosePrinterLayoutManager::sharedInstance().openTempLayoutDidEnd({layout});
    mResponder->answerAlert(QStringLiteral("OK"), logo);
    operation->printPanel()->accept();
    EXPECT_EQ(mResponder->pendingAnswers(), 0);
    ASSERT_FALSE(mResponder->asked().isEmpty());
    EXPECT_TRUE(mResponder->asked().last().text.contains(QStringLiteral("Embedded picture at 36, 600 pt: ")));
}

TEST_F(PrintFromWindow, AnAlertOfManyPicturesLeftOutNamesTheFirstFewAndItsDetailsNameEveryOne)
{
    // Twelve pictures kept by reference, their files gone by the print:
    // listed whole, the alert would run past the screen's foot and hide
    // its button.
    QList<std::pair<QString, QRectF>> pictures;
    for (int i = 0; i < 12; ++i)
        pictures.append({QStringLiteral("logo-%1.png").arg(i, 2, 10, QLatin1Char('0')),
                         QRectF(36 + 45 * (i % 6), 600 + 45 * (i / 6), 40, 40)});
    QStringList gone;
    const QString layout = layoutOfGonePictures(QStringLiteral("Many Pictures.gnly"), pictures, &gone);
    printFromPanelWithPicturesLeftOut(layout);
    ASSERT_FALSE(mResponder->asked().isEmpty());
    const ScriptedUserInteraction::Question &alert = mResponder->asked().last();
    EXPECT_TRUE(alert.text.contains(QStringLiteral("\u2026 and 2 more (see the details)"))) << alert.text.toStdString();
    int inText = 0;
    for (const QString &file : gone) {
        // Each named once, on a line of its own with why.
        inText += alert.text.count(file + QStringLiteral(": "));
        EXPECT_EQ(alert.details.count(file + QStringLiteral(": ")), 1) << file.toStdString() << " in " << alert.details.toStdString();
    }
    EXPECT_EQ(inText, 10);
}

// Pictures whose names are in other scripts than the program's font has,
// gone by the print: each frame carries its picture's name on paper as the
// window shows it, in a face that has its characters, and the name copies
// out of the PDF.
TEST_F(PrintFromWindow, AMissingPicturesNameInAnyScriptPrintsAsTextInAFaceThatHasIt)
{
    const QFont programFont = QGuiApplication::font();
    QGuiApplication::setFont(QFont(QStringLiteral("Noto Sans")));
    const auto restoreFont = qScopeGuard([&programFont] { QGuiApplication::setFont(programFont); });
    const QStringList names{QStringLiteral("写真.png"), QStringLiteral("कमल.png")};
    QStringList gone;
    const QString layout = layoutOfGonePictures(
        QStringLiteral("Named Pictures.gnly"),
        {{names[0], QRectF(36, 600, 240, 60)}, {names[1], QRectF(296, 600, 240, 60)}}, &gone);
    printFromPanelWithPicturesLeftOut(layout);
    ASSERT_GE(pdfPages(pdf()), 1);

    const QString text = TestSupport::runTool(QStringLiteral("pdftotext"),
                                              {QStringLiteral("-l"), QStringLiteral("1"), pdf(), QStringLiteral("-")});
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(text.contains(name)) << text.toStdString();
        EXPECT_FALSE(LayoutPrintSupport::facesOnPageWithCharacters(pdf(), 1, name).isEmpty())
            << LayoutPrintSupport::fontsOnPage(pdf(), 1).join(QLatin1Char(' ')).toStdString();
    }
}

TEST_F(PrintFromWindow, APictureDamagedPastItsHeaderIsNamedAmongTheMissingPicturesOnceDrawn)
{
    // Its header is whole, so reading the layout finds nothing wrong; its
    // pixels are cut short, found as the page is drawn.
    const QString folder = temp(QStringLiteral("Layouts"));
    const QString cut = copyFixture(QStringLiteral("../pictures/truncated.png"), folder, QStringLiteral("cut.png"));
    auto named = GNPrinterLayoutField::make<GNPrintPagewrightImage>();
    named->setImageFileAlias(AliasRecord::fromPath(cut));
    named->setBounds(QRectF(36, 600, 100, 100));
    const QString layout = folder + QStringLiteral("/Cut Picture.gnly");
    writeSpecimenWith(layout, {named->propertyListRepresentation()});

    selectInTree(mSet);
    const QVariantMap answer = script({}, QStringLiteral("printWithLayout"),
                                      {{QStringLiteral("layoutFiles"), QStringList{layout}},
                                       {QStringLiteral("toFile"), temp(QStringLiteral("cut.pdf"))}})
                                   .toMap();
    EXPECT_GE(answer.value(QStringLiteral("pages")).toInt(), 1);
    const QStringList missing = answer.value(QStringLiteral("missingPictures")).toStringList();
    ASSERT_EQ(missing.size(), 1) << missing.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(missing.first().startsWith(cut + QStringLiteral(": The picture is damaged")))
        << missing.first().toStdString();
}

// A layout the user made whose many image fields show a picture the user
// chose in Pagewright's image pane, from another folder: Glyphnest prints
// it in every field, and reads the list of chosen pictures from
// Pagewright's defaults once for the whole print, not once a field. The
// defaults are those an earlier Pagewright wrote, one list under the key
// it used.
TEST_F(PrintFromWindow, ManyFieldsOfAPictureTheUserChosePrintItWithTheChosenListReadOnce)
{
    const QString logo = copyFixture(QStringLiteral("../pictures/four-colours.png"), temp(QStringLiteral("Elsewhere")),
                                     QStringLiteral("logo.png"));
    const QString editorDefaults = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                                       .filePath(QStringLiteral("Pagewright.plist"));
    {
        UserDefaults editor(editorDefaults);
        editor.setObject(QVariantList{QFileInfo(logo).canonicalFilePath()}, GNChosenPictureFiles::kDefaultsKey);
        ASSERT_TRUE(editor.synchronize()) << editor.errorString().toStdString();
    }
    QVariantList fields;
    for (int i = 0; i < 300; ++i) {
        auto field = GNPrinterLayoutField::make<GNPrintPagewrightImage>();
        field->setImageFileAlias(AliasRecord::fromPath(logo));
        field->setBounds(QRectF(36 + 18 * (i % 30), 560 + 18 * (i / 30), 16, 16));
        fields.append(field->propertyListRepresentation());
    }
    const QString layout = temp(QStringLiteral("Layouts")) + QStringLiteral("/Logos.gnly");
    QDir().mkpath(temp(QStringLiteral("Layouts")));
    writeSpecimenWith(layout, fields);

    selectInTree(mSet);
    const QString pdfPath = temp(QStringLiteral("logos.pdf"));
    const quint64 readsBefore = GNChosenPictureFiles::listReads();
    const QVariantMap answer = script({}, QStringLiteral("printWithLayout"),
                                      {{QStringLiteral("layoutFiles"), QStringList{layout}},
                                       {QStringLiteral("toFile"), pdfPath}})
                                   .toMap();
    EXPECT_EQ(GNChosenPictureFiles::listReads() - readsBefore, 1u);
    EXPECT_GE(answer.value(QStringLiteral("pages")).toInt(), 1);
    EXPECT_TRUE(answer.value(QStringLiteral("missingPictures")).toStringList().isEmpty())
        << answer.value(QStringLiteral("missingPictures")).toStringList().join(QLatin1Char('|')).toStdString();
    const QStringList images = TestSupport::runTool(QStringLiteral("pdfimages"),
                                                    {QStringLiteral("-list"), QStringLiteral("-f"), QStringLiteral("1"),
                                                     QStringLiteral("-l"), QStringLiteral("1"), pdfPath})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_GE(images.size(), 3) << images.join(QLatin1Char('\n')).toStdString(); // two heading lines, the pictures
    QFile::remove(editorDefaults);
}

} // namespace
