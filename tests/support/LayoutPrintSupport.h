#pragma once

// Printing fields as the catalog prints a layout file, and reading back
// which faces each page of the PDF embeds.

#include "TestSupport.h"
#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Fields/GNPrinterLayoutFieldRegistry.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "layout/Printing/GNPrinterLayoutPrintOperation.h"
#include "layout/Printing/GNPrinterLayoutPrintingView.h"
#include "platform/Coding/PropertyList.h"

#include <QPageLayout>
#include <QPrinter>
#include <QRectF>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace LayoutPrintSupport {

// New fields of the kinds named ("GNPrintPagewrightWaterfall"), each at its
// bounds, in that order; a failed test for a kind no field is made of.
inline QList<std::shared_ptr<GNPrinterLayoutField>> makeFields(const QList<std::pair<QString, QRectF>> &kindsAndBounds)
{
    QList<std::shared_ptr<GNPrinterLayoutField>> fields;
    for (const auto &[kind, bounds] : kindsAndBounds) {
        auto field = GNPrinterLayoutFieldRegistry::shared().makeField(kind);
        EXPECT_TRUE(field) << kind.toStdString();
        if (!field)
            continue;
        field->setBounds(bounds);
        fields.append(field);
    }
    return fields;
}

// Writes the fields as one layer of a layout file at layoutPath, loads it as
// the printing view does and prints it on Letter paper to pdfPath. Answers
// the pages printed; loadedFields, when given, the number of fields read,
// error why a print that answers -1 stopped, and printedFields the fields
// read and printed.
inline int printFields(const QList<std::shared_ptr<GNPrinterLayoutField>> &fields, const QString &layoutPath,
                       const QString &pdfPath, qsizetype *loadedFields = nullptr, QString *error = nullptr,
                       GNPrinterLayoutPrintingView::FieldList *printedFields = nullptr)
{
    auto layer = GNPrinterLayoutLayoutLayer::make();
    for (int i = 0; i < fields.size(); ++i)
        layer->insertLayoutField(fields[i], i);
    TestSupport::writeFile(layoutPath,
                           PropertyList::writeXml(QVariantMap{{QStringLiteral("LayoutLayersList"),
                                                               QVariantList{layer->propertyListRepresentation(false)}}}));
    GNPrinterLayoutPrintingView loader(QRectF(0, 0, 612, 792));
    const auto loaded = loader.loadLayout(layoutPath);
    if (loadedFields)
        *loadedFields = loaded ? loaded->size() : -1;
    if (printedFields)
        *printedFields = loaded.value_or(GNPrinterLayoutPrintingView::FieldList{});
    GNPrinterLayoutPrintingView view(QRectF(0, 0, 612, 792), loaded.value_or(GNPrinterLayoutPrintingView::FieldList{}));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
    return GNPrinterLayoutPrintOperation::drawPages(view, printer, 1, 0, error);
}

// The faces pdffonts lists for one page, without their subset prefixes,
// sorted and each once.
inline QStringList fontsOnPage(const QString &pdf, int page)
{
    const QString out = TestSupport::runTool(
        QStringLiteral("pdffonts"),
        {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), pdf});
    QStringList names;
    const QStringList lines = out.split(QLatin1Char('\n'));
    for (int i = 2; i < lines.size(); ++i) {
        const QString name = lines[i].section(QLatin1Char(' '), 0, 0);
        if (!name.isEmpty())
            names.append(name.section(QLatin1Char('+'), -1));
    }
    names.sort();
    names.removeDuplicates();
    return names;
}

// The faces a page of the PDF embeds (fontsOnPage) whose installed files
// have every character of the text but spaces, as fontconfig reads them:
// the faces that can have drawn it.
inline QStringList facesOnPageWithCharacters(const QString &pdf, int page, const QString &text)
{
    QStringList codes;
    for (const char32_t c : text.toUcs4()) {
        if (!QChar::isSpace(c))
            codes.append(QString::number(quint32(c), 16));
    }
    codes.removeDuplicates();
    QStringList faces;
    for (const QString &face : fontsOnPage(pdf, page)) {
        const QString pattern = QStringLiteral(":postscriptname=%1:charset=%2").arg(face, codes.join(QLatin1Char(' ')));
        if (!TestSupport::runTool(QStringLiteral("fc-list"), {pattern, QStringLiteral("postscriptname")}).trimmed().isEmpty())
            faces.append(face);
    }
    return faces;
}

// A word pdftotext -bbox finds on a page, with its box in points (y
// downwards).
struct PdfWord
{
    QString text;
    QRectF box;
};

// The words of one page, in the order pdftotext reads them.
inline QList<PdfWord> wordsOfPage(const QString &pdf, int page)
{
    const QString html = TestSupport::runTool(
        QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                      QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<PdfWord> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        words.append({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                            QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return words;
}

// Whether the parts occur in the text in this order, one after another.
inline bool inOrder(const QString &text, const QStringList &parts)
{
    qsizetype from = 0;
    for (const QString &part : parts) {
        from = text.indexOf(part, from);
        if (from < 0)
            return false;
        from += part.size();
    }
    return true;
}

} // namespace LayoutPrintSupport
