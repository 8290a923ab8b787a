/*
 * Builds the catalog's five layout documents and writes them to a folder as XML property lists.
 * Each layout function makes its fields, places them within the shared page rectangles and passes
 * them, with the page number last, to one helper that wraps them in a single-layer document. The
 * documents are then gathered under their file names, and the writer saves them one by one,
 * stopping at the first failure.
 */
#include "layout/Printing/GNShippedLayouts.h"

#include "layout/Fields/GNPrintPagewrightFolder.h"
#include "layout/Fields/GNPrintPagewrightFontList.h"
#include "layout/Fields/GNPrintPagewrightFontListWithAlphabetBordered.h"
#include "layout/Fields/GNPrintPagewrightFontListWithTextSingleLine.h"
#include "layout/Fields/GNPrintPagewrightFontName.h"
#include "layout/Fields/GNPrintPagewrightFontNameWithAlphabet.h"
#include "layout/Fields/GNPrintPagewrightPageNumber.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "platform/Coding/PropertyList.h"

#include <QDir>
#include <QSaveFile>

namespace {
// The document's version, sizes and margins are stored as strings, so 612 goes in as "612".
QString number(int value) { return QString::number(value); }

// A layout document of one layer holding the fields, on a Letter page with
// half-inch margins.
QVariantMap layoutDocument(const QList<std::shared_ptr<GNPrinterLayoutField>> &fields)
{
    auto layer = GNPrinterLayoutLayoutLayer::make();
    // Inserting at the running index keeps the caller's order, so the page number stays the
    // layer's last field.
    for (qsizetype i = 0; i < fields.size(); ++i)
        layer->insertLayoutField(fields[i], i);
    QVariantMap document;
    document.insert(QStringLiteral("DrawDocumentVersion"), number(1));
    document.insert(QStringLiteral("DrawDocumentWidth"), number(int(GNShippedLayouts::kPageSize.width())));
    document.insert(QStringLiteral("DrawDocumentHeight"), number(int(GNShippedLayouts::kPageSize.height())));
    for (const char *key : {"DrawDocumentTopMargin", "DrawDocumentBottomMargin", "DrawDocumentLeftMargin",
                            "DrawDocumentRightMargin"})
        document.insert(QLatin1String(key), number(GNShippedLayouts::kPageMargin));
    // The list has one entry because the printing view takes its fields from a document's first
    // layer; the key must match the view's kLayersListKey.
    document.insert(QStringLiteral("LayoutLayersList"), QVariantList{layer->propertyListRepresentation(false)});
    return document;
}

QRectF printableArea()
{
    // The margin comes off both sides: 612 − 72 by 792 − 72 gives 540 × 720 points, from (36, 36)
    // down to y = 756.
    const qreal margin = GNShippedLayouts::kPageMargin;
    return QRectF(margin, margin, GNShippedLayouts::kPageSize.width() - 2 * margin,
                  GNShippedLayouts::kPageSize.height() - 2 * margin);
}

// The printable area above the page number's line at its foot, where the
// content stands.
QRectF contentArea()
{
    // Changing the height leaves the top edge in place: 720 − 14 − 8 = 698, so the content runs
    // from y = 36 to 734.
    QRectF area = printableArea();
    area.setHeight(area.height() - GNShippedLayouts::kPageNumberHeight - GNShippedLayouts::kPageNumberGap);
    return area;
}

// The page's number, centred in small grey Helvetica on a line of its own
// at the foot of the printable area, below everything else: it is printed
// on every page, whatever face the page shows.
std::shared_ptr<GNPrinterLayoutField> pageNumber()
{
    const QRectF area = printableArea();
    auto number = GNPrinterLayoutField::make<GNPrintPagewrightPageNumber>();
    // The line starts at 756 − 14 = 742, which leaves the 8-point gap below the content's end at
    // 734. Both rectangles use the same two constants, so a change to either keeps them from
    // overlapping.
    number->setBounds(QRectF(area.x(), area.bottom() - GNShippedLayouts::kPageNumberHeight, area.width(),
                             GNShippedLayouts::kPageNumberHeight));
    number->setFontNameInActualFace(false);
    number->setFontNameFont(QStringLiteral("Helvetica"));
    number->setFontNameFontSize(9);
    number->setFontNameColor(QColor(96, 96, 96));
    number->setFontNameJustification(2);
    return number;
}
} // namespace

QVariantMap GNShippedLayouts::fontListLayout()
{
    auto list = GNPrinterLayoutField::make<GNPrintPagewrightFontList>();
    list->setBounds(contentArea());
    list->setNumberColumns(2);
    list->setColumnsBorder(18);
    list->setFontNameFontSize(14);
    list->setSpaceBetweenItems(4);
    list->setShowFontStyle(true);
    return layoutDocument({list, pageNumber()});
}

QVariantMap GNShippedLayouts::specimenLayout()
{
    auto specimen = GNPrinterLayoutField::make<GNPrintPagewrightFontList>();
    specimen->setBounds(contentArea());
    specimen->setListAllFaces(true, false);
    specimen->setFontNameFontSize(24);
    specimen->setSpaceBetweenItems(12);
    specimen->setShowFontStyle(true);
    return layoutDocument({specimen, pageNumber()});
}

QVariantMap GNShippedLayouts::faceSheetLayout()
{
    // The fields are stacked from the top of the printable area: the name from y = 36 to 80, the
    // folder from 84 to 100 and the sample from 120. A taller name or folder needs the offsets
    // below it moved too.
    const QRectF area = printableArea();
    auto name = GNPrinterLayoutField::make<GNPrintPagewrightFontName>();
    name->setBounds(QRectF(area.x(), area.y(), area.width(), 44));
    // The name, folder and sample fields take the same setting here, as the sheet shows one face
    // in all three; change them together.
    name->setListAllFaces(true, false);
    name->setFontNameFontSize(32);
    name->setShowFontStyle(true);
    name->setShowFontType(true);
    auto folder = GNPrinterLayoutField::make<GNPrintPagewrightFolder>();
    folder->setBounds(QRectF(area.x(), area.y() + 48, area.width(), 16));
    folder->setListAllFaces(true, false);
    folder->setFontNameFontSize(10);
    folder->setFontNameColor(QColor(96, 96, 96));
    auto sample = GNPrinterLayoutField::make<GNPrintPagewrightFontNameWithAlphabet>();
    // Both areas share their top edge, so taking the 84-point offset from the content height, 698
    // − 84 = 614, ends the sample at y = 734, clear of the page number.
    sample->setBounds(QRectF(area.x(), area.y() + 84, area.width(), contentArea().height() - 84));
    sample->setListAllFaces(true, false);
    sample->setFontNameFontSize(11);
    sample->setSpaceAfterName(12);
    sample->setTextFontSize(24);
    sample->setMultiLineLeading(10);
    // The pangram follows the field's default text after a blank line, and its own line break
    // splits it in two.
    sample->setTextText(GNPrinterLayoutField::defaultTextText() + QStringLiteral("\n\nThe quick brown fox jumps\nover the lazy dog."));
    return layoutDocument({name, folder, sample, pageNumber()});
}

QVariantMap GNShippedLayouts::sampleListLayout()
{
    auto list = GNPrinterLayoutField::make<GNPrintPagewrightFontListWithTextSingleLine>();
    list->setBounds(contentArea());
    list->setFontNameColumnWidth(160);
    list->setColumnsBorder(12);
    list->setFontNameFontSize(11);
    list->setTextFontSize(13);
    list->setSpaceBetweenItems(8);
    list->setVerticalJustification(1);
    return layoutDocument({list, pageNumber()});
}

QVariantMap GNShippedLayouts::alphabetListLayout()
{
    auto list = GNPrinterLayoutField::make<GNPrintPagewrightFontListWithAlphabetBordered>();
    list->setBounds(contentArea());
    list->setNumberColumns(2);
    list->setColumnsBorder(18);
    list->setSpaceBetweenItems(10);
    list->setShowFontStyle(true);
    list->setBorderFillColor(QColor(235, 235, 240));
    list->setBorderStrokeColor(QColor(120, 120, 130));
    return layoutDocument({list, pageNumber()});
}

// The map sorts by file name, whatever the order of the entries here, so renaming a layout can
// change its place: "Font List.gnly" comes before "Font Specimen.gnly".
QMap<QString, QVariantMap> GNShippedLayouts::layouts()
{
    return {{QStringLiteral("Font List.gnly"), fontListLayout()},
            {QStringLiteral("Font Specimen.gnly"), specimenLayout()},
            // Named to follow the font list, which stays the chooser's
            // first layout.
            {QStringLiteral("Specimen Sheet.gnly"), faceSheetLayout()},
            {QStringLiteral("Sample Rows.gnly"), sampleListLayout()},
            {QStringLiteral("Sample Alphabets.gnly"), alphabetListLayout()}};
}

bool GNShippedLayouts::writeAll(const QString &folder, QString *error)
{
    // Missing parent folders are made too, and a folder that already exists counts as success.
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("The folder %1 could not be made.").arg(folder);
        return false;
    }
    const auto all = layouts();
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        QString reason;
        const QByteArray bytes = PropertyList::writeXml(it.value(), &reason);
        // The bytes go to a temporary file that takes the final name only at commit, so a failed
        // write leaves an earlier file of that name as it was.
        QSaveFile file(QDir(folder).filePath(it.key()));
        // The checks run left to right: a document that gave no bytes never opens its file, and a
        // short write counts as a failure and is not committed.
        if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            // The property list writer's reason comes first, as the file has no error of its own
            // when the conversion failed. Layouts committed before this one stay in the folder.
            if (error)
                *error = QStringLiteral("%1 could not be written: %2")
                             .arg(file.fileName(), reason.isEmpty() ? file.errorString() : reason);
            return false;
        }
    }
    return true;
}
