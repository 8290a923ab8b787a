#pragma once

#include "layout/Fields/GNPrintPagewrightSingleFontField.h"

#include <array>

// A table of facts about the printed face, one row each: a caption in a
// column of fixed width, its value to the right (PostScript name, full
// name, family, style, kind, language, version, file location, unique name,
// trademark, copyright). Each row can be hidden, and the layout keeps which.
// On paper captions and values are set in the face itself, the values of a
// face page being that face's own; a value that needs several lines makes
// its row, and every row after it, taller. The editor shows placeholders in
// the font-name font.
class GNPrintPagewrightFontInfo : public GNPrintPagewrightSingleFontField
{
    GN_LAYOUT_FIELD_KIND(GNPrintPagewrightFontInfo)

public:
    // The rows in the order they are drawn.
    enum Row {
        PostscriptName,
        FullName,
        Family,
        Style,
        Kind,
        Language,
        Version,
        Location,
        UniqueName,
        Trademark,
        Copyright,
        RowCount
    };
    struct RowText
    {
        Row row;
        QString caption;
        QString value;
    };

    void init() override;
    std::shared_ptr<GNPrinterLayoutField> copy() const override;
    void calculateSingleItemHeight() override;
    QVariantMap propertyListRepresentation() const override;
    void loadPropertyListRepresentation(const QVariantMap &plist) override;

    int captionColumnWidth() const { return mCaptionColumnWidth; }
    void setCaptionColumnWidth(int width);

    bool showsRow(Row row) const { return mShows[row]; }
    // Any non-zero value shows the row.
    void setShowsRow(Row row, bool flag);
    bool showPostscriptName() const { return mShows[PostscriptName]; }
    bool showFullName() const { return mShows[FullName]; }
    bool showFamily() const { return mShows[Family]; }
    bool showStyle() const { return mShows[Style]; }
    bool showKind() const { return mShows[Kind]; }
    bool showLanguage() const { return mShows[Language]; }
    bool showVersion() const { return mShows[Version]; }
    bool showLocation() const { return mShows[Location]; }
    bool showUniqueName() const { return mShows[UniqueName]; }
    bool showTrademark() const { return mShows[Trademark]; }
    bool showCopyright() const { return mShows[Copyright]; }
    void setShowsPostscriptName(bool flag) { setShowsRow(PostscriptName, flag); }
    void setShowsFullName(bool flag) { setShowsRow(FullName, flag); }
    void setShowsFamily(bool flag) { setShowsRow(Family, flag); }
    void setShowsStyle(bool flag) { setShowsRow(Style, flag); }
    void setShowsKind(bool flag) { setShowsRow(Kind, flag); }
    void setShowsLanguage(bool flag) { setShowsRow(Language, flag); }
    void setShowsVersion(bool flag) { setShowsRow(Version, flag); }
    void setShowsLocation(bool flag) { setShowsRow(Location, flag); }
    void setShowsUniqueName(bool flag) { setShowsRow(UniqueName, flag); }
    void setShowsTrademark(bool flag) { setShowsRow(Trademark, flag); }
    void setShowsCopyright(bool flag) { setShowsRow(Copyright, flag); }

    // The stored key of a row's flag ("FontInfoShowCopyright").
    static QString rowKey(Row row);
    // The shown rows with their captions and the values of face faceIndex
    // of the font; without a font, the editor's placeholders.
    QList<RowText> shownRows(const std::shared_ptr<GNFont> &font, int faceIndex) const;
    // The height of a row whose value needs no more than one line: the
    // larger of the two sizes, plus 5.
    int oneLineRowHeight() const;
    // The caption and value rectangles of a row at that offset in the
    // table, one line high.
    QRectF captionRect(const QRectF &table, qreal offset) const;
    QRectF valueRect(const QRectF &table, qreal offset) const;

    // Draws one row at that offset from the table's top and answers its
    // height; with a font in the face itself, without one (the editor) in the
    // font-name font on one line.
    int drawInfoItem(QPainter &painter, qreal offset, const QRectF &table, const QString &caption,
                     const QString &value, const std::shared_ptr<GNFont> &font, int faceIndex);

protected:
    void drawFont(QPainter &painter, const PrintedFont &printed, const QRectF &rect) override;
    void drawPreview(QPainter &painter, const QRectF &rect) override;

private:
    void drawRows(QPainter &painter, const QRectF &rect, const std::shared_ptr<GNFont> &font, int faceIndex);

    int mCaptionColumnWidth = 120;
    std::array<bool, RowCount> mShows{};
};
