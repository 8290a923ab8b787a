// Pictures left out of what the editor makes of a layout (its exports, the
// clipboard's pictures of a copy): the file is still made, and the user is
// told which pictures were left out, each named apart with why: a file by
// its name, an embedded picture by its frame's place.

#include "DocumentWindowFixture.h"
#include "EditorTestSupport.h"
#include "PdfPictureFixtures.h"
#include "PictureFixtures.h"
#include "TestSupport.h"

#include "editor/Application/GNPrintPagewrightAppController.h"
#include "editor/Documents/GNPrintPagewrightWindowController.h"
#include "editor/UI/GNPrinterLayoutFieldView.h"
#include "layout/Fields/GNPrintPagewrightImage.h"
#include "layout/Layers/GNLayoutLimits.h"
#include "layout/Pictures/GNLayoutPictureReader.h"
#include "layout/Pictures/GNPdfPictureProcess.h"
#include "platform/Interface/ScriptedUserInteraction.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class PicturesLeftOut : public DocumentWindowFixture
{
protected:
    // An image field at bounds put in front, without undo: its picture
    // read from a file of those bytes when a file name is given, embedded
    // as a dropped picture is otherwise.
    std::shared_ptr<GNPrintPagewrightImage> picture(const QRectF &bounds, const QByteArray &bytes,
                                                    const QString &fileName = {})
    {
        auto field = GNPrinterLayoutField::make<GNPrintPagewrightImage>();
        field->setBounds(bounds);
        if (fileName.isEmpty()) {
            const GNLayoutPictureReader::Picture read = GNLayoutPictureReader::checkData(bytes);
            EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
            field->setPicture(read);
        } else {
            TestSupport::writeFile(path(fileName), bytes);
            field->setImagePath(path(fileName));
        }
        EXPECT_TRUE(field->hasPicture()) << field->imageError().toStdString();
        mDocument->undoManager()->disableUndoRegistration();
        mDocument->currentLayoutLayer()->insertLayoutField(field, 0);
        mDocument->undoManager()->enableUndoRegistration();
        mDocument->currentLayoutLayer()->clearSelection();
        return field;
    }

    // The lines an alert's informative text lists under its heading.
    static QStringList listed(const ScriptedUserInteraction::Question &question, const QString &heading)
    {
        const qsizetype at = question.text.indexOf(heading);
        if (at < 0)
            return {};
        return question.text.mid(at + heading.size()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

};

} // namespace

TEST_F(PicturesLeftOut, ExportsAreWrittenAndNameEveryPictureLeftOutApart)
{
    // Three pictures whose drawing no limit lets finish, each stopped by
    // its helper's second: one from a file, two embedded at other places;
    // and an honest embedded one, which is drawn.
    const GNPdfPictureProcess::ScopedHelperLimit limit(1);
    picture(QRectF(300, 60, 120, 120), PdfPictureFixtures::tilingPattern(), QStringLiteral("tiling.pdf"));
    picture(QRectF(40, 60, 120, 120), PdfPictureFixtures::tilingPattern());
    picture(QRectF(40, 300.5, 120, 120), PdfPictureFixtures::tilingPattern());
    const auto honest = picture(QRectF(300, 300, 80, 40), PdfPictureFixtures::page("0 0 1 rg 0 0 80 40 re f"));

    const struct
    {
        const char *action;
        QString file;
        QByteArray starts;
    } exports[] = {
        {"actionExportPDF", path(QStringLiteral("layout.pdf")), "%PDF"},
        {"actionExportTIFF", path(QStringLiteral("layout.tiff")), "II*"},
    };
    const QString heading = QStringLiteral("Pictures left out, their frames exported empty:\n");
    for (const auto &row : exports) {
        SCOPED_TRACE(row.action);
        mResponder.answerChooseSaveFile(row.file);
        mResponder.answerAlert(QStringLiteral("OK"), QStringLiteral("Some pictures of the layout could not be exported."));
        mWindow->action(row.action)->trigger();
        mResponder.verify();
        // Written all the same, as a print is.
        QFile written(row.file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.read(4).startsWith(row.starts));
        ASSERT_FALSE(mResponder.asked().isEmpty());
        const QStringList lines = listed(mResponder.asked().last(), heading);
        ASSERT_EQ(lines.size(), 3) << mResponder.asked().last().text.toStdString();
        // The file by its name as before; the embedded ones by their
        // frames' places, as the bounds pane gives them.
        const QStringList named{QStringLiteral("tiling.pdf: "), QStringLiteral("Embedded picture at 40, 60 pt: "),
                                QStringLiteral("Embedded picture at 40, 300.5 pt: ")};
        for (const QString &name : named) {
            const auto line = std::find_if(lines.begin(), lines.end(),
                                           [&name](const QString &l) { return l.startsWith(name); });
            ASSERT_NE(line, lines.end()) << name.toStdString() << " in " << lines.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(line->contains(QStringLiteral("processor time"))) << line->toStdString();
        }
    }
    EXPECT_FALSE(honest->isPictureMissing()) << honest->missingPictureReason().toStdString();
    // The honest picture is on the page.
    const QString images = TestSupport::runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), exports[0].file});
    EXPECT_TRUE(images.contains(QStringLiteral(" image "))) << images.toStdString();

    // An export of only honest pictures tells nothing.
    for (const auto &field : mDocument->currentLayerFields()) {
        if (field != honest)
            mDocument->currentLayoutLayer()->removeLayoutField(field);
    }
    mResponder.answerChooseSaveFile(path(QStringLiteral("honest.pdf")));
    const qsizetype asked = mResponder.asked().size();
    mWindow->action("actionExportPDF")->trigger();
    mResponder.verify();
    EXPECT_EQ(mResponder.asked().size(), asked + 1) << "only the save panel";
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("honest.pdf"))));
}

TEST_F(PicturesLeftOut, CopyNamesThePicturesItsClipboardPicturesLeaveOut)
{
    const GNPdfPictureProcess::ScopedHelperLimit limit(1);
    // A picture already left out (its frame empty) by an export, and one
    // added since, still to be drawn, which its helper's limit stops after
    // the copy.
    const auto leftOut = picture(QRectF(40, 60, 120, 120), PdfPictureFixtures::tilingPattern());
    const auto blue = picture(QRectF(40, 300, 80, 40), PdfPictureFixtures::page("0 0 1 rg 0 0 80 40 re f"));
    QString error;
    ASSERT_TRUE(mDocument->exportCurrentLayer(path(QStringLiteral("first.pdf")), QStringLiteral("pdf"), &error))
        << error.toStdString();
    ASSERT_TRUE(leftOut->isPictureMissing());
    const auto later = picture(QRectF(200, 60, 120, 120), PdfPictureFixtures::tilingPattern() + "% later\n");
    const QString heading = QStringLiteral("Pictures left out, their frames copied empty:\n");

    // Edit > Copy of the three: the one left out is named at once, alone.
    for (const auto &field : {leftOut, later, blue})
        mDocument->currentLayoutLayer()->selectLayoutField(field);
    mWindow->validateActions();
    mResponder.answerAlert(QStringLiteral("OK"), QStringLiteral("Some pictures of the selection could not be copied."));
    mWindow->action("actionCopy")->trigger();
    mResponder.verify();
    ASSERT_FALSE(mResponder.asked().isEmpty());
    QStringList lines = listed(mResponder.asked().last(), heading);
    ASSERT_EQ(lines.size(), 1) << mResponder.asked().last().text.toStdString();
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("Embedded picture at 40, 60 pt: "))) << lines.first().toStdString();

    // Once the other is stopped, the clipboard's pictures are made again
    // without it, and it is named then.
    mResponder.answerAlert(QStringLiteral("OK"), QStringLiteral("Some pictures of the selection could not be copied."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return mResponder.pendingAnswers() == 0; }, 120000));
    mResponder.verify();
    EXPECT_TRUE(later->isPictureMissing());
    lines = listed(mResponder.asked().last(), heading);
    ASSERT_EQ(lines.size(), 1) << mResponder.asked().last().text.toStdString();
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("Embedded picture at 200, 60 pt: "))) << lines.first().toStdString();
    EXPECT_TRUE(lines.first().contains(QStringLiteral("processor time"))) << lines.first().toStdString();
    EXPECT_FALSE(blue->isPictureMissing());
}

TEST_F(PicturesLeftOut, AnAlertOfManyPicturesLeftOutNamesTheFirstFewAndItsDetailsNameEveryOne)
{
    // Twelve frames whose files are gone: listed whole, the alert would run
    // past the screen's foot and hide its button.
    QStringList names;
    for (int i = 0; i < 12; ++i) {
        names << QStringLiteral("gone-%1.png").arg(i, 2, 10, QLatin1Char('0'));
        auto field = GNPrinterLayoutField::make<GNPrintPagewrightImage>();
        field->setBounds(QRectF(40 + 45 * (i % 6), 60 + 60 * (i / 6), 40, 40));
        field->setImagePath(path(names.last()));
        ASSERT_TRUE(field->isPictureMissing());
        mDocument->undoManager()->disableUndoRegistration();
        mDocument->currentLayoutLayer()->insertLayoutField(field, 0);
        mDocument->undoManager()->enableUndoRegistration();
    }
    mDocument->currentLayoutLayer()->clearSelection();

    const QString heading = QStringLiteral("Pictures left out, their frames exported empty:\n");
    mResponder.answerChooseSaveFile(path(QStringLiteral("many.pdf")));
    mResponder.answerAlert(QStringLiteral("OK"), QStringLiteral("Some pictures of the layout could not be exported."));
    mWindow->action("actionExportPDF")->trigger();
    mResponder.verify();
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("many.pdf"))));
    ASSERT_FALSE(mResponder.asked().isEmpty());
    const ScriptedUserInteraction::Question &alert = mResponder.asked().last();
    const QStringList lines = listed(alert, heading);
    ASSERT_EQ(lines.size(), 11) << alert.text.toStdString();
    EXPECT_EQ(lines.last(), QStringLiteral("\u2026 and 2 more (see the details)"));
    int inText = 0;
    for (const QString &name : names) {
        // Each named once, on a line of its own with why.
        inText += alert.text.count(name + QStringLiteral(": "));
        EXPECT_EQ(alert.details.count(name + QStringLiteral(": ")), 1) << name.toStdString() << " in " << alert.details.toStdString();
    }
    EXPECT_EQ(inText, 10);
}

// A page whose pictures together cost more than a page's work: the PDF is
// written with those that fit, and the others, weighed by their headers and
// left out before they are decoded, are named with why. (The page's work is
// cut to what decoding three of them costs; the pictures are plain PNGs of
// a few kilobytes.)
TEST_F(PicturesLeftOut, AnExportLeavesOutThePicturesPastThePagesWorkAndNamesThem)
{
    constexpr int kPictures = 6;
    constexpr qint64 kPixels = 3000LL * 3000;
    const QByteArray plain = PictureFixtures::plainPng(QSize(3000, 3000));
    ASSERT_FALSE(plain.isEmpty());
    QStringList names;
    for (int i = 0; i < kPictures; ++i) {
        names << QStringLiteral("plain-%1.png").arg(i);
        picture(QRectF(40 + 130 * (i % 4), 60 + 130 * (i / 4), 100, 100), plain + QByteArray::number(i), names.last());
    }
    const GNLayoutLimits::ScopedWorkBudgets budgets(GNLayoutLimits::kPaintWork, 3 * kPixels);
    const QString heading = QStringLiteral("Pictures left out, their frames exported empty:\n");
    mResponder.answerChooseSaveFile(path(QStringLiteral("pictures.pdf")));
    mResponder.answerAlert(QStringLiteral("OK"), QStringLiteral("Some pictures of the layout could not be exported."));
    mWindow->action("actionExportPDF")->trigger();
    mResponder.verify();
    ASSERT_TRUE(QFile::exists(path(QStringLiteral("pictures.pdf"))));
    ASSERT_FALSE(mResponder.asked().isEmpty());
    const QStringList lines = listed(mResponder.asked().last(), heading);
    // Decoding each costs its pixels at least: three at most fit.
    EXPECT_GE(lines.size(), kPictures - 3);
    EXPECT_LT(lines.size(), kPictures);
    int shown = 0;
    for (const auto &field : mDocument->currentLayerFields()) {
        const auto image = std::static_pointer_cast<GNPrintPagewrightImage>(field);
        SCOPED_TRACE(image->pictureName().toStdString());
        const QString line = image->pictureName() + QStringLiteral(": ") + GNLayoutPictureReader::pagePicturesTooCostly();
        EXPECT_EQ(lines.contains(line), image->isPictureMissing());
        shown += image->hasPicture();
    }
    EXPECT_EQ(shown + lines.size(), kPictures);
    // The PDF holds the pictures shown and no other.
    const QStringList images = TestSupport::runTool(QStringLiteral("pdfimages"),
                                                    {QStringLiteral("-list"), path(QStringLiteral("pictures.pdf"))})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(images.size(), 2 + shown) << images.join(QLatin1Char('\n')).toStdString();
}
