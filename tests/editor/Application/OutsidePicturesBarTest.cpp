// The bar a layout from elsewhere opens with when it names pictures outside
// its folder: it names every file showing them lets in (full paths, links
// followed, in a list that scrolls), offers only picture files, can be
// dismissed, and stays a few lines high however many it names. Show
// Pictures lets in the files named and no other, records them with one
// write, apart from the pictures the user chose in the image pane, so none
// of those is ever pushed out, in Pagewright or in Glyphnest's print.

#include "EditorAppTestSupport.h"
#include "../Documents/EditorTestSupport.h"
#include "LayoutPrintSupport.h"
#include "PrintTestFonts.h"
#include "TestSupport.h"

#include "core/Sets/GNSetsManager.h"
#include "editor/Panes/PW_ImageInspector.h"
#include "layout/Fields/GNPrintPagewrightImage.h"
#include "layout/Preferences/GNChosenPictureFiles.h"
#include "layout/Printing/GNPrinterLayoutPrintOperation.h"
#include "layout/Printing/GNPrinterLayoutPrintingView.h"
#include "platform/Coding/PropertyList.h"
#include "platform/Files/AliasRecord.h"
#include "platform/Foundation/UserDefaults.h"
#include "platform/Interface/ScriptedUserInteraction.h"
#include "platform/Printing/PrintInfo.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPageLayout>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace EditorTestSupport;

namespace {

QStringList recorded(const QString &key)
{
    QStringList files;
    for (const QVariant &entry : UserDefaults::standardUserDefaults().objectForKey(key).toList())
        files.append(entry.toString());
    return files;
}

void forgetRecordedPictures()
{
    UserDefaults::standardUserDefaults().removeObjectForKey(GNChosenPictureFiles::kDefaultsKey);
    UserDefaults::standardUserDefaults().removeObjectForKey(GNChosenPictureFiles::kAllowedKey);
}

// A layout file of one layer whose image fields name these files, as a
// layout made elsewhere names them: by alias, the bytes to be embedded at
// the next save, none brought along.
void writeLayoutNaming(const QString &layout, const QStringList &files)
{
    QVariantList fields;
    for (qsizetype i = 0; i < files.size(); ++i) {
        auto field = GNPrinterLayoutField::make<GNPrintPagewrightImage>();
        field->setBounds(QRectF(36 + 12 * (i % 40), 36 + 12 * (i / 40), 10, 10));
        field->setImageFileAlias(AliasRecord::fromPath(files[i]));
        field->setStoreFileReference(false);
        fields.append(field->propertyListRepresentation());
    }
    const QVariantMap layer{{QStringLiteral("LayoutLayerName"), QStringLiteral("Layer 1")},
                            {QStringLiteral("LayoutFieldsList"), fields}};
    TestSupport::writeFile(layout, PropertyList::writeOpenStep(QVariantMap{
                                       {QStringLiteral("LayoutLayersList"), QVariantList{layer}}}));
}

QList<std::shared_ptr<GNPrintPagewrightImage>> imagesOf(const GNPrintPagewrightDocument &document)
{
    QList<std::shared_ptr<GNPrintPagewrightImage>> images;
    for (const auto &field : document.currentLayerFields())
        images.append(std::dynamic_pointer_cast<GNPrintPagewrightImage>(field));
    return images;
}

class OutsidePicturesBar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mTemp.isValid());
        registerTestKind();
        GNSelectedLayoutFieldManager::defaultManager().reset();
        forgetRecordedPictures();
        for (const char *folder : {"received", "elsewhere", "private", "mine"})
            ASSERT_TRUE(QDir(mTemp.path()).mkpath(QString::fromLatin1(folder)));
        mPictureBytes = TestSupport::readFile(TestSupport::fixturePath(QStringLiteral("pictures/four-colours.png")));
        ASSERT_FALSE(mPictureBytes.isEmpty());
    }
    void TearDown() override
    {
        quitWithoutQuestions(mApp);
        forgetRecordedPictures();
        GNSetsManager::resetSharedInstance();
    }
    QString path(const char *name) const { return mTemp.filePath(QString::fromLatin1(name)); }
    QString picture(const char *name) const
    {
        TestSupport::writeFile(path(name), mPictureBytes);
        return QFileInfo(path(name)).canonicalFilePath();
    }
    QWidget *bar(GNPrintPagewrightWindowController *window) const
    {
        auto *found = window->findChild<QWidget *>(QStringLiteral("mPicturesOutsideBar"));
        return found && found->isVisible() ? found : nullptr;
    }
    // The files the bar names, one a line.
    QPlainTextEdit *barList(GNPrintPagewrightWindowController *window) const
    {
        QWidget *shown = bar(window);
        return shown ? shown->findChild<QPlainTextEdit *>(QStringLiteral("mPicturesOutsideList")) : nullptr;
    }
    QStringList namedFiles(GNPrintPagewrightWindowController *window) const
    {
        QPlainTextEdit *list = barList(window);
        return list ? list->toPlainText().split(QLatin1Char('\n')) : QStringList();
    }
    // All the bar says: its sentence, then the files it names.
    QString barText(GNPrintPagewrightWindowController *window) const
    {
        QWidget *shown = bar(window);
        if (!shown)
            return {};
        return shown->findChild<QLabel *>(QStringLiteral("mPicturesOutsideLabel"))->text() + QLatin1Char('\n')
            + namedFiles(window).join(QLatin1Char('\n'));
    }
    void click(GNPrintPagewrightWindowController *window, const char *button) const
    {
        QWidget *shown = bar(window);
        ASSERT_TRUE(shown);
        auto *found = shown->findChild<QPushButton *>(QString::fromLatin1(button));
        ASSERT_TRUE(found) << button;
        QTest::mouseClick(found, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // Opens layout, and turns the event loop till the pictures it names,
    // read once the window is up, are read.
    GNPrintPagewrightWindowController *open(const QString &layout)
    {
        GNPrintPagewrightWindowController *window = mApp.openDocument(layout);
        if (window) {
            window->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window, TestSupport::kHangMsecs));
            while (window->document()->picturesLeftToRead() > 0)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        QCoreApplication::processEvents();
        return window;
    }

    QTemporaryDir mTemp;
    QByteArray mPictureBytes;
    GNPrintPagewrightAppController mApp;
};

} // namespace

TEST_F(OutsidePicturesBar, NamesTheFilesItLetsInByTheirFullPathsAndOffersOnlyPictures)
{
    const QString stamp = picture("elsewhere/stamp.png");
    // A link in the layout's own folder to a private picture.
    const QString secret = picture("private/secret2.png");
    ASSERT_TRUE(QFile::link(secret, path("received/link.png")));
    // What is no picture: a text file, a pipe, a device, a /proc entry.
    TestSupport::writeFile(path("elsewhere/passwd"), "root:x:0:0:root:/root:/bin/bash\n");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("elsewhere/pipe.png")).constData(), 0600), 0);
    const QStringList named{stamp,
                            path("received/link.png"),
                            path("elsewhere/passwd"),
                            path("elsewhere/pipe.png"),
                            QStringLiteral("/dev/zero"),
                            QStringLiteral("/proc/self/environ")};
    for (const char *name : {"received/first.gnly", "received/second.gnly"})
        writeLayoutNaming(path(name), named);

    // Opened, the bar names the two pictures, the link by what it leads
    // to, and nothing else.
    GNPrintPagewrightWindowController *first = open(path("received/first.gnly"));
    ASSERT_TRUE(first);
    const QString text = barText(first);
    EXPECT_TRUE(text.contains(QStringLiteral(" 2 pictures "))) << text.toStdString();
    EXPECT_TRUE(text.contains(stamp)) << text.toStdString();
    EXPECT_TRUE(text.contains(secret)) << text.toStdString();
    for (const char *never : {"link.png", "passwd", "pipe", "/dev/zero", "environ"})
        EXPECT_FALSE(text.contains(QString::fromLatin1(never))) << never << " in " << text.toStdString();

    // Dismissed, it goes and lets nothing in.
    click(first, "mDismissPicturesButton");
    EXPECT_FALSE(bar(first));
    EXPECT_TRUE(recorded(GNChosenPictureFiles::kAllowedKey).isEmpty());
    for (const auto &image : imagesOf(*first->document()))
        EXPECT_TRUE(image->isPictureMissing()) << image->imagePath().toStdString();

    // Show Pictures lets in the two pictures, recorded with one write, as
    // the files the bar named; the rest stay unread and unrecorded.
    GNPrintPagewrightWindowController *second = open(path("received/second.gnly"));
    ASSERT_TRUE(second);
    const quint64 writesBefore = GNChosenPictureFiles::listWrites();
    click(second, "mShowPicturesButton");
    EXPECT_FALSE(bar(second));
    EXPECT_EQ(GNChosenPictureFiles::listWrites() - writesBefore, 1u);
    QStringList allowed = recorded(GNChosenPictureFiles::kAllowedKey);
    allowed.sort();
    QStringList expected{stamp, secret};
    expected.sort();
    EXPECT_EQ(allowed, expected);
    EXPECT_TRUE(recorded(GNChosenPictureFiles::kDefaultsKey).isEmpty());
    for (const auto &image : imagesOf(*second->document())) {
        const bool picture = QStringList{stamp, secret, path("received/link.png")}.contains(image->imagePath());
        EXPECT_EQ(image->isPictureMissing(), !picture) << image->imagePath().toStdString();
        EXPECT_EQ(image->image().isNull(), !picture) << image->imagePath().toStdString();
    }
    EXPECT_FALSE(second->document()->isModified());
}

TEST_F(OutsidePicturesBar, TheUsersOwnPictureOutlastsShowPicturesOnALayoutOf1100OutsidePictures)
{
    // The user's own layout, its picture chosen in the image pane from
    // another folder.
    const QString logo = picture("elsewhere/logo.png");
    const QString mine = path("mine/mine.gnly");
    {
        auto document = GNPrintPagewrightDocument::make();
        GNSelectedLayoutFieldManager::defaultManager().setLayoutFieldsDocument(document);
        auto field = GNPrinterLayoutField::make<GNPrintPagewrightImage>();
        field->setBounds(QRectF(36, 36, 120, 80));
        document->currentLayoutLayer()->insertLayoutField(field, 0);
        document->currentLayoutLayer()->selectLayoutField(field);
        PW_ImageInspector &pane = PW_ImageInspector::sharedInstance();
        pane.setFieldBeingInspected(field);
        ScriptedUserInteraction answers;
        answers.answerChooseFiles({logo});
        auto *previous = UserInteraction::setCurrent(&answers);
        pane.baseView()->findChild<QPushButton *>(QStringLiteral("mChooseImageButton"))->click();
        UserInteraction::setCurrent(previous);
        pane.setFieldBeingInspected(nullptr);
        ASSERT_FALSE(field->image().isNull()) << field->imageError().toStdString();
        QString error;
        ASSERT_TRUE(document->writeToFile(mine, &error)) << error.toStdString();
        GNSelectedLayoutFieldManager::defaultManager().reset();
    }
    ASSERT_EQ(recorded(GNChosenPictureFiles::kDefaultsKey), QStringList{logo});

    // A received layout naming 1,100 pictures of another folder.
    ASSERT_TRUE(QDir(mTemp.path()).mkpath(QStringLiteral("elsewhere/many")));
    QStringList many;
    for (int i = 0; i < 1100; ++i) {
        many.append(path("elsewhere/many/") + QStringLiteral("p%1.png").arg(i, 4, 10, QLatin1Char('0')));
        TestSupport::writeFile(many.last(), mPictureBytes);
    }
    writeLayoutNaming(path("received/many.gnly"), many);

    // Opened, with the list of chosen pictures read once, the bar names
    // every one of them, in a list that scrolls, and leaves the page in
    // sight.
    const quint64 readsBefore = GNChosenPictureFiles::listReads();
    GNPrintPagewrightWindowController *window = open(path("received/many.gnly"));
    ASSERT_TRUE(window);
    EXPECT_EQ(GNChosenPictureFiles::listReads() - readsBefore, 1u);
    const QString text = barText(window);
    EXPECT_TRUE(text.contains(QStringLiteral("1,100 pictures"))) << text.left(200).toStdString();
    QStringList expected;
    for (const QString &file : many)
        expected.append(QFileInfo(file).canonicalFilePath());
    EXPECT_EQ(namedFiles(window), expected);
    EXPECT_GT(barList(window)->verticalScrollBar()->maximum(), 0) << "the list scrolls";
    // In a narrow window too, the bar is as tall as its lines, no taller.
    for (const int width : {window->width(), 360}) {
        SCOPED_TRACE(width);
        window->resize(width, window->height());
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        auto *label = bar(window)->findChild<QLabel *>(QStringLiteral("mPicturesOutsideLabel"));
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        EXPECT_LT(bar(window)->height() * 3, window->centralWidget()->height());
    }

    // Show Pictures: one write, every picture shown.
    const quint64 writesBefore = GNChosenPictureFiles::listWrites();
    click(window, "mShowPicturesButton");
    EXPECT_EQ(GNChosenPictureFiles::listWrites() - writesBefore, 1u);
    int shown = 0;
    for (const auto &image : imagesOf(*window->document()))
        shown += image->hasPicture() ? 1 : 0;
    EXPECT_EQ(shown, 1100);
    EXPECT_EQ(recorded(GNChosenPictureFiles::kAllowedKey).size(), 1100);
    EXPECT_EQ(recorded(GNChosenPictureFiles::kDefaultsKey), QStringList{logo});

    // The user's own layout, reopened, shows its picture with no bar.
    GNPrintPagewrightWindowController *own = open(mine);
    ASSERT_TRUE(own);
    EXPECT_FALSE(bar(own));
    const auto images = imagesOf(*own->document());
    ASSERT_EQ(images.size(), 1);
    EXPECT_FALSE(images.first()->image().isNull()) << images.first()->missingPictureReason().toStdString();

    // And Glyphnest prints it.
    PrintInfo::setSharedPrintInfo(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
    GNSetsManager::resetSharedInstance();
    const auto fonts = PrintTestFonts::setOfFiles({TestSupport::fixturePath(QStringLiteral("fonts/GnfixSans.ttf"))});
    GNSetsManager::sharedInstance().setSelectedSetEntry(fonts);
    GNSetsManager::sharedInstance().setSelectedEntryFonts(IndexSet{0});
    GNPrinterLayoutPrintingView loader(QRectF(0, 0, 612, 792));
    const auto printed = loader.loadLayout(mine);
    ASSERT_TRUE(printed.has_value() && printed->size() == 1);
    EXPECT_FALSE(std::static_pointer_cast<GNPrintPagewrightImage>(printed->first())->isPictureMissing());
    GNPrinterLayoutPrintingView view(QRectF(0, 0, 612, 792), *printed);
    const QString pdf = path("mine/mine.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
    QString error;
    ASSERT_EQ(GNPrinterLayoutPrintOperation::drawPages(view, printer, 1, 0, &error), 1) << error.toStdString();
    const QStringList pdfImages = TestSupport::runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(pdfImages.size(), 3) << pdfImages.join(QLatin1Char('\n')).toStdString(); // two heading lines, the picture
}

TEST_F(OutsidePicturesBar, ShowPicturesLetsInTheFilesTheBarNamedAndNoOther)
{
    // Four harmless pictures from elsewhere, then a private one, each of
    // bytes of its own; and one more private picture another layout names.
    ASSERT_TRUE(QDir(mTemp.path()).mkpath(QStringLiteral("private/Private")));
    const auto pictureOf = [this](const char *name, Qt::GlobalColor colour) {
        QImage image(6, 6, QImage::Format_RGB32);
        image.fill(colour);
        TestSupport::writeFile(path(name), GNLayoutPictureReader::encodedData(image));
        return QFileInfo(path(name)).canonicalFilePath();
    };
    const QStringList harmless{pictureOf("elsewhere/a.png", Qt::red), pictureOf("elsewhere/b.png", Qt::green),
                               pictureOf("elsewhere/c.png", Qt::blue), pictureOf("elsewhere/d.png", Qt::yellow)};
    const QString passport = pictureOf("private/Private/passport.png", Qt::cyan);
    const QString diary = pictureOf("private/Private/diary.png", Qt::darkRed);
    const QStringList five = harmless + QStringList{passport};
    writeLayoutNaming(path("received/five.gnly"), five);
    writeLayoutNaming(path("received/diary.gnly"), {diary});

    // The bar names all five, the private one too.
    GNPrintPagewrightWindowController *window = open(path("received/five.gnly"));
    ASSERT_TRUE(window);
    EXPECT_TRUE(barText(window).contains(QStringLiteral(" 5 pictures "))) << barText(window).toStdString();
    EXPECT_EQ(namedFiles(window), five);

    // While it is up, a field naming another outside picture is pasted in
    // from the other layout: the bar never named it.
    GNPrintPagewrightWindowController *other = open(path("received/diary.gnly"));
    ASSERT_TRUE(other);
    QApplication::clipboard()->clear();
    other->findChild<QAction *>(QStringLiteral("actionSelectAll"))->trigger();
    {
        // The clipboard's pictures of the copy leave the picture out, and
        // the copy says so.
        ScriptedUserInteraction answers([](const QString &m) { ADD_FAILURE() << m.toStdString(); });
        answers.answerAlert(QStringLiteral("OK"), QStringLiteral("diary.png: "));
        other->findChild<QAction *>(QStringLiteral("actionCopy"))->trigger();
        answers.verify();
    }
    window->activateWindow();
    QCoreApplication::processEvents();
    window->findChild<QAction *>(QStringLiteral("actionPaste"))->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(imagesOf(*window->document()).size(), 6);
    EXPECT_EQ(window->document()->pictureFilesOutsideFolder().size(), 6);

    // Show Pictures lets in the five named, and records them: not the
    // pasted one.
    click(window, "mShowPicturesButton");
    QStringList allowed = recorded(GNChosenPictureFiles::kAllowedKey);
    allowed.sort();
    QStringList expected = five;
    expected.sort();
    EXPECT_EQ(allowed, expected);
    for (const auto &image : imagesOf(*window->document())) {
        const bool named = five.contains(QFileInfo(image->imagePath()).canonicalFilePath());
        EXPECT_EQ(image->hasPicture(), named) << image->imagePath().toStdString();
    }
    EXPECT_EQ(window->document()->pictureFilesOutsideFolder(), QStringList{diary});

    // Saved as another layout, it embeds the five pictures' bytes, never
    // the one the user was not shown.
    const QString copy = path("received/copy.gnly");
    QString error;
    ASSERT_TRUE(window->document()->writeToFile(copy, &error)) << error.toStdString();
    QSet<QByteArray> embedded;
    const QVariantMap top = PropertyList::read(TestSupport::readFile(copy)).toMap();
    for (const QVariant &field : top.value(QStringLiteral("LayoutLayersList")).toList().value(0).toMap().value(QStringLiteral("LayoutFieldsList")).toList())
        embedded.insert(field.toMap().value(QStringLiteral("Image")).toByteArray());
    embedded.remove(QByteArray());
    QSet<QByteArray> fiveBytes;
    for (const QString &file : five)
        fiveBytes.insert(TestSupport::readFile(file));
    EXPECT_EQ(embedded, fiveBytes);
    EXPECT_FALSE(embedded.contains(TestSupport::readFile(diary)));
}
