#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <memory>

#include "layout/Layers/GNLayoutSnapping.h"

class GNLayoutGesture;
class GNPrintPagewrightDocumentServices;
struct GNLayoutMouseEvent;
class GNPrinterLayoutField;
class GNPrinterLayoutFieldViewServices;
class GNPrinterLayoutLayerGuide;
class QPainter;
class UndoManager;

// A layer of a layout: its fields (index 0 in front), its vertical and
// horizontal guides, a name, a colour (guides are drawn in it) with its
// name, and four flags that are not stored (visible, locked, guides shown,
// guides locked). The layer owns its fields and guides; undo steps that
// removed them keep them alive.
//
// Fields enter and leave through insertLayoutField(), removeLayoutFieldAtIndex()
// and moveLayoutField(), each undoable through the document's undo manager;
// the reader appends without undo. Without a document (the catalog) undo
// registrations and redisplay requests go nowhere.
//
// Made with make() (or the property-list reader) so that the notifications
// of init() can name the layer.
class GNPrinterLayoutLayoutLayer : public std::enable_shared_from_this<GNPrinterLayoutLayoutLayer>
{
public:
    using FieldPtr = std::shared_ptr<GNPrinterLayoutField>;
    using GuidePtr = std::shared_ptr<GNPrinterLayoutLayerGuide>;

    static inline const QString kLayersChangedNotification = QStringLiteral("GNPrintLayoutLayersChanged");
    static inline const QString kInfoDidChangeNotification =
        QStringLiteral("GNPrintLayoutFieldViewInfoDidChangeNotification");
    static inline const QString kSelectionDidChangeNotification =
        QStringLiteral("GNPrintLayoutFieldViewSelectionDidChange");

    GNPrinterLayoutLayoutLayer();
    virtual ~GNPrinterLayoutLayoutLayer();
    GNPrinterLayoutLayoutLayer(const GNPrinterLayoutLayoutLayer &) = delete;
    GNPrinterLayoutLayoutLayer &operator=(const GNPrinterLayoutLayoutLayer &) = delete;

    // A new layer named "Layer", blue ("Blue"), visible, unlocked, guides
    // shown and unlocked.
    static std::shared_ptr<GNPrinterLayoutLayoutLayer> make();
    void init();
    // A new layer with the name, document, colour, colour name and flags;
    // fields, guides and selection are not copied.
    std::shared_ptr<GNPrinterLayoutLayoutLayer> copy() const;
    QString description() const { return QStringLiteral("Layer description to come"); }

    std::shared_ptr<GNPrintPagewrightDocumentServices> document() const { return mDocument.lock(); }
    void setDocument(const std::weak_ptr<GNPrintPagewrightDocumentServices> &document) { mDocument = document; }

    // ---- Attributes ----
    QString layerName() const { return mName; }
    void setLayerName(const QString &name);
    QColor layerColor() const { return mColor; }
    void setLayerColor(const QColor &color);
    QString layerColorName() const { return mColorName; }
    void setLayerColorName(const QString &name) { mColorName = name; }
    bool locked() const { return mLocked; }
    void setLocked(bool flag) { mLocked = flag; }
    void setIsLocked(bool flag);
    bool visible() const { return mVisible; }
    void setVisible(bool flag) { mVisible = flag; }
    void setIsVisible(bool flag);
    bool showGuides() const { return mShowGuides; }
    void setShowGuides(bool flag) { mShowGuides = flag; }
    void setShowGuidesScript(bool flag);
    bool lockGuides() const { return mLockGuides; }
    void setLockGuides(bool flag) { mLockGuides = flag; }
    void setLockGuidesScript(bool flag);
    float snapToTolerance() const { return mSnapToTolerance; }
    // The editor sets it from the user's snap distance as each drag begins.
    void setSnapTolerance(float tolerance) { mSnapToTolerance = tolerance; }

    // ---- Fields ----
    const QList<FieldPtr> &layoutFields() const { return mLayoutFields; }
    qsizetype indexOfLayoutField(const FieldPtr &field) const;
    // Inserts at index (clamped to the list), gives the field the layer's
    // document, selects and redisplays it; the undo removes it again.
    void insertLayoutField(const FieldPtr &field, qsizetype index);
    // Removes with undo (re-insertion at the same index); an index out of
    // range does nothing.
    void removeLayoutFieldAtIndex(qsizetype index);
    // Nothing when the field is not in the layer.
    void removeLayoutField(const FieldPtr &field);
    // Moves the field to a place counted in the list before the move (0 the
    // front, the count behind the last); the undo moves it back. Nothing for
    // a field that is not in the layer, a place outside the list, or a place
    // that leaves the order as it is.
    void moveLayoutField(const FieldPtr &field, qsizetype index);
    // Replaces the fields with these, in their order (all end selected).
    void setLayoutFields(const QList<FieldPtr> &fields);
    // The fields whose drawing bounds meet the rectangle.
    QList<FieldPtr> layoutFieldsIntersectingRect(const QRectF &rect) const;
    // Redisplays the field's area; deselects it when it is no longer here.
    void invalidateLayoutField(const FieldPtr &field);
    void invalidateLayoutFields(const QList<FieldPtr> &fields);
    void setNeedsDisplayInRect(const QRectF &rect);

    // ---- Guides ----
    const QList<GuidePtr> &verticalGuides() const { return mVerticalGuides; }
    const QList<GuidePtr> &horizontalGuides() const { return mHorizontalGuides; }
    // Appends without undo, giving the guide this layer.
    void addGuide(const GuidePtr &guide, bool vertical);

    // ---- Selection (the parts inserting and removing need) ----
    const QList<FieldPtr> &selectedLayoutFields() const { return mSelectedLayoutFields; }
    // The selection sorted by layer index, front first.
    QList<FieldPtr> orderedSelectedLayoutFields() const;
    bool layoutFieldIsSelected(const FieldPtr &field) const;
    void selectLayoutField(const FieldPtr &field);
    void deselectLayoutField(const FieldPtr &field);
    void clearSelection();
    // Tells the panes again which field is selected: the one given, or
    // the most recently selected field still in the selection (no object
    // when none is). After a gesture that announced no field, or a click on
    // a field already selected, every pane shows the selection again.
    void announceSelection(const FieldPtr &field = nullptr);

    // ---- Drawing and tracking state ----
    FieldPtr creatingLayoutField() const { return mCreatingLayoutField; }
    FieldPtr editingLayoutField() const { return mEditingLayoutField; }
    bool knobsHidden() const { return mKnobsHidden; }
    QRectF rubberbandRect() const { return mRubberbandRect; }
    bool rubberbandIsDeselecting() const { return mRubberbandIsDeselecting; }
    // Draws the fields meeting the rectangle back to front, with the guides
    // before or after them as the view says; nothing when hidden.
    void draw(QPainter &painter, const QRectF &rect, GNPrinterLayoutFieldViewServices *view);
    // The guides across the page in the layer colour.
    virtual void drawGuides(QPainter &painter, const QRectF &rect, GNPrinterLayoutFieldViewServices *view);

    // ---- Property list ----
    // "LayoutFieldsList" (only the selected fields when selectedOnly, still in
    // layer order) and the header keys.
    QVariantMap propertyListRepresentation(bool selectedOnly) const;
    void addLayerHeader(QVariantMap &plist) const;
    // Reads name, colour, guides and fields; a value of the wrong form, or a
    // field or guide entry that cannot be read, is skipped alone.
    void loadPropertyListRepresentation(const QVariantMap &plist,
                                        const std::weak_ptr<GNPrintPagewrightDocumentServices> &document);
    // A new layer read from the dictionary; the document goes to its fields
    // only, the caller sets the layer's own.
    static std::shared_ptr<GNPrinterLayoutLayoutLayer>
    layoutLayerWithPropertyListRepresentation(const QVariantMap &plist,
                                              const std::weak_ptr<GNPrintPagewrightDocumentServices> &document = {});

    // ---- Guide editing and snapping (GNPrinterLayoutLayoutLayer+Guides.cpp) ----
    // The guide nearest to the coordinate, closer than the snap tolerance
    // (the earlier of two at the same distance); null when none.
    GuidePtr nearestVerticalGuideToPosition(double x) const;
    GuidePtr nearestHorizontalGuideToPosition(double y) const;
    // The point with x on the nearest vertical and y on the nearest
    // horizontal guide, where there is one, and which axes snapped.
    GNGuideSnap snapToGuides(QPointF point) const;
    // The same; foundGuide is set when a guide was found, else left alone.
    QPointF snapToGuide(QPointF point, bool &foundGuide) const;
    // A guide's strip on the page, 2 wide across the whole page.
    QRectF guideRect(const GuidePtr &guide) const;
    void refreshGuide(const GuidePtr &guide);
    // Undoable; the guide goes into the array of its own direction.
    void insertGuide(const GuidePtr &guide, qsizetype index);
    void removeGuideAtIndex(qsizetype index, bool isVertical);
    // Without undo.
    void removeAllGuides();
    // A new guide through the point (its whole part), at the front of its
    // array, made the dragged guide, the step named "Create guide"; null on
    // a locked layer.
    GuidePtr createVerticalGuideAndBeginDraggingFromPoint(QPointF point);
    GuidePtr createHorizontalGuideAndBeginDraggingFromPoint(QPointF point);
    // The guide drag: mouseDown() picks the guide nearest the pointer
    // (refused on a locked layer or with locked guides), mouseDragged() moves
    // it to the pointer, mouseUp() ends the drag.
    bool mouseDown(const GNLayoutMouseEvent &event, bool creatingItem);
    void mouseDragged(const GNLayoutMouseEvent &event);
    void mouseUp(const GNLayoutMouseEvent &event);
    GuidePtr dragGuide() const { return mDragGuideRef.lock(); }
    // The same as gestures, each one undo step: a press on the page that
    // picks a guide (null when none was picked), and a press in a ruler
    // that makes one (null on a locked layer).
    std::unique_ptr<GNLayoutGesture> beginDraggingGuideWithEvent(const GNLayoutMouseEvent &event);
    std::unique_ptr<GNLayoutGesture> beginDraggingNewGuide(QPointF point, bool vertical);

    // ---- Mouse handling (GNPrinterLayoutLayoutLayer+Tracking.cpp) ----
    // The front-most field of the current layer whose drawing bounds hold
    // the point and whose hit test answers YES.
    FieldPtr layoutFieldUnderPoint(QPointF point) const;
    // The arrow tool's press: clears, selects or deselects as the click and
    // Shift say, and answers the gesture that follows (rubber band, move,
    // knob resize, or one that only waits for the release).
    std::unique_ptr<GNLayoutGesture> selectAndTrackMouseWithEvent(const GNLayoutMouseEvent &event);
    std::unique_ptr<GNLayoutGesture> rubberbandSelectWithEvent(const GNLayoutMouseEvent &event);
    std::unique_ptr<GNLayoutGesture> moveSelectedLayoutFieldsWithEvent(const GNLayoutMouseEvent &event);
    std::unique_ptr<GNLayoutGesture> trackKnob(int knob, const FieldPtr &field, const GNLayoutMouseEvent &event);
    // A tool's press: a field of the registered kind dragged out; null for a
    // class that is not a kind.
    std::unique_ptr<GNLayoutGesture> createLayoutFieldOfClass(const QString &className, const GNLayoutMouseEvent &event);
    const QList<FieldPtr> &rubberbandLayoutFields() const { return mRubberbandLayoutFields; }
    // State the gestures keep on the layer while they run, for its drawing.
    void setRubberband(const QRectF &rect, const QList<FieldPtr> &fields);
    void setRubberbandIsDeselecting(bool flag) { mRubberbandIsDeselecting = flag; }
    void setCreatingLayoutField(const FieldPtr &field) { mCreatingLayoutField = field; }
    void setKnobsHidden(bool flag) { mKnobsHidden = flag; }
    // In-place editing; no kind edits in place, so these only keep the field.
    void startEditingLayoutField(const FieldPtr &field);
    void endEditing();

protected:
    void postChanged();
    GNPrinterLayoutFieldViewServices *layoutView() const;
    UndoManager *documentUndoManager() const;
    GuidePtr createGuideAndBeginDraggingFromPoint(QPointF point, bool vertical);

    std::weak_ptr<GNPrintPagewrightDocumentServices> mDocument;
    QList<FieldPtr> mLayoutFields;
    QString mName;
    QColor mColor;
    QString mColorName;
    bool mLocked = false;
    bool mVisible = true;
    bool mShowGuides = true;
    bool mLockGuides = false;
    QList<GuidePtr> mHorizontalGuides;
    QList<GuidePtr> mVerticalGuides;
    std::weak_ptr<GNPrinterLayoutLayerGuide> mDragGuideRef;
    float mSnapToTolerance = 6.0f;
    QList<FieldPtr> mSelectedLayoutFields;
    QRectF mRubberbandRect;
    QList<FieldPtr> mRubberbandLayoutFields;
    bool mRubberbandIsDeselecting = false;
    FieldPtr mCreatingLayoutField;
    FieldPtr mEditingLayoutField;
    bool mKnobsHidden = false;

private:
    // Stores a flag and posts the change, when it is a change.
    void changeFlag(bool &stored, bool flag);
};
