// Pictures of fields (PDF, TIFF, PNG for the clipboard) and printing.

#include "editor/Documents/GNPrintPagewrightDocument.h"

#include "editor/Documents/GNPrintPagewrightRenderingView.h"

#include "layout/Fields/GNPrintPagewrightImage.h"
#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Layers/GNLayoutLimits.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "layout/Pictures/GNPdfPictureProcess.h"
#include "layout/Preferences/GNChosenPictureFiles.h"
#include "platform/Coding/StringTable.h"
#include "platform/Files/AtomicFileWriter.h"
#include "platform/Fonts/FaceRenderer.h"
#include "platform/Foundation/CaughtException.h"
#include "platform/Foundation/LongWork.h"
#include "platform/Printing/PdfFileOutput.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSet>

namespace {

const QString kStoppedText = QStringLiteral("The work was stopped.");

QPageLayout pageLayoutOfSize(QSizeF size)
{
    return QPageLayout(QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch), QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

} // namespace

QByteArray GNPrintPagewrightDocument::PDFRepresentationForLayoutFields(const FieldList &fields) const
{
    const QRectF r = drawingBoundsForLayoutFields(fields);
    // A print stopped while its end ran on a thread of its own may still
    // have the faces it drew read there: they are drawn here once it is over.
    PdfFileOutput::waitForFinishedDocuments();
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Pagewright"));
        // One unit a point, so the page is exactly the fields' rectangle.
        writer.setResolution(72);
        writer.setPageLayout(pageLayoutOfSize(r.isEmpty() ? QSizeF(1, 1) : r.size()));
        // The pictures of one export together take what one print may.
        const GNPdfPictureProcess::PictureTotal pictures;
        QPainter painter(&writer);
        painter.translate(-r.topLeft());
        GNPrintPagewrightRenderingView(r, fields).drawRect(painter, r);
    }
    return data;
}

QImage GNPrintPagewrightDocument::imageForLayoutFields(const FieldList &fields) const
{
    const QRectF r = drawingBoundsForLayoutFields(fields);
    if (r.isEmpty())
        return {};
    QImage image(r.size().toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(2835); // 72 per inch: a pixel a point
    image.setDotsPerMeterY(2835);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-r.topLeft());
    GNPrintPagewrightRenderingView(r, fields).drawRect(painter, r);
    return image;
}

std::optional<QByteArray> GNPrintPagewrightDocument::TIFFRepresentationForLayoutFields(const FieldList &fields,
                                                                                     QString *errorString) const
{
    const QImage image = imageForLayoutFields(fields);
    if (image.isNull()) {
        if (errorString)
            *errorString = StringTable::errorString(QStringLiteral("A TIFF image could not be made because it would be empty."));
        return std::nullopt;
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "tiff");
    if (!writer.write(image)) {
        if (errorString)
            *errorString = writer.errorString();
        return std::nullopt;
    }
    return data;
}

bool GNPrintPagewrightDocument::exportCurrentLayer(const QString &path, const QString &format, QString *errorString,
                                                  QStringList *missingPictures) const
{
    const FieldList fields = currentLayerFields();
    const QRectF area = drawingBoundsForLayoutFields(fields);
    if (format.compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
        // Written as a print to a PDF file is, with the writer set up as
        // PDFRepresentationForLayoutFields sets up its own: its end runs on
        // a thread of its own and the whole file is put in place.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setCreator(QStringLiteral("Pagewright"));
        // One unit a point, so the page is exactly the fields' rectangle.
        printer.setResolution(72);
        printer.setFullPage(true);
        printer.setPageLayout(pageLayoutOfSize(area.isEmpty() ? QSizeF(1, 1) : area.size()));
        if (!printFields(printer, fields, area, true, QStringLiteral("The export stopped"), errorString))
            return false;
        if (missingPictures)
            *missingPictures = picturesLeftOut(fields, area);
        return true;
    }
    std::optional<QByteArray> data;
    try {
        data = TIFFRepresentationForLayoutFields(fields, errorString);
        if (!data)
            return false;
    } catch (...) {
        // A failure nothing foresaw (memory run out) while the picture was
        // made: nothing is written, the file at its place left as it was.
        if (errorString)
            *errorString = QStringLiteral("The export stopped: %1.").arg(CaughtException::current().text());
        return false;
    }
    // Stopped part-way (the progress panel's Cancel): nothing is written.
    if (LongWork::stopped()) {
        if (errorString)
            *errorString = kStoppedText;
        return false;
    }
    if (data->isEmpty()) {
        if (errorString)
            *errorString = QStringLiteral("the picture could not be made");
        return false;
    }
    if (missingPictures)
        *missingPictures = picturesLeftOut(fields, area);
    return AtomicFileWriter::write(path, *data, errorString);
}

QStringList GNPrintPagewrightDocument::picturesLeftOut(const FieldList &fields, const QRectF &area)
{
    QStringList names;
    for (const auto &field : fields) {
        const auto image = std::dynamic_pointer_cast<GNPrintPagewrightImage>(field);
        if (!image || !image->isPictureMissing() || !field->drawingBounds().intersects(area))
            continue;
        const QString line = QStringLiteral("%1: %2").arg(image->leftOutPictureName(), image->missingPictureReason());
        if (!names.contains(line))
            names.append(line);
    }
    return names;
}

bool GNPrintPagewrightDocument::printCurrentLayer(QPrinter &printer, QString *errorString,
                                                  QStringList *missingPictures) const
{
    printer.setPageLayout(pageLayoutOfSize(mLayoutSize));
    printer.setFullPage(true);
    const QRectF page(QPointF(0, 0), mLayoutSize);
    const FieldList fields = currentLayerFields();
    if (!printFields(printer, fields, page, false, QStringLiteral("The print stopped"), errorString))
        return false;
    if (missingPictures)
        *missingPictures = picturesLeftOut(fields, page);
    return true;
}

bool GNPrintPagewrightDocument::printFields(QPrinter &printer, const FieldList &fields, const QRectF &area,
                                            bool overBudgetPrints, const QString &failed, QString *errorString) const
{
    // A document stopped while its end ran on a thread of its own may still
    // have its faces read there: this one draws once that is over.
    if (!PdfFileOutput::waitForFinishedDocuments([] { return LongWork::itemDone(); })) {
        if (errorString)
            *errorString = LongWork::stopped()
                ? kStoppedText
                : QStringLiteral("The previous print is still being finished; try again in a moment.");
        return false;
    }
    // The faces drawn are registered for this document alone, and stay so
    // until it is finished.
    const FaceRenderer::PrintScope printing;
    PdfFileOutput output(printer);
    // On the heap: a document stopped while its end runs on a thread of its
    // own hands its painter over.
    auto painter = std::make_unique<QPainter>();
    if (!output.begin(*painter)) {
        if (errorString)
            *errorString = output.printsToFile()
                ? QStringLiteral("The file \"%1\" could not be written.").arg(output.target())
                : QStringLiteral("The printer could not be started.");
        return false;
    }
    // Device units to points.
    const double scale = printer.resolution() / 72.0;
    painter->scale(scale, scale);
    painter->translate(-area.topLeft());
    // The pictures of one print together take what one print may; one that
    // cannot be drawn prints as the empty frame of a missing picture.
    const GNPdfPictureProcess::PictureTotal pictures;
    QString overBudget;
    try {
        overBudget = GNPrintPagewrightRenderingView(area, fields).drawRect(*painter, area);
    } catch (...) {
        // A failure nothing foresaw (memory run out) ends the print with
        // its reason: nothing of it is kept, the file at its place left as
        // it was.
        const CaughtException caught = CaughtException::current();
        output.drop(*painter);
        if (errorString)
            *errorString = QStringLiteral("%1: %2.").arg(failed, caught.text());
        return false;
    }
    // Stopped part-way (the progress panel's Cancel): nothing is left of
    // the attempt.
    if (LongWork::stopped()) {
        output.drop(*painter);
        if (errorString)
            *errorString = kStoppedText;
        return false;
    }
    if (!overBudget.isEmpty() && !overBudgetPrints) {
        // Too costly to print: nothing is left of the attempt.
        output.drop(*painter);
        if (errorString)
            *errorString = GNLayoutLimits::tooCostlyToPrintText(1, overBudget);
        return false;
    }
    // The document's end (its faces embedded) runs on a thread of its own
    // while the event loop turns, as a print of the catalog's does; a stop
    // meanwhile leaves nothing of the attempt, the writer going on over
    // what is left, writing nothing, the faces held until it is done.
    output.keepWhileFinished(std::make_shared<FaceRenderer::PrintScope>());
    switch (output.end(painter, [] { return LongWork::itemDone(); })) {
    case PdfFileOutput::Ending::Stopped:
        if (errorString)
            *errorString = kStoppedText;
        return false;
    case PdfFileOutput::Ending::Failed:
        if (!output.printsToFile()) {
            if (errorString)
                *errorString = QStringLiteral("The printer could not finish the document.");
            return false;
        }
        break;
    case PdfFileOutput::Ending::Finished:
        break;
    }
    return output.finish(errorString);
}

GNPrintPagewrightDocument::FieldList GNPrintPagewrightDocument::picturesOutsideFolder() const
{
    FieldList found;
    for (const LayerPtr &layer : mLayoutLayers) {
        for (const FieldPtr &field : layer->layoutFields()) {
            const auto image = std::dynamic_pointer_cast<GNPrintPagewrightImage>(field);
            if (image && image->isPictureOutsideFolder())
                found.append(field);
        }
    }
    return found;
}

QStringList GNPrintPagewrightDocument::pictureFilesOutsideFolder() const
{
    QStringList files;
    QSet<QString> seen;
    for (const FieldPtr &field : picturesOutsideFolder()) {
        const QString file = std::static_pointer_cast<GNPrintPagewrightImage>(field)->outsidePictureFile();
        if (!seen.contains(file)) {
            seen.insert(file);
            files.append(file);
        }
    }
    return files;
}

void GNPrintPagewrightDocument::showPicturesOutsideFolder(const QStringList &files)
{
    const QSet<QString> named(files.begin(), files.end());
    QStringList allowed;
    for (const QString &file : pictureFilesOutsideFolder()) {
        if (named.contains(file))
            allowed.append(file);
    }
    // The files named, recorded together, with one write.
    GNChosenPictureFiles::noteAllowed(allowed);
    // The pictures the layout named all along, now shown: no step to undo.
    // A PDF picture among them is checked in the background, when pictures
    // are read later.
    mUndoManager.disableUndoRegistration();
    readPicturesLaterWhile([this, &named] {
        for (const FieldPtr &field : picturesOutsideFolder()) {
            const auto image = std::static_pointer_cast<GNPrintPagewrightImage>(field);
            if (named.contains(image->outsidePictureFile()))
                image->showPictureFromOutside();
        }
    });
    mUndoManager.enableUndoRegistration();
}
