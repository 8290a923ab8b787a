#include "layout/Printing/GNShippedLayouts.h"

#include "layout/Fields/GNPrintPagewrightFontList.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "platform/PropertyList.h"

#include <QDir>
#include <QSaveFile>

namespace {
QString number(int value) { return QString::number(value); }

// A layout document of one layer holding the fields, on a Letter page with
// half-inch margins.
QVariantMap layoutDocument(const QList<std::shared_ptr<GNPrinterLayoutField>> &fields)
{
    auto layer = GNPrinterLayoutLayoutLayer::make();
    for (qsizetype i = 0; i < fields.size(); ++i)
        layer->insertLayoutField(fields[i], i);
    QVariantMap document;
    document.insert(QStringLiteral("DrawDocumentVersion"), number(1));
    document.insert(QStringLiteral("DrawDocumentWidth"), number(int(GNShippedLayouts::kPageSize.width())));
    document.insert(QStringLiteral("DrawDocumentHeight"), number(int(GNShippedLayouts::kPageSize.height())));
    for (const char *key : {"DrawDocumentTopMargin", "DrawDocumentBottomMargin", "DrawDocumentLeftMargin",
                            "DrawDocumentRightMargin"})
        document.insert(QLatin1String(key), number(GNShippedLayouts::kPageMargin));
    document.insert(QStringLiteral("LayoutLayersList"), QVariantList{layer->propertyListRepresentation(false)});
    return document;
}

QRectF printableArea()
{
    const qreal margin = GNShippedLayouts::kPageMargin;
    return QRectF(margin, margin, GNShippedLayouts::kPageSize.width() - 2 * margin,
                  GNShippedLayouts::kPageSize.height() - 2 * margin);
}
} // namespace

QVariantMap GNShippedLayouts::fontListLayout()
{
    auto list = GNPrinterLayoutField::make<GNPrintPagewrightFontList>();
    list->setBounds(printableArea());
    list->setNumberColumns(2);
    list->setColumnsBorder(18);
    list->setFontNameFontSize(14);
    list->setSpaceBetweenItems(4);
    list->setShowFontStyle(true);
    return layoutDocument({list});
}

QVariantMap GNShippedLayouts::specimenLayout()
{
    auto specimen = GNPrinterLayoutField::make<GNPrintPagewrightFontList>();
    specimen->setBounds(printableArea());
    specimen->setListAllFaces(true, false);
    specimen->setFontNameFontSize(24);
    specimen->setSpaceBetweenItems(12);
    specimen->setShowFontStyle(true);
    return layoutDocument({specimen});
}

QMap<QString, QVariantMap> GNShippedLayouts::layouts()
{
    return {{QStringLiteral("Font List.gnly"), fontListLayout()}, {QStringLiteral("Font Specimen.gnly"), specimenLayout()}};
}

bool GNShippedLayouts::writeAll(const QString &folder, QString *error)
{
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("The folder %1 could not be made.").arg(folder);
        return false;
    }
    const auto all = layouts();
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        QString reason;
        const QByteArray bytes = PropertyList::writeXml(it.value(), &reason);
        QSaveFile file(QDir(folder).filePath(it.key()));
        if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            if (error)
                *error = QStringLiteral("%1 could not be written: %2")
                             .arg(file.fileName(), reason.isEmpty() ? file.errorString() : reason);
            return false;
        }
    }
    return true;
}
