/*
 * Turns a paper size, orientation and printer name into property list text and back. encode()
 * writes each value as a string; decode() checks them in turn and builds a record only after the
 * last check, so a failure gives a reason and no half-filled record. pageLayout() makes the stored
 * values into a layout.
 */
#include "platform/Printing/PrintSettingsRecord.h"

#include "platform/Coding/PropertyList.h"

#include <QPageSize>
#include <QVariantMap>
#include <cmath>

namespace {

const QString kWidthKey = QStringLiteral("PaperWidth");
const QString kHeightKey = QStringLiteral("PaperHeight");
const QString kOrientationKey = QStringLiteral("Orientation");
const QString kPrinterKey = QStringLiteral("PrinterName");
const QString kPortrait = QStringLiteral("Portrait");
const QString kLandscape = QStringLiteral("Landscape");

QString sideText(double value)
{
    // Ten significant digits, written in the C locale that readSide() reads: 612 gives "612",
    // while 595.275590551 comes back as 595.2755906 and no longer compares equal.
    return QString::number(value, 'g', 10);
}

std::optional<double> readSide(const QVariantMap &dict, const QString &key)
{
    const QVariant value = dict.value(key);
    // A missing key gives an invalid variant, so this one test refuses both an absent value and
    // one that is not a string.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    bool ok = false;
    // QString::toDouble reads the C locale only.
    const double side = value.toString().toDouble(&ok);
    if (!ok || !std::isfinite(side) || side <= 0 || side > PrintSettingsRecord::kMaxPaperSide)
        return std::nullopt;
    return side;
}

bool fail(QString *errorString, const QString &reason)
{
    if (errorString)
        *errorString = reason;
    return false;
}

} // namespace

QByteArray PrintSettingsRecord::encode() const
{
    QVariantMap dict;
    dict.insert(kWidthKey, sideText(paperSize.width()));
    dict.insert(kHeightKey, sideText(paperSize.height()));
    dict.insert(kOrientationKey, orientation == QPageLayout::Landscape ? kLandscape : kPortrait);
    // Cut to the length decode() accepts; a longer name would make the whole record unreadable.
    dict.insert(kPrinterKey, printerName.left(kMaxPrinterName));
    return PropertyList::writeOpenStep(dict);
}

std::optional<PrintSettingsRecord> PrintSettingsRecord::decode(QByteArrayView data, QString *errorString)
{
    QString reason;
    const QVariant root = PropertyList::read(data, &reason);
    if (!root.isValid()) {
        fail(errorString, QStringLiteral("print settings: ") + reason);
        return std::nullopt;
    }
    if (root.typeId() != QMetaType::QVariantMap) {
        fail(errorString, QStringLiteral("print settings: not a dictionary"));
        return std::nullopt;
    }
    const QVariantMap dict = root.toMap();
    const auto width = readSide(dict, kWidthKey);
    const auto height = readSide(dict, kHeightKey);
    if (!width || !height) {
        fail(errorString, QStringLiteral("print settings: paper size missing or out of range"));
        return std::nullopt;
    }
    const QVariant orientation = dict.value(kOrientationKey);
    if (orientation.typeId() != QMetaType::QString
        || (orientation.toString() != kPortrait && orientation.toString() != kLandscape)) {
        fail(errorString, QStringLiteral("print settings: unknown orientation"));
        return std::nullopt;
    }
    const QVariant printer = dict.value(kPrinterKey);
    // An empty name passes, but the key has to be there.
    if (printer.typeId() != QMetaType::QString || printer.toString().size() > kMaxPrinterName) {
        fail(errorString, QStringLiteral("print settings: printer name missing or too long"));
        return std::nullopt;
    }
    PrintSettingsRecord record;
    record.paperSize = QSizeF(*width, *height);
    record.orientation = orientation.toString() == kLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    record.printerName = printer.toString();
    return record;
}

QPageLayout PrintSettingsRecord::pageLayout() const
{
    // ExactMatch keeps the stored size from snapping to a standard one nearby. The size stays
    // portrait and the layout turns it: 612 by 792 in landscape has a full rectangle of 792 by
    // 612.
    const QPageSize size(paperSize, QPageSize::Point, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}
