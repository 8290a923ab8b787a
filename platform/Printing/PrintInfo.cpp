/*
 * Settles which paper and margins a print uses, from process-wide values that each fall back to a
 * default while unset. A print asks applicationPrintInfo(), which turns to the installed provider
 * first and otherwise to the shared layout.
 */
#include "platform/Printing/PrintInfo.h"

#include <QLocale>
#include <QPageSize>
#include <QPrinterInfo>

namespace {
std::optional<QPageLayout> gSharedPrintInfo;
PrintInfo::Provider gProvider;
std::optional<bool> gPrinterAvailableOverride;

QPageLayout defaultPrintInfo()
{
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    QPageSize size = printer.isNull() ? QPageSize() : printer.defaultPageSize();
    if (!size.isValid()) {
        // Without a usable printer size the system territory decides: Canada gives Letter, Germany
        // A4.
        const QLocale::Territory territory = QLocale::system().territory();
        const bool letter = territory == QLocale::UnitedStates || territory == QLocale::Canada;
        size = QPageSize(letter ? QPageSize::Letter : QPageSize::A4);
    }
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(), QPageLayout::Point);
}
} // namespace

QPageLayout PrintInfo::sharedPrintInfo()
{
    // Worked out once and kept, so a default printer changed later does not show here until
    // setSharedPrintInfo() replaces the layout.
    if (!gSharedPrintInfo)
        gSharedPrintInfo = defaultPrintInfo();
    return *gSharedPrintInfo;
}

void PrintInfo::setSharedPrintInfo(const QPageLayout &layout) { gSharedPrintInfo = layout; }

std::optional<QPageLayout> PrintInfo::applicationPrintInfo()
{
    // An empty answer from the provider is passed on, not replaced by the shared layout.
    if (gProvider)
        return gProvider();
    return sharedPrintInfo();
}

void PrintInfo::setApplicationProvider(Provider provider) { gProvider = std::move(provider); }

bool PrintInfo::printerAvailable()
{
    if (gPrinterAvailableOverride)
        return *gPrinterAvailableOverride;
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

void PrintInfo::setPrinterAvailableOverride(std::optional<bool> available) { gPrinterAvailableOverride = available; }

QSizeF PrintInfo::paperSize(const QPageLayout &layout) { return layout.fullRectPoints().size(); }

QPageLayout PrintInfo::centredMargins(const QPageLayout &layout)
{
    QPageLayout centred = layout;
    centred.setUnits(QPageLayout::Point);
    const QRectF paper = centred.fullRect(QPageLayout::Point);
    const QRectF printable = centred.paintRect(QPageLayout::Point);
    // Paper 612 wide with margins 18 and 54 leaves 540 printable, so each side gets 36 and the
    // printable size stays the same.
    const qreal horizontal = (paper.width() - printable.width()) * 0.5;
    const qreal vertical = (paper.height() - printable.height()) * 0.5;
    // Cleared before setMargins(), which refuses margins below the layout's minimums.
    centred.setMinimumMargins(QMarginsF());
    centred.setMargins(QMarginsF(horizontal, vertical, horizontal, vertical));
    return centred;
}
