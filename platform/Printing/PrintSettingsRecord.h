#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QPageLayout>
#include <QSizeF>
#include <QString>
#include <optional>

// The print settings a layout document keeps with it: the paper size in
// points (portrait width and height), the orientation and the name of the
// printer last used. Stored as data: a small old-style text property list
//
//   { Orientation = Portrait; PaperHeight = 792; PaperWidth = 612; PrinterName = ""; }
//
// Documents come from anyone, so decoding is strict: every key present, the
// sizes decimal numbers above 0 and at most kMaxPaperSide, the orientation
// "Portrait" or "Landscape", the printer name a text of at most
// kMaxPrinterName characters. Anything else decodes to nothing.
struct PrintSettingsRecord
{
    // 200 inches, larger than any paper a printer takes.
    static constexpr double kMaxPaperSide = 14400.0;
    static constexpr int kMaxPrinterName = 256;

    QSizeF paperSize{612, 792};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QString printerName;

    QByteArray encode() const;
    static std::optional<PrintSettingsRecord> decode(QByteArrayView data, QString *errorString = nullptr);

    // The page layout for a printer: this paper, no margins.
    QPageLayout pageLayout() const;

    bool operator==(const PrintSettingsRecord &other) const = default;
};
