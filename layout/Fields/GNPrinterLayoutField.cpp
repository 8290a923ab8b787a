/*
 * Holds the settings that layout field kinds share and carries a change from setter to undo,
 * storage, notification and redraw. A typical setter compares first, registers its inverse while
 * the old value is still held, stores the new one, posts the info notification and ends in
 * didChange() or calculateSingleItemHeight(). The undo re-enters a setter or restore method, which
 * registers the opposite step in turn. Values that switch a flag with them go through
 * restoreFill(), restoreStroke() or restoreListAllFaces(), so that both move as one step.
 * Notifications and redraw requests also stamp the field with a fresh number from one shared
 * counter. init() has to follow construction, and a drag of the bounds runs between
 * startBoundsManipulation() and stopBoundsManipulation().
 */
#include "layout/Fields/GNPrinterLayoutField.h"

#include "layout/Fields/GNPrinterLayoutFieldRegistry.h"
#include "layout/Layers/GNLayoutLimits.h"
#include "layout/Layers/GNPrintPagewrightDocumentServices.h"
#include "layout/Preferences/GNPrintPagewrightPreferences.h"
#include "platform/Foundation/NotificationCenter.h"
#include "platform/Coding/PropertyList.h"
#include "platform/Coding/StringTable.h"

#include <QPainter>

namespace {
// The last drawing generation handed out, to any field.
quint64 sLastDrawingGeneration = 0;
} // namespace

// The counter is raised before it is read, so the first field gets 1 and no field starts at 0. The
// settings wait for init(): it is virtual, and a call from this constructor would not reach a
// kind's override.
GNPrinterLayoutField::GNPrinterLayoutField()
    : mDrawingGeneration(++sLastDrawingGeneration)
{
}

GNPrinterLayoutField::~GNPrinterLayoutField() = default;

QString GNPrinterLayoutField::defaultTextText()
{
    return QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ\nabcdefghijklmnopqrstuvwxyz\n1234567890.,[]';");
}

// Leaves the document link and the drawing generation alone. Besides the visible settings it ends
// a bounds manipulation, by clearing the flag and the remembered start rectangle.
void GNPrinterLayoutField::init()
{
    // Set directly: a field being made has no document and no observers.
    mBounds = QRectF(0, 0, 1, 1);
    mOrigBounds = QRectF();
    mLineWidth = 1.0f;
    mFillColor = QColor(Qt::transparent);
    mDrawsFill = false;
    mStrokeColor = QColor(Qt::black);
    mDrawsStroke = true;
    mManipulatingBounds = false;
    mLineCap = 0;
    mLineJoin = 0;
    mDashed = false;
    std::fill(std::begin(mDashPattern), std::end(mDashPattern), 0.0f);
    mSingleItemHeight = 0;
    mNextItemCounter = 0;
    mNumberPages = 1;
    mControlsPaging = false;
    mControlsPagingSingleFamily = false;
    mListAllFaces = false;
    mCurrentPrintingFaceIndex = 0;
    mCurrentSelectionSetIndex = 0;
    mTopMargin = mBottomMargin = mLeftMargin = mRightMargin = 0;
    mNumberColumns = 1;
    mColumnsBorder = 6;
    mSpaceBetweenItems = 0;
    mFontNameInActualFace = true;
    mFontNameInAllCaps = false;
    mFontNameFontSize = 12;
    // The preference is read once, here. A later change to it leaves fields already made with the
    // font name they were given.
    mFontNameFont = GNPrintPagewrightPreferences::objectForKey(QStringLiteral("Pagewright_DefaultFontNameFont")).toString();
    mFontNameColor = QColor(Qt::black);
    mFontNameJustification = 0;
    mShowFontType = false;
    mShowFontStyle = false;
    mHasFontNameSection = false;
    mSpaceAfterName = 0;
    mHasNoFontNameOptionsSection = false;
    mTextFontSize = 12;
    mTextColor = QColor(Qt::black);
    mTextJustification = 0;
    mTextText = defaultTextText();
    mHasTextSection = false;
    mMultiLineLeading = 2;
    mHasFillStrokeSection = false;
    mHasFaceSection = false;
    mHasColumnsSection = false;
    mHasMultipleItemsSection = false;
}

// The registry supplies an object of the dynamic kind, since layoutFieldType() is virtual, and the
// shared settings are then written over its initial ones. Callers have to expect null when the
// registry makes no such field. A bounds manipulation in progress is not carried over.
std::shared_ptr<GNPrinterLayoutField> GNPrinterLayoutField::copy() const
{
    auto field = GNPrinterLayoutFieldRegistry::shared().makeField(layoutFieldType());
    if (!field)
        return nullptr;
    // Stored directly, not through the setters, whose side effects (a width
    // turning the stroke on) would make the copy differ from the original.
    field->mBounds = mBounds;
    field->mTopMargin = mTopMargin;
    field->mBottomMargin = mBottomMargin;
    field->mLeftMargin = mLeftMargin;
    field->mRightMargin = mRightMargin;
    field->mNumberColumns = mNumberColumns;
    field->mColumnsBorder = mColumnsBorder;
    field->mSpaceBetweenItems = mSpaceBetweenItems;
    field->mHasFontNameSection = mHasFontNameSection;
    field->mHasFaceSection = mHasFaceSection;
    field->mMultiLineLeading = mMultiLineLeading;
    field->mHasTextSection = mHasTextSection;
    field->mHasColumnsSection = mHasColumnsSection;
    field->mHasMultipleItemsSection = mHasMultipleItemsSection;
    field->mHasFillStrokeSection = mHasFillStrokeSection;
    field->mStrokeColor = mStrokeColor;
    field->mFillColor = mFillColor;
    field->mDrawsFill = mDrawsFill;
    field->mDrawsStroke = mDrawsStroke;
    field->mLineWidth = mLineWidth;
    field->mLineCap = mLineCap;
    field->mLineJoin = mLineJoin;
    field->mDashed = mDashed;
    std::copy(std::begin(mDashPattern), std::end(mDashPattern), std::begin(field->mDashPattern));
    field->mFontNameInActualFace = mFontNameInActualFace;
    field->mFontNameInAllCaps = mFontNameInAllCaps;
    field->mFontNameFontSize = mFontNameFontSize;
    field->mFontNameFont = mFontNameFont;
    field->mFontNameColor = mFontNameColor;
    field->mFontNameJustification = mFontNameJustification;
    field->mShowFontType = mShowFontType;
    field->mShowFontStyle = mShowFontStyle;
    field->mSpaceAfterName = mSpaceAfterName;
    field->mTextText = mTextText;
    field->mTextFontSize = mTextFontSize;
    field->mTextJustification = mTextJustification;
    field->mTextColor = mTextColor;
    field->mListAllFaces = mListAllFaces;
    // Runs after the settings are in place, because a kind's override may work the height out from
    // font sizes, spacing and text. The height itself is not copied.
    field->calculateSingleItemHeight();
    return field;
}

QString GNPrinterLayoutField::description() const
{
    return QString::fromUtf8(PropertyList::writeOpenStep(propertyListRepresentation()));
}

QString GNPrinterLayoutField::storedClassName() const
{
    const QString name = layoutFieldType();
    // "GNPrintPagewrightCircle" gives "Circle", while the base's own "GNPrinterLayoutField" lacks
    // the prefix and comes back whole. The size test keeps a name that is just the prefix from
    // becoming empty.
    if (name.startsWith(kClassPrefix) && name.size() > kClassPrefix.size())
        return name.mid(kClassPrefix.size());
    return name;
}

QString GNPrinterLayoutField::kindName() const
{
    return StringTable::fieldClassName(storedClassName());
}

UndoManager *GNPrinterLayoutField::undoManager() const
{
    const auto doc = mDocument.lock();
    // The document is held weakly, so this also turns null once the document is gone. The pointer
    // is good only while the document lives, because the lock taken here ends on return.
    return doc ? doc->undoManager() : nullptr;
}

void GNPrinterLayoutField::noteDrawingChanged()
{
    mDrawingGeneration = ++sLastDrawingGeneration;
}

void GNPrinterLayoutField::didChange()
{
    // Comes before the document test, so a field without a document still gets a new generation
    // and a drawing kept for it counts as stale.
    noteDrawingChanged();
    const auto doc = mDocument.lock();
    if (!doc)
        return;
    // The lock is empty while no shared_ptr owns the field, as during construction, and then there
    // is nothing to hand to the document.
    if (auto self = weak_from_this().lock())
        doc->invalidateLayoutFieldInCurrentLayer(self);
}

void GNPrinterLayoutField::noteChangeWithoutUndo()
{
    if (const auto doc = mDocument.lock())
        doc->noteChangeWithoutUndo();
}

QPainterPath GNPrinterLayoutField::boundsPath() const
{
    QPainterPath path;
    path.addRect(mBounds);
    return path;
}

void GNPrinterLayoutField::strokeCreationBorder(QPainter &painter) const
{
    painter.save();
    // Takes width, cap, join and dashes from the settings but neither the stroke flag nor the
    // stroke colour, so a field whose stroke is off or transparent still shows while it is being
    // dragged out.
    QPen pen = strokePen();
    pen.setColor(Qt::black);
    painter.strokePath(bezierPath(), pen);
    painter.restore();
}

void GNPrinterLayoutField::postNotification(const QString &name)
{
    // Every setter posts what it changed; the drawing may have changed too.
    noteDrawingChanged();
    // Observers normally receive a shared_ptr, which keeps the field alive during delivery. A
    // field that no shared_ptr owns can pass only its plain address.
    if (auto self = weak_from_this().lock())
        NotificationCenter::defaultCenter().postNotification(name, self);
    else
        NotificationCenter::defaultCenter().postNotification(Notification{name, {}, this, {}});
}

// Does nothing without a document or a shared owner, so setters can call it unconditionally. The
// call is kept until the undo runs: it must capture old values by copy, and a captured action key
// must be a string literal or live as long. It acts on the field passed to it.
void GNPrinterLayoutField::registerUndo(const char *actionKey, std::function<void(GNPrinterLayoutField &)> call)
{
    UndoManager *manager = undoManager();
    if (!manager)
        return;
    auto self = weak_from_this().lock();
    if (!self)
        return;
    // This group nests inside the one a setter has opened, and it keeps the call and its name
    // together when there is no outer group.
    UndoGroup group(manager);
    manager->registerUndo(self, std::move(call));
    manager->setActionName(StringTable::undoActionName(QString::fromLatin1(actionKey)));
}

// ---- Drawing hooks ----

QPen GNPrinterLayoutField::strokePen() const
{
    QPen pen(mStrokeColor, mLineWidth);
    static const Qt::PenCapStyle caps[] = {Qt::FlatCap, Qt::RoundCap, Qt::SquareCap};
    static const Qt::PenJoinStyle joins[] = {Qt::MiterJoin, Qt::RoundJoin, Qt::BevelJoin};
    // Styles 0, 1 and 2 select flat, round and square caps. The setters store larger numbers
    // unchecked, so the range test here keeps the table from being read past its end; the join
    // below works the same way.
    pen.setCapStyle(mLineCap < 3 ? caps[mLineCap] : Qt::FlatCap);
    pen.setJoinStyle(mLineJoin < 3 ? joins[mLineJoin] : Qt::MiterJoin);
    // A width of 0 would divide by zero below, so such a pen stays solid.
    if (mDashed && mLineWidth > 0) {
        // Qt counts dash lengths in pen widths; ours are page units.
        QList<qreal> pattern;
        bool any = false;
        for (float length : mDashPattern) {
            any = any || length > 0;
            // With a width of 2, a dash of 6 and a gap of 3 become 3 and 1.5. Zero and negative
            // lengths are raised to 0.001 page units first, so Qt gets positive entries and their
            // number stays even.
            pattern.append(std::max<qreal>(length, 0.001) / mLineWidth);
        }
        // If no length is above 0 the pattern would be six tiny pieces, so the pen is left solid
        // instead.
        if (any)
            pen.setDashPattern(pattern);
    }
    return pen;
}

QList<qreal> GNPrinterLayoutField::dashPattern() const
{
    // These are the stored lengths in page units, neither divided by the line width nor raised to
    // a minimum as in strokePen().
    return {mDashPattern[0], mDashPattern[1], mDashPattern[2], mDashPattern[3], mDashPattern[4], mDashPattern[5]};
}

void GNPrinterLayoutField::drawInViewSinglePage(QPainter &painter)
{
    // There is no font set in the editor, so the page painter gets a null set, no rows and page 1.
    // A kind that overrides it has to cope with these. The frame is drawn afterwards and so lies
    // on top.
    drawInViewPrintSinglePage(painter, nullptr, {}, 1);
    painter.save();
    QPen frame(GNPrintPagewrightPreferences::colorForKey(QStringLiteral("Pagewright_Guides_FieldsColor")), 0.5);
    painter.setPen(frame);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(mBounds);
    painter.restore();
}

void GNPrinterLayoutField::drawInViewPrintSinglePage(QPainter &painter, const std::shared_ptr<GNSetEntry> &,
                                                     const QList<int> &, int)
{
    const QPainterPath path = bezierPath();
    if (path.isEmpty())
        return;
    painter.save();
    // The fill goes first because a stroke straddles the path: its inner half would be covered if
    // the order were reversed. Both the flag, which a kind can override, and a valid colour are
    // needed.
    if (drawsFill() && mFillColor.isValid())
        painter.fillPath(path, mFillColor);
    if (drawsStroke() && mStrokeColor.isValid())
        painter.strokePath(path, strokePen());
    painter.restore();
}

// Drawing bounds, hit tests and the editor drawing are in
// GNPrinterLayoutField+Editing.cpp.

// ---- Bounds ----

static bool sameRect(const QRectF &a, const QRectF &b)
{
    // QRectF's own == is fuzzy; a setter must see every change.
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

void GNPrinterLayoutField::setBoundsWithinLimits(const QRectF &bounds)
{
    setBounds(GNLayoutLimits::boundedFieldBounds(bounds));
}

// During a manipulation the rectangle is stored and both notifications go out, but no undo is
// registered and no redisplay is requested here; whoever drives the drag sees to the redraw.
void GNPrinterLayoutField::setBounds(const QRectF &bounds)
{
    if (sameRect(bounds, mBounds))
        return;
    const bool recording = !mManipulatingBounds;
    if (recording) {
        // Requested while the field still has its old rectangle and again after the new one is
        // stored, so the area it leaves is repainted as well as the area it enters.
        didChange();
        const QRectF old = mBounds;
        registerUndo("Set Bounds", [old](GNPrinterLayoutField &f) { f.setBounds(old); });
    }
    QRectF stored = bounds;
    // Only a side of exactly 0 is replaced: 0 × 40 is stored as 1 × 40. Negative sides pass
    // through unchanged.
    if (stored.width() == 0)
        stored.setWidth(1);
    if (stored.height() == 0)
        stored.setHeight(1);
    mBounds = stored;
    postNotification(kBoundsChangedNotification);
    postNotification(kInfoDidChangeNotification);
    if (recording)
        didChange();
}

QRectF GNPrinterLayoutField::imageableBounds() const
{
    return insetByMargins(mBounds);
}

// A rectangle at (10, 10) sized 100 × 50 with margins left 5, right 5, top 2 and bottom 3 gives
// (15, 12) sized 90 × 45. The result is not held to zero: a width of 10 with side margins of 6
// gives -2, so callers have to allow for a negative size.
QRectF GNPrinterLayoutField::insetByMargins(const QRectF &rect) const
{
    // In floating point: two margins of the largest int add up to more
    // than an int holds.
    const double left = mLeftMargin;
    const double top = mTopMargin;
    return QRectF(rect.x() + left, rect.y() + top, rect.width() - (left + double(mRightMargin)),
                  rect.height() - (top + double(mBottomMargin)));
}

void GNPrinterLayoutField::moveBy(const QPointF &offset)
{
    setBoundsWithinLimits(mBounds.translated(offset));
}

void GNPrinterLayoutField::startBoundsManipulation()
{
    mManipulatingBounds = true;
    // This is the rectangle an undo of the whole drag returns to. A second call before the stop
    // would move that starting point to the current bounds.
    mOrigBounds = mBounds;
}

void GNPrinterLayoutField::stopBoundsManipulation()
{
    if (!mManipulatingBounds)
        return;
    // Cleared before setBounds() below, which would otherwise take this for one more drag step and
    // register no undo.
    mManipulatingBounds = false;
    if (!sameRect(mBounds, mOrigBounds)) {
        // One undo step from the starting to the final rectangle.
        const QRectF final = mBounds;
        // Going back to the start makes setBounds() see a change and record the right old value. A
        // drag from x 10 through 20 and 30 to 50 leaves one step that returns to 10; without this
        // line the rectangles would be equal and nothing would be recorded.
        mBounds = mOrigBounds;
        setBounds(final);
    }
}

void GNPrinterLayoutField::setBoundsComponent(int which, float value, const char *actionKey)
{
    // Replaces one of x, y, width, height directly: no minimum size and no
    // bounds notification, only the redraw.
    auto component = [this, which]() -> qreal {
        switch (which) {
        case 0:
            return mBounds.x();
        case 1:
            return mBounds.y();
        case 2:
            return mBounds.width();
        default:
            return mBounds.height();
        }
    };
    // The value is limited before the comparison, so a request beyond the limit on a field already
    // at the limit counts as unchanged and adds no undo step.
    value = float(which < 2 ? GNLayoutLimits::boundedFieldPosition(value) : GNLayoutLimits::boundedFieldSide(value));
    if (component() == qreal(value))
        return;
    {
        UndoGroup group(undoManager());
        const float old = float(component());
        // The undo repeats this call with the old component and the same key, so undo and redo
        // carry the same name.
        registerUndo(actionKey, [which, old, actionKey](GNPrinterLayoutField &f) {
            f.setBoundsComponent(which, old, actionKey);
        });
        switch (which) {
        case 0:
            // moveLeft() and moveTop() shift the rectangle and keep its size, where setLeft() and
            // setTop() would move one edge and change the width or height.
            mBounds.moveLeft(value);
            break;
        case 1:
            mBounds.moveTop(value);
            break;
        case 2:
            mBounds.setWidth(value);
            break;
        default:
            mBounds.setHeight(value);
            break;
        }
    }
    postNotification(kInfoDidChangeNotification);
    didChange();
}

// This and the next three setters change one component under an action name of their own, without
// passing through the virtual setBounds(). setXPosition() and its companions do pass through it.
void GNPrinterLayoutField::setHorPosition(float x)
{
    setBoundsComponent(0, x, "Set Horizontal Position");
}

void GNPrinterLayoutField::setVerPosition(float y)
{
    setBoundsComponent(1, y, "Set Vertical Position");
}

void GNPrinterLayoutField::setWidthPosition(float width)
{
    setBoundsComponent(2, width, "Set Width");
}

void GNPrinterLayoutField::setHeightPosition(float height)
{
    setBoundsComponent(3, height, "Set Height");
}

// This and the next three setters build a whole rectangle, so they get what setBounds() adds: a
// step named "Set Bounds", a side of 0 turned into 1, and the bounds notification.
void GNPrinterLayoutField::setXPosition(float x)
{
    QRectF r = mBounds;
    r.moveLeft(x);
    setBoundsWithinLimits(r);
}

void GNPrinterLayoutField::setYPosition(float y)
{
    QRectF r = mBounds;
    r.moveTop(y);
    setBoundsWithinLimits(r);
}

void GNPrinterLayoutField::setWidth(float width)
{
    QRectF r = mBounds;
    r.setWidth(width);
    setBoundsWithinLimits(r);
}

void GNPrinterLayoutField::setHeight(float height)
{
    QRectF r = mBounds;
    r.setHeight(height);
    setBoundsWithinLimits(r);
}

// ---- Fill and stroke ----

void GNPrinterLayoutField::setDrawsFill(bool flag)
{
    // The setter is passed as its own undo: undoing calls setDrawsFill() with the old flag, and
    // that call registers the way forward again. The other setters that hand over a member
    // function work alike.
    changeSettingAndRedraw(mDrawsFill, flag, "Draws Fill", &GNPrinterLayoutField::setDrawsFill);
}

void GNPrinterLayoutField::setFillColor(const QColor &color)
{
    if (color == mFillColor) {
        // Any colour turns the fill on and none turns it off, changed or not.
        setDrawsFill(color.isValid());
        return;
    }
    // The flag follows the colour inside the same step, and the undo puts
    // both back.
    restoreFill(color, color.isValid());
}

// The undo needs this form because setFillColor() derives the flag from the colour. A new field
// has a transparent colour with the fill off; Qt::transparent is a valid QColor, so undoing
// through setFillColor() would bring the colour back with the fill turned on.
void GNPrinterLayoutField::restoreFill(const QColor &color, bool drawsFill)
{
    if (color == mFillColor && drawsFill == mDrawsFill)
        return;
    {
        UndoGroup group(undoManager());
        const QColor oldColor = mFillColor;
        const bool oldDraws = mDrawsFill;
        registerUndo("Fill Color", [oldColor, oldDraws](GNPrinterLayoutField &f) { f.restoreFill(oldColor, oldDraws); });
        mFillColor = color;
        mDrawsFill = drawsFill;
    }
    postNotification(kInfoDidChangeNotification);
    didChange();
}

void GNPrinterLayoutField::setDrawsStroke(bool flag)
{
    changeSettingAndRedraw(mDrawsStroke, flag, "Draws Stroke", &GNPrinterLayoutField::setDrawsStroke);
}

// Works as setFillColor() does: an unchanged colour can still switch the flag, and a new one goes
// with its flag into one step. The line width is passed along unchanged.
void GNPrinterLayoutField::setStrokeColor(const QColor &color)
{
    if (color == mStrokeColor) {
        setDrawsStroke(color.isValid());
        return;
    }
    restoreStroke(color, mLineWidth, color.isValid(), "Stroke Color");
}

void GNPrinterLayoutField::setStrokeLineWidth(float width)
{
    if (width == mLineWidth)
        return;
    // A negative width turns the stroke off and is stored as 0.
    restoreStroke(mStrokeColor, width < 0 ? 0.0f : width, !(width < 0), "Stroke Line Width");
}

// Colour, width and flag travel together so that one undo serves both the colour and the width
// setter; the action key tells the two steps apart.
void GNPrinterLayoutField::restoreStroke(const QColor &color, float width, bool drawsStroke, const char *actionKey)
{
    if (color == mStrokeColor && width == mLineWidth && drawsStroke == mDrawsStroke)
        return;
    {
        UndoGroup group(undoManager());
        const QColor oldColor = mStrokeColor;
        const float oldWidth = mLineWidth;
        const bool oldDraws = mDrawsStroke;
        registerUndo(actionKey, [oldColor, oldWidth, oldDraws, actionKey](GNPrinterLayoutField &f) {
            f.restoreStroke(oldColor, oldWidth, oldDraws, actionKey);
        });
        mStrokeColor = color;
        mLineWidth = width;
        mDrawsStroke = drawsStroke;
    }
    postNotification(kInfoDidChangeNotification);
    didChange();
}

void GNPrinterLayoutField::setLineCapStyle(unsigned style)
{
    changeSettingAndRedraw(mLineCap, style, "Set Line Cap", &GNPrinterLayoutField::setLineCapStyle);
}

void GNPrinterLayoutField::setLineJoinStyle(unsigned style)
{
    changeSettingAndRedraw(mLineJoin, style, "Set Line Join", &GNPrinterLayoutField::setLineJoinStyle);
}

void GNPrinterLayoutField::setDashed(bool flag)
{
    changeSettingAndRedraw(mDashed, flag, "Set Line Dash", &GNPrinterLayoutField::setDashed);
}

// The index is used unchecked and must be 0 to 5, even for dashes and odd for gaps. The undo is a
// lambda because it has to carry the index and the key, which a plain setter pointer could not.
void GNPrinterLayoutField::setDashLength(int index, float value, const char *actionKey)
{
    if (changeSetting(mDashPattern[index], value, actionKey,
                      [index, actionKey](GNPrinterLayoutField &f, float v) { f.setDashLength(index, v, actionKey); }))
        didChange();
}

void GNPrinterLayoutField::setDash1(float value)
{
    setDashLength(0, value, "Set Dash 1");
}

void GNPrinterLayoutField::setGap1(float value)
{
    setDashLength(1, value, "Set Gap 1");
}

void GNPrinterLayoutField::setDash2(float value)
{
    setDashLength(2, value, "Set Dash 2");
}

void GNPrinterLayoutField::setGap2(float value)
{
    setDashLength(3, value, "Set Gap 2");
}

void GNPrinterLayoutField::setDash3(float value)
{
    setDashLength(4, value, "Set Dash 3");
}

void GNPrinterLayoutField::setGap3(float value)
{
    setDashLength(5, value, "Set Gap 3");
}

// ---- Margins ----

void GNPrinterLayoutField::setMargin(int &stored, int value, bool undoable, const char *actionKey,
                                     void (GNPrinterLayoutField::*setter)(int, bool))
{
    // With undoable false the margin is stored, announced and redrawn but leaves no undo step. The
    // undo passes true, so undoing a recorded change registers its redo.
    if (stored == value)
        return;
    if (undoable) {
        UndoGroup group(undoManager());
        const int old = stored;
        // The margin is named by its public setter and not by the reference, which points into
        // this object, while an undo acts on the field handed to it.
        registerUndo(actionKey, [old, setter](GNPrinterLayoutField &f) { (f.*setter)(old, true); });
    }
    stored = value;
    postNotification(kInfoDidChangeNotification);
    didChange();
}

void GNPrinterLayoutField::setTopMargin(int value, bool undoable)
{
    setMargin(mTopMargin, value, undoable, "Set Top Margin", &GNPrinterLayoutField::setTopMargin);
}

void GNPrinterLayoutField::setBottomMargin(int value, bool undoable)
{
    setMargin(mBottomMargin, value, undoable, "Set Bottom Margin", &GNPrinterLayoutField::setBottomMargin);
}

void GNPrinterLayoutField::setLeftMargin(int value, bool undoable)
{
    setMargin(mLeftMargin, value, undoable, "Set Left Margin", &GNPrinterLayoutField::setLeftMargin);
}

void GNPrinterLayoutField::setRightMargin(int value, bool undoable)
{
    setMargin(mRightMargin, value, undoable, "Set Right Margin", &GNPrinterLayoutField::setRightMargin);
}

// ---- Columns and items ----

void GNPrinterLayoutField::setNumberColumns(int value)
{
    // The count is stored as given, even below 1, so layout code has to divide by
    // usableNumberColumns() and not by this value.
    changeSettingAndRedraw(mNumberColumns, value, "Set Number Columns", &GNPrinterLayoutField::setNumberColumns);
}

void GNPrinterLayoutField::setColumnsBorder(int value)
{
    changeSettingAndRedraw(mColumnsBorder, value, "Set Columns Border", &GNPrinterLayoutField::setColumnsBorder);
}

void GNPrinterLayoutField::setSpaceBetweenItems(int value)
{
    // changeSetting() has already posted the notification, and with it renewed the drawing
    // generation, before the height is recomputed.
    if (changeSetting(mSpaceBetweenItems, value, "Set Space Between Items",
                      &GNPrinterLayoutField::setSpaceBetweenItems))
        calculateSingleItemHeight();
}

void GNPrinterLayoutField::setListAllFaces(bool listAllFaces, bool singleFamily)
{
    // Only the list flag is compared, so a call that repeats it leaves single-family paging as it
    // is, whatever the second argument says.
    if (listAllFaces == mListAllFaces)
        return;
    // Single-family paging cannot be on without the list: (false, true) is stored as false and
    // false.
    restoreListAllFaces(listAllFaces, singleFamily && listAllFaces);
}

// Sets the two flags independently, which the undo needs: setListAllFaces() would return early or
// derive the second flag instead of putting the old pair back.
void GNPrinterLayoutField::restoreListAllFaces(bool listAllFaces, bool singleFamily)
{
    if (listAllFaces == mListAllFaces && singleFamily == mControlsPagingSingleFamily)
        return;
    {
        // The undo puts single-family paging back as well.
        UndoGroup group(undoManager());
        const bool oldList = mListAllFaces;
        const bool oldSingle = mControlsPagingSingleFamily;
        registerUndo("List All Faces",
                     [oldList, oldSingle](GNPrinterLayoutField &f) { f.restoreListAllFaces(oldList, oldSingle); });
        mListAllFaces = listAllFaces;
        mControlsPagingSingleFamily = singleFamily;
    }
    postNotification(kInfoDidChangeNotification);
    didChange();
}

// ---- Font names ----

void GNPrinterLayoutField::setFontNameInActualFace(bool flag)
{
    changeSettingAndRedraw(mFontNameInActualFace, flag, "Set Font Name in Actual Face",
                           &GNPrinterLayoutField::setFontNameInActualFace);
}

void GNPrinterLayoutField::setFontNameInAllCaps(bool flag)
{
    changeSettingAndRedraw(mFontNameInAllCaps, flag, "Set Font Name in All Caps",
                           &GNPrinterLayoutField::setFontNameInAllCaps);
}

void GNPrinterLayoutField::setFontNameFont(const QString &font)
{
    // The text is limited before the comparison, so a long name that is cut to the one already
    // stored registers no step.
    if (changeSetting(mFontNameFont, GNLayoutLimits::boundedText(font), "Set Font Name Font", &GNPrinterLayoutField::setFontNameFont)) {
        // The height is brought up to date before the redraw is requested, so a list is not laid
        // out with the item height of the previous font. The name size and the space after the
        // name follow the same order.
        calculateSingleItemHeight();
        didChange();
    }
}

void GNPrinterLayoutField::setFontNameFontSize(int size)
{
    if (changeSetting(mFontNameFontSize, size, "Set Font Name Font Size", &GNPrinterLayoutField::setFontNameFontSize)) {
        calculateSingleItemHeight();
        didChange();
    }
}

void GNPrinterLayoutField::setFontNameJustification(int value)
{
    changeSettingAndRedraw(mFontNameJustification, value, "Set Font Name Justification",
                           &GNPrinterLayoutField::setFontNameJustification);
}

void GNPrinterLayoutField::setFontNameColor(const QColor &color)
{
    changeSettingAndRedraw(mFontNameColor, color, "Set Font Name Color", &GNPrinterLayoutField::setFontNameColor);
}

void GNPrinterLayoutField::setShowFontType(bool flag)
{
    changeSettingAndRedraw(mShowFontType, flag, "Set Show Font Type", &GNPrinterLayoutField::setShowFontType);
}

void GNPrinterLayoutField::setShowFontStyle(bool flag)
{
    changeSettingAndRedraw(mShowFontStyle, flag, "Set Show Font Style", &GNPrinterLayoutField::setShowFontStyle);
}

void GNPrinterLayoutField::setSpaceAfterName(int value)
{
    if (changeSetting(mSpaceAfterName, value, "Set Space After Name", &GNPrinterLayoutField::setSpaceAfterName)) {
        calculateSingleItemHeight();
        didChange();
    }
}

// ---- Sample text ----

void GNPrinterLayoutField::setTextFontSize(int size)
{
    // The new size is stored by the time the height is recomputed, so an override reads the
    // current settings. The undo runs this setter again and thus recomputes the height for the old
    // size.
    if (changeSetting(mTextFontSize, size, "Set Text Font Size", &GNPrinterLayoutField::setTextFontSize))
        calculateSingleItemHeight();
}

void GNPrinterLayoutField::setTextJustification(int value)
{
    changeSettingAndRedraw(mTextJustification, value, "Set Text Justification",
                           &GNPrinterLayoutField::setTextJustification);
}

void GNPrinterLayoutField::setTextColor(const QColor &color)
{
    changeSettingAndRedraw(mTextColor, color, "Set Text Color", &GNPrinterLayoutField::setTextColor);
}

void GNPrinterLayoutField::setMultiLineLeading(int value)
{
    if (changeSetting(mMultiLineLeading, value, "Set Leading", &GNPrinterLayoutField::setMultiLineLeading))
        calculateSingleItemHeight();
}

void GNPrinterLayoutField::setTextText(const QString &given)
{
    // As with the font name, the limited text is what gets compared and stored.
    const QString text = GNLayoutLimits::boundedText(given);
    if (text == mTextText)
        return;
    mTextText = text;
    // Other setters get a new generation through postNotification(). None is posted here, so the
    // field has to be stamped by hand or a drawing kept for it would still count as current with
    // the old text.
    noteDrawingChanged();
    calculateSingleItemHeight();
    noteChangeWithoutUndo();
}
