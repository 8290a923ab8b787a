#pragma once

#include "platform/Foundation/IndexSet.h"
#include "platform/Foundation/UndoManager.h"

#include <QColor>
#include <QHash>
#include <QPair>
#include <QPen>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

class GNLayoutGesture;
class GNPrintPagewrightDocumentServices;
struct GNLayoutMouseEvent;
class QCursor;
class GNPrinterLayoutFieldViewServices;
class GNSetEntry;
class GNSetEntryData_Font;
class QPainter;

// Declares a field kind's class name, stored (without a leading
// "GNPrintPagewright") as the property list's "Class". Every kind puts it in
// its class body and adds one line to GNPrinterLayoutFieldKinds.cpp.
#define GN_LAYOUT_FIELD_KIND(ClassName)                                                        \
public:                                                                                        \
    static QString staticClassName() { return QStringLiteral(#ClassName); }                    \
    QString layoutFieldType() const override { return staticClassName(); }                     \
                                                                                               \
private:

// The base of every layout field: the rectangle on the page and the settings
// that all kinds share (fill and stroke with a dash pattern, inner margins,
// columns, font-name and sample-text styles), the section flags saying which
// groups of settings a kind offers, and the state print paging keeps.
//
// Fields are made through make<T>() (or the factory from a property list),
// which constructs the object and then calls the virtual init(), so a kind's
// init() runs after the base one and notifications can name the field.
//
// Undoable setters: an unchanged value does nothing; otherwise the setter
// registers its inverse with the document's undo manager under an action
// name from "UndoStrings", stores the value, posts
// "GNPrintLayoutFieldViewInfoDidChangeNotification" with the field (as a
// std::shared_ptr<GNPrinterLayoutField>) and asks for a redraw (didChange())
// or recomputes the item height (calculateSingleItemHeight()). Each setter is
// one undo group, so the flags a setter changes as a side effect are undone
// with it. Without a document (the catalog's printing, a field being made or
// loaded) the setters store and notify only.
class GNPrinterLayoutField : public std::enable_shared_from_this<GNPrinterLayoutField>
{
public:
    static inline const QString kInfoDidChangeNotification =
        QStringLiteral("GNPrintLayoutFieldViewInfoDidChangeNotification");
    static inline const QString kBoundsChangedNotification = QStringLiteral("GNPrintLayoutFieldBoundsChanged");
    static inline const QString kClassPrefix = QStringLiteral("GNPrintPagewright");
    // Knob n (1 upper-left to 8 lower-right) is bit n of a knob mask.
    static constexpr unsigned kAllKnobsMask = 0x1FE;

    static QString staticClassName() { return QStringLiteral("GNPrinterLayoutField"); }

    GNPrinterLayoutField();
    virtual ~GNPrinterLayoutField();
    GNPrinterLayoutField(const GNPrinterLayoutField &) = delete;
    GNPrinterLayoutField &operator=(const GNPrinterLayoutField &) = delete;

    // A new field of kind T, initialised.
    template<class T>
    static std::shared_ptr<T> make()
    {
        auto field = std::make_shared<T>();
        field->init();
        return field;
    }

    // Sets every setting to its initial value. A kind's init() calls this
    // first, then sets its section flags and mControlsPaging directly.
    virtual void init();
    // A new field of the same kind (made through the registry, so the section
    // and paging flags are the kind's own) with the shared settings copied;
    // it has no document. A kind that keeps more calls this first.
    virtual std::shared_ptr<GNPrinterLayoutField> copy() const;
    QString description() const;

    // The class name ("GNPrintPagewrightCircle").
    virtual QString layoutFieldType() const { return staticClassName(); }
    // The "Class" value: the class name without a leading "GNPrintPagewright"
    // ("TextBlock" for GNPrintPagewrightTextBlock).
    QString storedClassName() const;
    // The kind as the tool palette names it ("Font List with Alphabet"),
    // what a field left undrawn shows and a print too costly names.
    QString kindName() const;

    std::shared_ptr<GNPrintPagewrightDocumentServices> document() const { return mDocument.lock(); }
    void setDocument(const std::weak_ptr<GNPrintPagewrightDocumentServices> &document) { mDocument = document; }
    // The document's undo manager; null without a document.
    UndoManager *undoManager() const;
    // Asks the document to redisplay the field in its current layer.
    void didChange();
    // Tells the document of a change that registers no undo (the text typed,
    // a picture's path), so the document knows it differs from its file.
    void noteChangeWithoutUndo();
    // Changes with every change that may change how the field draws (each
    // setter, notification and redisplay request) and is never shared by two
    // fields, so a drawing kept with it is current while it stays the same.
    quint64 drawingGeneration() const { return mDrawingGeneration; }
    void noteDrawingChanged();

    // ---- Hooks for the kinds, drawing and paging (defaults as noted) ----
    // The field's outline for filling and stroking; an empty path for none.
    virtual QPainterPath bezierPath() const { return {}; }
    virtual void drawCreationBorder(QPainter &painter) {}
    // Editor drawing of the field; the base draws the single-page look.
    virtual void drawInView(QPainter &painter, GNPrinterLayoutFieldViewServices *view, bool isSelected,
                            const std::shared_ptr<GNSetEntry> &selectedFontList);
    // What is drawn in place of a field when drawing it would take longer
    // than a paint or a page may: its frame and its kind's name.
    void drawPlaceholder(QPainter &painter) const;
    // A thin frame with a name in its middle, cut to fit.
    static void drawFramedName(QPainter &painter, const QRectF &frame, const QString &name);
    // Editor drawing of a single-item field: fills and strokes bezierPath()
    // and frames the bounds in the fields colour preference.
    virtual void drawInViewSinglePage(QPainter &painter);
    // The face painter of single-item kinds: the font payload of the page,
    // the face to show of it; nothing in the base.
    virtual void drawInViewPrintSinglePageMultiFaceNew(QPainter &painter,
                                                       const std::shared_ptr<GNSetEntryData_Font> &fontEntry,
                                                       int pageNumber, int faceIndex,
                                                       const std::shared_ptr<GNSetEntry> &selectedFontList)
    {
    }
    // The page painter of single-item kinds; the base fills and strokes
    // bezierPath() as the editor does, without the frame.
    virtual void drawInViewPrintSinglePage(QPainter &painter, const std::shared_ptr<GNSetEntry> &selectedFontList,
                                           const QList<int> &selectedFontsInFontEntry, int pageNumber);
    // The list item painters; nothing in the base.
    virtual void drawNextItemPrint(QPainter &painter, int childIndex, const QRectF &itemBounds,
                                   const std::shared_ptr<GNSetEntry> &selectedFontList, int faceIndex)
    {
    }
    virtual void drawNextItemView(QPainter &painter, const QRectF &itemBounds) {}
    virtual unsigned knobMask() const { return kAllKnobsMask; }
    // Recomputes mSingleItemHeight; nothing in the base.
    virtual void calculateSingleItemHeight() {}
    // A list kind's item height for the child's face; the single-item
    // height in the base.
    virtual int printedItemHeightForFace(const std::shared_ptr<GNSetEntry> &set, int childIndex, int faceIndex) const
    {
        return mSingleItemHeight;
    }
    virtual bool isEditable() const { return false; }
    // Whether a single-item field shows a selected font per page, so that
    // the selected rows count among the pages; a field that only marks
    // the pages others make (the page number) answers false.
    virtual bool showsSelectedFontPerPage() const { return true; }
    // Whether the point hits the field; the base answers whether the bounds
    // hold it.
    virtual bool hitTest(const QPointF &point, bool isSelected) const;
    virtual void flipHorizontally() {}
    virtual void flipVertically() {}
    virtual void makeNaturalSize() {}
    virtual bool canDrawStroke() const { return true; }
    virtual bool canDrawFill() const { return true; }
    virtual bool hasNaturalSize() const { return true; }
    // The area the field may paint on screen: the bounds grown by 4 on every
    // side, more for a stroke of 6 or wider. Redisplay, hit tests and
    // rubber-band hits use it.
    virtual QRectF drawingBounds() const;

    // ---- Property list ----
    virtual QVariantMap propertyListRepresentation() const;
    // Applies every shared key present, whatever the section flags; a value
    // of the wrong form is skipped alone.
    virtual void loadPropertyListRepresentation(const QVariantMap &plist);
    // The factory: a field of the kind named by "Class" (as written, then
    // with "GNPrintPagewright" before it) from the closed registry of kinds,
    // loaded, then given the document; null for anything else.
    static std::shared_ptr<GNPrinterLayoutField>
    layoutFieldWithPropertyListRepresentation(const QVariantMap &plist,
                                              const std::weak_ptr<GNPrintPagewrightDocumentServices> &document = {});

    // ---- Bounds ----
    QRectF bounds() const { return mBounds; }
    // Takes the bounds as they come (the print moves a field down its
    // pages this way, far past where a layout may put it).
    virtual void setBounds(const QRectF &bounds);
    // The bounds a person or a script gives (a gesture, a pane, a
    // command, a script): held to what a reader of the saved layout takes
    // back (GNLayoutLimits::boundedFieldBounds), then setBounds().
    void setBoundsWithinLimits(const QRectF &bounds);
    // The bounds inset by the four margins.
    QRectF imageableBounds() const;
    // rect inset by the four margins.
    QRectF insetByMargins(const QRectF &rect) const;
    // Moves the field, within the limits.
    void moveBy(const QPointF &offset);
    void startBoundsManipulation();
    void stopBoundsManipulation();
    bool isManipulatingBounds() const { return mManipulatingBounds; }
    QRectF origBounds() const { return mOrigBounds; }
    void setHorPosition(float x);
    void setVerPosition(float y);
    void setWidthPosition(float width);
    void setHeightPosition(float height);
    // Scripting accessors.
    float xPosition() const { return float(mBounds.x()); }
    float yPosition() const { return float(mBounds.y()); }
    float width() const { return float(mBounds.width()); }
    float height() const { return float(mBounds.height()); }
    void setXPosition(float x);
    void setYPosition(float y);
    void setWidth(float width);
    void setHeight(float height);

    // ---- Fill and stroke ----
    virtual bool drawsFill() const { return mDrawsFill; }
    void setDrawsFill(bool flag);
    QColor fillColor() const { return mFillColor; }
    // Also turns the fill on for a colour and off for none (an invalid
    // QColor), even when the colour is unchanged.
    void setFillColor(const QColor &color);
    virtual bool drawsStroke() const { return mDrawsStroke; }
    void setDrawsStroke(bool flag);
    QColor strokeColor() const { return mStrokeColor; }
    void setStrokeColor(const QColor &color);
    float strokeLineWidth() const { return mLineWidth; }
    // A width of 0 or more turns the stroke on; a negative one turns it off
    // and stores 0.
    void setStrokeLineWidth(float width);
    unsigned lineCapStyle() const { return mLineCap; }
    void setLineCapStyle(unsigned style);
    unsigned lineJoinStyle() const { return mLineJoin; }
    void setLineJoinStyle(unsigned style);
    bool dashed() const { return mDashed; }
    void setDashed(bool flag);
    float dash1() const { return mDashPattern[0]; }
    float gap1() const { return mDashPattern[1]; }
    float dash2() const { return mDashPattern[2]; }
    float gap2() const { return mDashPattern[3]; }
    float dash3() const { return mDashPattern[4]; }
    float gap3() const { return mDashPattern[5]; }
    void setDash1(float value);
    void setGap1(float value);
    void setDash2(float value);
    void setGap2(float value);
    void setDash3(float value);
    void setGap3(float value);
    // The six lengths in path order (dash 1, gap 1, ..., gap 3).
    QList<qreal> dashPattern() const;
    // The pen that strokes bezierPath(): colour, width, cap, join and dash.
    QPen strokePen() const;

    // ---- Margins ----
    int topMargin() const { return mTopMargin; }
    int bottomMargin() const { return mBottomMargin; }
    int leftMargin() const { return mLeftMargin; }
    int rightMargin() const { return mRightMargin; }
    void setTopMargin(int value, bool undoable);
    void setBottomMargin(int value, bool undoable);
    void setLeftMargin(int value, bool undoable);
    void setRightMargin(int value, bool undoable);

    // ---- Columns and items ----
    int numberColumns() const { return mNumberColumns; }
    void setNumberColumns(int value);
    // The column count to divide by: 0 when the stored count is below 1 (a
    // damaged document), so such a field lays out no items at all; never
    // more than fit the imageable width at the smallest drawable width.
    int usableNumberColumns() const;
    // How wide a list's item is printed: the imageable width divided by the
    // usable columns, truncated (0 without columns).
    int printedColumnWidth() const;
    // How wide an item's names and samples are set: the width that shows of
    // a column, short of the border between columns (the last column's is
    // its whole width, but an item's height holds in any column, so it is
    // measured at the narrowest). Never below 0.
    int printedTextWidth() const;
    int columnsBorder() const { return mColumnsBorder; }
    void setColumnsBorder(int value);
    int spaceBetweenItems() const { return mSpaceBetweenItems; }
    void setSpaceBetweenItems(int value);
    bool listAllFaces() const { return mListAllFaces; }
    // Sets list-all-faces; single-family paging follows it when singleFamily
    // is set and is off otherwise.
    void setListAllFaces(bool listAllFaces, bool singleFamily);

    // ---- Font names ----
    bool fontNameInActualFace() const { return mFontNameInActualFace; }
    void setFontNameInActualFace(bool flag);
    bool fontNameInAllCaps() const { return mFontNameInAllCaps; }
    void setFontNameInAllCaps(bool flag);
    QString fontNameFont() const { return mFontNameFont; }
    void setFontNameFont(const QString &font);
    int fontNameFontSize() const { return mFontNameFontSize; }
    void setFontNameFontSize(int size);
    int fontNameJustification() const { return mFontNameJustification; }
    void setFontNameJustification(int value);
    QColor fontNameColor() const { return mFontNameColor; }
    void setFontNameColor(const QColor &color);
    bool showFontType() const { return mShowFontType; }
    void setShowFontType(bool flag);
    bool showFontStyle() const { return mShowFontStyle; }
    void setShowFontStyle(bool flag);
    int spaceAfterName() const { return mSpaceAfterName; }
    void setSpaceAfterName(int value);

    // ---- Sample text ----
    int textFontSize() const { return mTextFontSize; }
    void setTextFontSize(int size);
    int textJustification() const { return mTextJustification; }
    void setTextJustification(int value);
    QColor textColor() const { return mTextColor; }
    void setTextColor(const QColor &color);
    int multiLineLeading() const { return mMultiLineLeading; }
    void setMultiLineLeading(int value);
    QString textText() const { return mTextText; }
    // A plain store (no undo, no notification) that recomputes the item
    // height.
    void setTextText(const QString &text);
    static QString defaultTextText();

    // ---- Section flags and paging state (plain stores) ----
    bool hasColumnsSection() const { return mHasColumnsSection; }
    void setHasColumnsSection(bool flag) { mHasColumnsSection = flag; }
    bool hasMultipleItemsSection() const { return mHasMultipleItemsSection; }
    void setHasMultipleItemsSection(bool flag) { mHasMultipleItemsSection = flag; }
    bool hasFaceSection() const { return mHasFaceSection; }
    void setHasFaceSection(bool flag) { mHasFaceSection = flag; }
    bool hasFontNameSection() const { return mHasFontNameSection; }
    void setHasFontNameSection(bool flag) { mHasFontNameSection = flag; }
    bool hasTextSection() const { return mHasTextSection; }
    void setHasTextSection(bool flag) { mHasTextSection = flag; }
    bool hasFillStrokeSection() const { return mHasFillStrokeSection; }
    void setHasFillStrokeSection(bool flag) { mHasFillStrokeSection = flag; }
    bool hasNoFontNameOptionsSection() const { return mHasNoFontNameOptionsSection; }
    bool controlsPaging() const { return mControlsPaging; }
    void setControlsPaging(bool flag)
    {
        mControlsPaging = flag;
        noteDrawingChanged();
    }
    bool controlsPagingSingleFamily() const { return mControlsPagingSingleFamily; }
    void setControlsPagingSingleFamily(bool flag) { mControlsPagingSingleFamily = flag; }
    int singleItemHeight() const { return mSingleItemHeight; }
    void setSingleItemHeight(int height)
    {
        mSingleItemHeight = height;
        noteDrawingChanged();
    }
    int numberPages() const { return mNumberPages; }

    // ---- Print paging (GNPrinterLayoutField+Paging.cpp) ----
    // A list field (controlsPaging) shows one item per font of the set, or
    // per face of each font, in columns over as many pages as it needs; a
    // single-family field one item per face of the first selected font; any
    // other field one selected font (or face) per page. Which item, font or
    // face a page shows is worked out from the page number alone, so any
    // page can be drawn on its own and in any order.
    static constexpr int kNotFound = 0x7FFFFFFF;
    // The pages this field needs for the set and its selected rows; also
    // kept as numberPages().
    int calcPageCount(const std::shared_ptr<GNSetEntry> &set, const IndexSet &selectedRows);
    // Draws the field's part of page pageNumber (from 1) into pageRect, the
    // field's bounds moved onto the page.
    void drawInViewPrint(QPainter &painter, const QRectF &pageRect, int pageNumber,
                         const std::shared_ptr<GNSetEntry> &set, const IndexSet &selectedRows);
    // The three column layouts, given the page rectangle inset by the
    // margins.
    void drawInViewPrintMultiPageSingleFace(QPainter &painter, const QRectF &innerRect, int pageNumber,
                                            const std::shared_ptr<GNSetEntry> &set);
    void drawInViewPrintMultiPageAllFaces(QPainter &painter, const QRectF &innerRect, int pageNumber,
                                          const std::shared_ptr<GNSetEntry> &set);
    void drawInViewPrintMultiPageAllFacesSingleFamily(QPainter &painter, const QRectF &innerRect, int pageNumber,
                                                      const std::shared_ptr<GNSetEntry> &set, const IndexSet &selectedRows);
    // Where a page starts: the first child of the single-face layout (kept
    // in mNextItemCounter); the child (kept) and the face answered of the
    // all-faces layout; the face answered of the single-family layout.
    void updateNextItemCounter(int pageNumber, const std::shared_ptr<GNSetEntry> &set);
    int updateNextItemCounterAllFaces(int pageNumber, const std::shared_ptr<GNSetEntry> &set);
    int updateNextItemCounterAllFacesSingleFamily(int pageNumber, const std::shared_ptr<GNSetEntry> &set,
                                                  int selectedRow);
    // How tall the item of that child and face is on paper: the single-item
    // height, or more where the kind finds that the face needs more room
    // than the settings give it (printedItemHeightForFace). Kept for the
    // set being printed until the pages are counted again.
    int printedItemHeight(const std::shared_ptr<GNSetEntry> &set, int childIndex, int faceIndex) const;
    // The whole items of the single-item height that fit in one column,
    // times the columns; 0 when an item has no height or there is no
    // column. Items grown for their face make a page hold fewer.
    int numberItemsViewableInView() const;
    int numberItemsPerColumn() const;
    // For the single-item kinds: the row at position pageNumber (from 1) of
    // the selected rows; the first row for a page of 1 or less; kNotFound
    // for no rows or a page past them.
    static int indexSetEntryForPageNumber(int pageNumber, const QList<int> &selectedRows);
    static int indexSetEntryForPageNumber(int pageNumber, const IndexSet &selectedRows);
    int fieldImageHeight() const { return int(mBounds.height()); }
    // The index, payload and face a single-item field shows on a page; a
    // negative row past the selection.
    struct SingleItemPage
    {
        int rowPosition = -1;
        int faceIndex = 0;
        int numberFaces = 0;
    };
    SingleItemPage singleItemForPage(int pageNumber, const std::shared_ptr<GNSetEntry> &set,
                                     const IndexSet &selectedRows) const;

private:
    // List paging (GNPrinterLayoutField+Paging.cpp).
    // The items of a list in print order.
    class ListItems;
    template<class Place>
    bool layOutListPage(QPainter *painter, const QRectF &inner, const std::shared_ptr<GNSetEntry> &set,
                        ListItems &items, bool noSpace, Place place) const;
    // Lays out the pages before pageNumber, moving items to where that page
    // starts; answers how many pages that took (fewer when the items ran
    // out).
    int listPagesBefore(ListItems &items, const std::shared_ptr<GNSetEntry> &set, int pageNumber) const;

public:

    // ---- On-screen editing (GNPrinterLayoutField+Editing.cpp) ----
    // The knob (1 to 8, of knobMask()) whose 6 × 6 square holds the point; 0.
    int knobUnderPoint(const QPointF &point) const;
    // The 5 × 5 handles of the knobs of the mask.
    void drawHandlesInView(QPainter &painter) const;
    static void drawHandleAtPoint(QPainter &painter, const QPointF &point);
    static QColor knobColor();
    // The knob that takes over when the field turns over left-right
    // (horizontal) or top-bottom.
    static int flipKnob(int knob, bool horizontal);
    // Moves the edges of the knob to the point (setBounds()); answers the
    // knob being dragged afterwards, the mirror one when the field turned
    // over (it is then sent flipHorizontally() or flipVertically()).
    int resizeByMovingKnob(int knob, const QPointF &point);
    // The creation drag of a new field from the press: feed it the drags and
    // the release (GNLayoutGesture). The document gives the view to redraw
    // and echo in; the field itself gets none.
    std::unique_ptr<GNLayoutGesture> createWithEvent(const GNLayoutMouseEvent &event,
                                                     const std::weak_ptr<GNPrintPagewrightDocumentServices> &document);
    static const QCursor &creationCursor();
    // Posts "GNPrintLayoutFieldBoundsChanged" (each step of a creation drag).
    void postBoundsChanged();
    // A line kind answers YES and is told by a Shift creation drag which way
    // it runs (both NO without Shift).
    virtual bool isLineKind() const { return false; }
    virtual void setIsHorizontalLine(bool) {}
    virtual void setIsVerticalLine(bool) {}

protected:
    // Posts a notification with this field as its object.
    void postNotification(const QString &name);
    // A rectangle path of the bounds, the outline of the kinds that have
    // no shape of their own.
    QPainterPath boundsPath() const;
    // Strokes bezierPath() with the field's pen in black: how a field shows
    // while it is being made.
    void strokeCreationBorder(QPainter &painter) const;
    // The setter pattern for one stored value: nothing when it is unchanged;
    // otherwise registers apply(old) as the undo, names the step, stores,
    // posts the info notification. Answers whether it changed.
    template<class T, class Apply>
    bool changeSetting(T &stored, const T &value, const char *actionKey, Apply apply);
    // The same with a kind's own setter as the undo, which calls it again
    // with the old value.
    template<class Kind, class T, class Arg>
    bool changeSetting(T &stored, const T &value, const char *actionKey, void (Kind::*setter)(Arg))
    {
        return changeSetting(stored, value, actionKey,
                             [setter](GNPrinterLayoutField &f, const T &v) { (static_cast<Kind &>(f).*setter)(v); });
    }
    // The same; then the field is redrawn.
    template<class Kind, class T, class Arg>
    void changeSettingAndRedraw(T &stored, const T &value, const char *actionKey, void (Kind::*setter)(Arg))
    {
        if (changeSetting(stored, value, actionKey, setter))
            didChange();
    }
    // Registers an undo call on this field and names the step.
    void registerUndo(const char *actionKey, std::function<void(GNPrinterLayoutField &)> call);

    std::weak_ptr<GNPrintPagewrightDocumentServices> mDocument;
    quint64 mDrawingGeneration = 0;
    QRectF mBounds;
    QRectF mOrigBounds;
    float mLineWidth = 1.0f;
    QColor mFillColor;
    QColor mStrokeColor;
    unsigned mLineCap = 0;
    unsigned mLineJoin = 0;
    bool mDashed = false;
    float mDashPattern[6] = {};
    bool mDrawsFill = false;
    bool mDrawsStroke = true;
    bool mManipulatingBounds = false;
    int mSingleItemHeight = 0;
    int mNextItemCounter = 0;
    int mNumberPages = 1;
    // Where a list's page starts once the pages before it are laid out:
    // the list walked (its kind, and the font of a one-font list), the
    // room its pages have, and the item the page after `pages` pages
    // starts at.
    struct ListPageStart
    {
        int kind = -1;
        int row = 0;
        QSizeF room;
        int columns = 0;
        int itemsPerColumn = 0;
        int spaceBetweenItems = 0;
        int pages = 0;
        int child = 0;
        int face = 0;
    };
    // The printed item heights found for one set (printedItemHeight), and
    // the start of the last page laid out with them, so pages printed in
    // turn each lay out only themselves.
    struct PrintedHeights
    {
        const GNSetEntry *set = nullptr;
        int singleItemHeight = 0;
        int columnWidth = 0;
        QHash<QPair<int, int>, int> heights;
        ListPageStart lastPageStart;
    };
    // The heights kept for that set at the present settings, emptied when
    // they were found for another set or other settings.
    PrintedHeights &printedHeightsFor(const std::shared_ptr<GNSetEntry> &set) const;
    mutable PrintedHeights mPrintedHeights;
    bool mControlsPaging = false;
    bool mControlsPagingSingleFamily = false;
    bool mListAllFaces = false;
    int mCurrentPrintingFaceIndex = 0;
    int mCurrentSelectionSetIndex = 0;
    int mTopMargin = 0;
    int mBottomMargin = 0;
    int mLeftMargin = 0;
    int mRightMargin = 0;
    int mNumberColumns = 1;
    int mColumnsBorder = 6;
    int mSpaceBetweenItems = 0;
    bool mFontNameInActualFace = true;
    bool mFontNameInAllCaps = false;
    int mFontNameFontSize = 12;
    QString mFontNameFont;
    QColor mFontNameColor;
    int mFontNameJustification = 0;
    bool mShowFontType = false;
    bool mShowFontStyle = false;
    bool mHasFontNameSection = false;
    int mSpaceAfterName = 0;
    bool mHasNoFontNameOptionsSection = false;
    int mTextFontSize = 12;
    QColor mTextColor;
    int mTextJustification = 0;
    QString mTextText;
    bool mHasTextSection = false;
    int mMultiLineLeading = 2;
    bool mHasFillStrokeSection = false;
    bool mHasFaceSection = false;
    bool mHasColumnsSection = false;
    bool mHasMultipleItemsSection = false;

private:
    // The editor preview of a list field: columns of sample items.
    void drawColumnPreview(QPainter &painter);
    void setBoundsComponent(int which, float value, const char *actionKey);
    void setDashLength(int index, float value, const char *actionKey);
    void setMargin(int &stored, int value, bool undoable, const char *actionKey,
                   void (GNPrinterLayoutField::*setter)(int, bool));
    // Restore both a value and the drawing flag it switched, as one undo.
    void restoreFill(const QColor &color, bool drawsFill);
    void restoreStroke(const QColor &color, float width, bool drawsStroke, const char *actionKey);
    void restoreListAllFaces(bool listAllFaces, bool singleFamily);
};

template<class T, class Apply>
bool GNPrinterLayoutField::changeSetting(T &stored, const T &value, const char *actionKey, Apply apply)
{
    if (stored == value)
        return false;
    {
        UndoGroup group(undoManager());
        const T old = stored;
        registerUndo(actionKey, [old, apply](GNPrinterLayoutField &field) { apply(field, old); });
        stored = value;
    }
    postNotification(kInfoDidChangeNotification);
    return true;
}
