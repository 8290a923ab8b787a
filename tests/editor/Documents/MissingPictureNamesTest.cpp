// The frame of a picture that cannot be found carries the picture's name,
// on paper as on the screen: a name in any script prints in the faces the
// window draws it in (the program's font, and the faces it falls back to
// for the characters that one lacks), and copies out of the PDF as text.

#include "DocumentWindowFixture.h"
#include "LayoutPrintSupport.h"
#include "TestSupport.h"

#include "editor/Documents/GNPrintPagewrightWindowController.h"
#include "layout/Fields/GNPrintPagewrightImage.h"

#include <QAction>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <iterator>

namespace {

class MissingPictureNames : public DocumentWindowFixture
{
protected:
    // An image field at bounds naming a picture file that is not there.
    void missingPicture(const QRectF &bounds, const QString &fileName)
    {
        auto field = GNPrinterLayoutField::make<GNPrintPagewrightImage>();
        field->setBounds(bounds);
        field->setImagePath(path(fileName));
        EXPECT_TRUE(field->isPictureMissing()) << fileName.toStdString();
        mDocument->undoManager()->disableUndoRegistration();
        mDocument->currentLayoutLayer()->insertLayoutField(field, 0);
        mDocument->undoManager()->enableUndoRegistration();
        mDocument->currentLayoutLayer()->clearSelection();
    }
};

} // namespace

TEST_F(MissingPictureNames, ExportedAsPdfEachNamePrintsInAFaceThatHasItsCharactersAndCopiesOut)
{
    ASSERT_TRUE(TestSupport::haveTool(QStringLiteral("pdftotext")) && TestSupport::haveTool(QStringLiteral("pdffonts")));
    // The program's font draws Latin letters only; the window falls back
    // to other faces for the rest.
    const QFont programFont = QGuiApplication::font();
    QGuiApplication::setFont(QFont(QStringLiteral("Noto Sans")));
    const auto restoreFont = qScopeGuard([&programFont] { QGuiApplication::setFont(programFont); });
    // Each name, and what pdftotext gives back of it: the name itself; of
    // a right-to-left name with a Latin ending, its words, which it reads
    // in an order of its own.
    const struct
    {
        QString name;
        QStringList copiesOut;
    } names[] = {
        {QStringLiteral("写真.png"), {QStringLiteral("写真.png")}},
        {QStringLiteral("कमल.png"), {QStringLiteral("कमल.png")}},
        {QStringLiteral("صورة.png"), {QStringLiteral("صورة"), QStringLiteral("png")}},
        {QStringLiteral("Beach photo.png"), {QStringLiteral("Beach photo.png")}},
    };
    for (int i = 0; i < int(std::size(names)); ++i)
        missingPicture(QRectF(60, 60 + 90 * i, 240, 60), names[i].name);

    const QString pdf = path(QStringLiteral("layout.pdf"));
    mResponder.answerChooseSaveFile(pdf);
    mResponder.answerAlert(QStringLiteral("OK"), QStringLiteral("Some pictures of the layout could not be exported."));
    mWindow->action("actionExportPDF")->trigger();
    mResponder.verify();
    ASSERT_TRUE(QFile::exists(pdf));

    // Letters in their presentation forms read as the letters, without the
    // marks of direction pdftotext puts around a right-to-left word.
    QString text = TestSupport::runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")})
                       .normalized(QString::NormalizationForm_KC);
    text.removeIf([](QChar c) { return c.category() == QChar::Other_Format; });
    for (const auto &row : names) {
        SCOPED_TRACE(row.name.toStdString());
        for (const QString &part : row.copiesOut)
            EXPECT_TRUE(text.contains(part)) << text.toStdString();
        EXPECT_FALSE(LayoutPrintSupport::facesOnPageWithCharacters(pdf, 1, row.name).isEmpty())
            << LayoutPrintSupport::fontsOnPage(pdf, 1).join(QLatin1Char(' ')).toStdString();
    }
}
