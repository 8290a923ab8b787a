#pragma once

#include <QPageLayout>
#include <functional>
#include <optional>

// The print settings the programs share: the paper and its margins, in
// points, as a QPageLayout. The shared settings start from the default
// printer's (or the locale's paper with no margins when there is no
// printer); an application replaces them through its page-setup command.
// A printing view asks the application for its settings through the
// provider the application installs, which by default answers the shared
// ones.
class PrintInfo
{
public:
    using Provider = std::function<std::optional<QPageLayout>()>;

    static QPageLayout sharedPrintInfo();
    static void setSharedPrintInfo(const QPageLayout &layout);
    // What the application answers as its print settings; nothing when it
    // has none.
    static std::optional<QPageLayout> applicationPrintInfo();
    // Null goes back to the shared settings.
    static void setApplicationProvider(Provider provider);

    // Whether a printer is installed to print to.
    static bool printerAvailable();
    // Tests stand for a computer with or without a printer; nothing goes
    // back to asking the print system.
    static void setPrinterAvailableOverride(std::optional<bool> available);

    // The paper size in points, turned as the orientation says.
    static QSizeF paperSize(const QPageLayout &layout);
    // The layout with its four margins made equal in pairs so that the
    // printable area (the paper less the margins) is centred on the paper:
    // left and right (paper width − printable width) / 2, top and bottom
    // (paper height − printable height) / 2.
    static QPageLayout centredMargins(const QPageLayout &layout);
};
