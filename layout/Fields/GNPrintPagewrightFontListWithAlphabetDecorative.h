#pragma once

#include "layout/Fields/GNPrintPagewrightSampleFontList.h"

// A font list that prints each name with a decorative rule beside it and
// the sample text below. The rule is a horizontal line in the name's
// rectangle, near its top, middle or bottom, running from the left edge to
// the name, from the name to the right edge, or from both edges to a gap
// around the centre; the room left for the name is measured on the name
// line as it is drawn. The rule takes the field's stroke colour, width, cap,
// join and dashes, and is drawn whatever the stroke flag says.
class GNPrintPagewrightFontListWithAlphabetDecorative : public GNPrintPagewrightSampleFontList
{
    GN_LAYOUT_FIELD_KIND(GNPrintPagewrightFontListWithAlphabetDecorative)

public:
    enum HorizontalAlignment { RuleFromLeft = 0, RuleFromBothEdges = 1, RuleToRight = 2 };
    enum VerticalAlignment { RuleNearTop = 0, RuleInMiddle = 1, RuleNearBottom = 2 };

    void init() override;
    std::shared_ptr<GNPrinterLayoutField> copy() const override;
    QVariantMap propertyListRepresentation() const override;
    void loadPropertyListRepresentation(const QVariantMap &plist) override;

    // Any value is kept; one outside the enumerations draws no rule.
    int horizontalLineAlignment() const { return mHorizontalLineAlignment; }
    void setHorizontalLineAlignment(int value);
    int verticalLineAlignment() const { return mVerticalLineAlignment; }
    void setVerticalLineAlignment(int value);

    // The rule of a name rectangle that leaves nameWidth for the name; an
    // empty path for alignments that draw none.
    QPainterPath rulePath(const QRectF &nameRect, qreal nameWidth) const;

protected:
    ItemStyle itemStyle() const override;
    // As the alphabet list's, with 3 points more instead of 9.
    qint64 itemHeight(const GNFieldTextDrawers::FaceFit &fit = {}) const override;
    void drawAfterName(QPainter &painter, const ItemRects &rects, GNFontNameDrawer &nameDrawer,
                       const std::shared_ptr<GNFont> &font, int faceIndex) override;

private:
    int mHorizontalLineAlignment = RuleToRight;
    int mVerticalLineAlignment = RuleNearTop;
};
