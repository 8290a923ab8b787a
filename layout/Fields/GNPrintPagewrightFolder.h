#pragma once

#include "layout/Fields/GNPrintPagewrightSingleFontField.h"

// The folder of the set being printed, the same on every page: its whole
// path, or only its last component, on one line in the font-name style. The
// page's font matters only when the line is drawn in the actual face. A set
// not built from a folder prints nothing.
class GNPrintPagewrightFolder : public GNPrintPagewrightSingleFontField
{
    GN_LAYOUT_FIELD_KIND(GNPrintPagewrightFolder)

public:
    void init() override;
    std::shared_ptr<GNPrinterLayoutField> copy() const override;
    QVariantMap propertyListRepresentation() const override;
    void loadPropertyListRepresentation(const QVariantMap &plist) override;

    bool showFullPath() const { return mShowFullPath; }
    void setShowFullPath(bool flag);

    // The line for a set: its folder's path, or its last component; empty
    // for a set without a folder.
    QString folderText(const std::shared_ptr<GNSetEntry> &set) const;

protected:
    void drawFont(QPainter &painter, const PrintedFont &printed, const QRectF &rect) override;
    void drawPreview(QPainter &painter, const QRectF &rect) override;
    bool drawsWithoutFont() const override { return true; }

private:
    bool mShowFullPath = true;
};
