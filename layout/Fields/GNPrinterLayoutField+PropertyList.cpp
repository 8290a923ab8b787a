/*
 * Converts a field's settings to a flat map of string keys and back, and builds whole fields from
 * such a map. The writer puts in a group of keys only where the field's section flag is on, while
 * the reader applies whatever values it finds and leaves the other settings as they were. The
 * factory resolves the stored class name, has the map checked against the layout limits, makes the
 * field, loads it and attaches the document last. Writer and reader share nothing but the key
 * strings, so a key renamed on one side alone silently loses its setting.
 */
#include "layout/Fields/GNPrinterLayoutField.h"

#include "layout/Fields/GNPrinterLayoutFieldRegistry.h"
#include "layout/Fields/LayoutPropertyListValues.h"
#include "layout/Layers/GNLayoutLimits.h"
#include "platform/Coding/GeometryStrings.h"
#include "platform/Foundation/PlatformException.h"

using namespace LayoutPropertyListValues;

// Class, bounds and margins are written for every field. Settings of a section the field lacks are
// not saved, so after loading they stay at what a newly made field holds.
QVariantMap GNPrinterLayoutField::propertyListRepresentation() const
{
    QVariantMap plist;
    plist.insert(QStringLiteral("Class"), storedClassName());
    if (mHasFillStrokeSection) {
        plist.insert(QStringLiteral("DrawsFill"), flagText(mDrawsFill));
        // An invalid colour is left out, and loading then does not touch the field's own colour.
        // The flag above is written either way.
        if (mFillColor.isValid())
            plist.insert(QStringLiteral("FillColor"), colorData(mFillColor));
        plist.insert(QStringLiteral("DrawsStroke"), flagText(mDrawsStroke));
        if (mStrokeColor.isValid())
            plist.insert(QStringLiteral("StrokeColor"), colorData(mStrokeColor));
        plist.insert(QStringLiteral("StrokeLineWidth"), realText(mLineWidth));
        plist.insert(QStringLiteral("StrokeLineCapStyle"), integerText(mLineCap));
        plist.insert(QStringLiteral("StrokeLineJoinStyle"), integerText(mLineJoin));
        plist.insert(QStringLiteral("StrokeLineDashed"), flagText(mDashed));
        // Dash and gap lengths are stored even while dashing is off, so the pattern is still there
        // when dashes are switched on after a reload.
        plist.insert(QStringLiteral("StrokeLineDash1"), realText(dash1()));
        plist.insert(QStringLiteral("StrokeLineDash2"), realText(dash2()));
        plist.insert(QStringLiteral("StrokeLineDash3"), realText(dash3()));
        plist.insert(QStringLiteral("StrokeLineGap1"), realText(gap1()));
        plist.insert(QStringLiteral("StrokeLineGap2"), realText(gap2()));
        plist.insert(QStringLiteral("StrokeLineGap3"), realText(gap3()));
    }
    plist.insert(QStringLiteral("Bounds"), GeometryStrings::stringFromRect(mBounds));
    if (mHasColumnsSection) {
        plist.insert(QStringLiteral("NumberColumns"), integerText(mNumberColumns));
        plist.insert(QStringLiteral("ColumnsBorder"), integerText(mColumnsBorder));
    }
    // Spacing has its own section flag, so a field can store columns without it, or the reverse.
    if (mHasMultipleItemsSection)
        plist.insert(QStringLiteral("SpaceBetweenItems"), integerText(mSpaceBetweenItems));
    plist.insert(QStringLiteral("TopMargin"), integerText(mTopMargin));
    plist.insert(QStringLiteral("BottomMargin"), integerText(mBottomMargin));
    plist.insert(QStringLiteral("LeftMargin"), integerText(mLeftMargin));
    plist.insert(QStringLiteral("RightMargin"), integerText(mRightMargin));
    if (mHasFaceSection)
        plist.insert(QStringLiteral("ListAllFaces"), flagText(mListAllFaces));
    if (mHasFontNameSection) {
        plist.insert(QStringLiteral("FontNameInActualFace"), flagText(mFontNameInActualFace));
        plist.insert(QStringLiteral("FontNameFontSize"), integerText(mFontNameFontSize));
        plist.insert(QStringLiteral("FontNameFont"), mFontNameFont);
        if (mFontNameColor.isValid())
            plist.insert(QStringLiteral("FontNameFontColor"), colorData(mFontNameColor));
        plist.insert(QStringLiteral("FontNameFontJustification"), integerText(mFontNameJustification));
        plist.insert(QStringLiteral("ShowFontStyle"), flagText(mShowFontStyle));
        plist.insert(QStringLiteral("ShowFontType"), flagText(mShowFontType));
        plist.insert(QStringLiteral("FontNameInAllCaps"), flagText(mFontNameInAllCaps));
        plist.insert(QStringLiteral("FontNameSpaceBetweenNameAndText"), integerText(mSpaceAfterName));
    }
    if (mHasTextSection) {
        plist.insert(QStringLiteral("TextFontSize"), integerText(mTextFontSize));
        if (mTextColor.isValid())
            plist.insert(QStringLiteral("TextFontColor"), colorData(mTextColor));
        plist.insert(QStringLiteral("TextFontJustification"), integerText(mTextJustification));
        plist.insert(QStringLiteral("TextText"), mTextText);
        plist.insert(QStringLiteral("MultiLineLeading"), integerText(mMultiLineLeading));
    }
    return plist;
}

// Every key is optional: where a read gives no value, the setter is not called. The section flags
// are not consulted, so a key of a section the field lacks is applied too.
void GNPrinterLayoutField::loadPropertyListRepresentation(const QVariantMap &plist)
{
    // The order matters: the colour and width setters switch the drawing
    // flags, and the stored flags read after them win.
    if (auto v = readRect(plist, "Bounds"))
        setBounds(*v);
    if (auto v = readColor(plist, "FillColor"))
        setFillColor(*v);
    // With a stored FillColor and DrawsFill off, the field keeps the colour but does not paint it.
    if (auto v = readFlag(plist, "DrawsFill"))
        setDrawsFill(*v);
    if (auto v = readColor(plist, "StrokeColor"))
        setStrokeColor(*v);
    if (auto v = readReal(plist, "StrokeLineWidth"))
        setStrokeLineWidth(*v);
    // Must follow both the stroke colour and the width, since either setter can change this flag.
    if (auto v = readFlag(plist, "DrawsStroke"))
        setDrawsStroke(*v);
    // Cap and join are read as a float truncated to an integer; a value
    // outside the three styles is kept and drawn as the first.
    if (auto v = readReal(plist, "StrokeLineCapStyle"))
        setLineCapStyle(unsignedFromReal(*v));
    if (auto v = readReal(plist, "StrokeLineJoinStyle"))
        setLineJoinStyle(unsignedFromReal(*v));
    if (auto v = readFlag(plist, "StrokeLineDashed"))
        setDashed(*v);
    if (auto v = readReal(plist, "StrokeLineDash1"))
        setDash1(*v);
    if (auto v = readReal(plist, "StrokeLineDash2"))
        setDash2(*v);
    if (auto v = readReal(plist, "StrokeLineDash3"))
        setDash3(*v);
    if (auto v = readReal(plist, "StrokeLineGap1"))
        setGap1(*v);
    if (auto v = readReal(plist, "StrokeLineGap2"))
        setGap2(*v);
    if (auto v = readReal(plist, "StrokeLineGap3"))
        setGap3(*v);
    if (auto v = readFlag(plist, "ListAllFaces"))
        setListAllFaces(*v, false);
    // This is the wanted count. Paging works with usableNumberColumns, which derives the drawn
    // count from it and the imageable width.
    if (auto v = readInteger(plist, "NumberColumns"))
        setNumberColumns(*v);
    // Counts only with two or more usable columns: a column 200 wide with a border of 10 leaves
    // 190 for text, while a single column keeps its full width.
    if (auto v = readInteger(plist, "ColumnsBorder"))
        setColumnsBorder(*v);
    // Part of each item's step in a list. With items 40 high and a space of 10, a column 120 high
    // takes two: the second ends at 100, a third would need 150.
    if (auto v = readInteger(plist, "SpaceBetweenItems"))
        setSpaceBetweenItems(*v);
    // The margins come off the bounds to give the imageable area, so they influence how many
    // columns and items fit and thus the page count.
    if (auto v = readInteger(plist, "TopMargin"))
        setTopMargin(*v, false);
    if (auto v = readInteger(plist, "BottomMargin"))
        setBottomMargin(*v, false);
    if (auto v = readInteger(plist, "LeftMargin"))
        setLeftMargin(*v, false);
    if (auto v = readInteger(plist, "RightMargin"))
        setRightMargin(*v, false);
    if (auto v = readFlag(plist, "FontNameInActualFace"))
        setFontNameInActualFace(*v);
    if (auto v = readInteger(plist, "FontNameFontSize"))
        setFontNameFontSize(*v);
    if (auto v = readColor(plist, "FontNameFontColor"))
        setFontNameColor(*v);
    if (auto v = readInteger(plist, "FontNameFontJustification"))
        setFontNameJustification(*v);
    if (auto v = readText(plist, "FontNameFont"))
        setFontNameFont(*v);
    if (auto v = readFlag(plist, "FontNameInAllCaps"))
        setFontNameInAllCaps(*v);
    if (auto v = readFlag(plist, "ShowFontType"))
        setShowFontType(*v);
    if (auto v = readFlag(plist, "ShowFontStyle"))
        setShowFontStyle(*v);
    if (auto v = readInteger(plist, "FontNameSpaceBetweenNameAndText"))
        setSpaceAfterName(*v);
    if (auto v = readInteger(plist, "TextFontSize"))
        setTextFontSize(*v);
    if (auto v = readColor(plist, "TextFontColor"))
        setTextColor(*v);
    if (auto v = readInteger(plist, "TextFontJustification"))
        setTextJustification(*v);
    if (auto v = readText(plist, "TextText"))
        setTextText(*v);
    if (auto v = readInteger(plist, "MultiLineLeading"))
        setMultiLineLeading(*v);
}

// Returns null when no field can be made, so callers must test the result. A map that breaks the
// limits or a load that throws also logs a warning; a missing or unknown class gives null
// silently.
std::shared_ptr<GNPrinterLayoutField>
GNPrinterLayoutField::layoutFieldWithPropertyListRepresentation(const QVariantMap &plist,
                                                                const std::weak_ptr<GNPrintPagewrightDocumentServices> &document)
{
    const auto storedClass = readText(plist, "Class");
    if (!storedClass)
        return nullptr;
    const auto &registry = GNPrinterLayoutFieldRegistry::shared();
    const QString className = registry.classNameForStoredClass(*storedClass);
    if (className.isEmpty())
        return nullptr;
    // Runs on the raw map before a field exists, so no setter sees values outside the limits. An
    // empty text means no problem was found.
    if (const QString problem = GNLayoutLimits::fieldProblem(plist); !problem.isEmpty()) {
        qWarning().noquote() << QStringLiteral("A %1 field could not be read: %2").arg(className, problem);
        return nullptr;
    }
    // Declared outside the try block because it is still needed after loading. If a setter throws
    // midway, the half-loaded field is released on return.
    std::shared_ptr<GNPrinterLayoutField> field;
    try {
        field = registry.makeField(className);
        if (!field)
            return nullptr;
        // Loaded before it has its document, so loading registers no undo.
        field->loadPropertyListRepresentation(plist);
    } catch (const PlatformException &e) {
        qWarning().noquote() << QStringLiteral("A %1 field could not be read: %2").arg(className, e.reason());
        return nullptr;
    }
    field->setDocument(document);
    return field;
}
