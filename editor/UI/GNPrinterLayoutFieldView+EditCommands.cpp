// The page view's edit commands: delete, cut, copy, paste, stacking order,
// align, same size, natural size, grid the selection, nudging with the
// keys, colours dropped on fields, and pictures pasted or dropped on the
// page.

#include "editor/Documents/GNPrintPagewrightDocument.h"
#include "editor/UI/GNPrinterLayoutFieldView.h"
#include "layout/Fields/GNPrintPagewrightImage.h"
#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Fields/GNPrinterLayoutFieldRegistry.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "layout/Pictures/GNLayoutPictureQueue.h"
#include "layout/Preferences/GNPrintPagewrightPreferences.h"
#include "platform/Coding/StringTable.h"
#include "platform/Interface/UserInteraction.h"

#include <QBuffer>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QUrl>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <cmath>

namespace {

using FieldPtr = std::shared_ptr<GNPrinterLayoutField>;

const QString kPdfMimeType = QStringLiteral("application/pdf");
const QString kPngMimeType = QStringLiteral("image/png");

// Read from the preferences at every call and returned as stored. gridSelectedLayoutFields()
// raises it to at least 1 before dividing by it.
float gridSpacing()
{
    return float(GNPrintPagewrightPreferences::integerForKey(QStringLiteral("Pagewright_Grid_GridLineSpacing")));
}

// Moves a field so that it ends at place p of its layer (0 in front).
void moveFieldToPlace(GNPrinterLayoutLayoutLayer &layer, const FieldPtr &field, qsizetype p)
{
    // A field that is not in the layer, or already at p, is left alone. With A B C D, moving B to
    // place 2 passes 3, in front of D, and gives A C B D; moving C to place 1 passes 1, in front
    // of B, and gives the same.
    const qsizetype k = layer.indexOfLayoutField(field);
    if (k < 0 || p == k)
        return;
    // The layer's target is counted before the move: the field goes in front
    // of the one standing there.
    layer.moveLayoutField(field, p < k ? p : p + 1);
}

} // namespace

// Runs change inside one undo group, which stays open until this function returns, so the action
// name is set within it. Without an edited document there is no undo manager: the change still
// runs, but unnamed. A command called from inside another one, as in cut(), may have its name
// replaced by the outer one.
void GNPrinterLayoutFieldView::undoableCommand(const char *actionKey, const std::function<void()> &change)
{
    const auto document = editedDocument();
    UndoManager *undo = document ? document->undoManager() : nullptr;
    UndoGroup group(undo);
    change();
    if (undo)
        undo->setActionName(StringTable::undoActionName(QString::fromLatin1(actionKey)));
    update();
}

// Tells whether a command has something to work on. Without an edited layer the selection counts
// as empty, so the commands that need selected fields are refused. Paste looks at the clipboard
// and the draw document instead of the selection.
bool GNPrinterLayoutFieldView::validateCommand(Command command) const
{
    const auto layer = editedLayer();
    const auto selected = layer ? layer->selectedLayoutFields() : QList<FieldPtr>();
    switch (command) {
    case Command::MakeNaturalSize:
        return std::any_of(selected.begin(), selected.end(), [](const FieldPtr &f) { return f->hasNaturalSize(); });
    case Command::GridSelection:
    case Command::Delete:
    case Command::BringToFront:
    case Command::SendToBack:
    case Command::Cut:
    case Command::Copy:
        return !selected.isEmpty();
    case Command::AlignLeftEdges:
    case Command::AlignTopEdges:
    case Command::AlignRightEdges:
    case Command::AlignBottomEdges:
    case Command::AlignHorizontalCenters:
    case Command::AlignVerticalCenters:
    case Command::MakeSameWidth:
    case Command::MakeSameHeight:
        // The first selected field is the reference the others are fitted to, so one field alone
        // has nothing to align with.
        return selected.size() >= 2;
    case Command::BringForward:
    case Command::SendBackward:
        return !selected.isEmpty();
    case Command::Paste: {
        // The clipboard is tested for the same three kinds of contents that pasteFromMimeData()
        // takes: copied fields, a picture file, picture data. A kind added there has to be added
        // here too, or Paste stays disabled for it.
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        return drawDocument() && data
            && (data->hasFormat(GNPrintPagewrightDocument::kPasteboardMimeType) || !pastedPictureFile(data).isEmpty()
                || hasPictureData(data));
    }
    case Command::SelectAll:
        return layer != nullptr;
    }
    // Reached by a command that has no case above, which is therefore refused.
    return false;
}

// Does not ask validateCommand() first. Deleting, aligning, stacking and the other changes to
// selected fields check the selection themselves and return without opening an undo group when
// there is too little of it.
void GNPrinterLayoutFieldView::runCommand(Command command)
{
    switch (command) {
    case Command::Delete: deleteSelection(); break;
    case Command::Cut: cut(); break;
    case Command::Copy: copy(); break;
    case Command::Paste: paste(); break;
    case Command::SelectAll: selectAll(); break;
    case Command::BringToFront: bringToFront(); break;
    case Command::BringForward: bringForward(); break;
    case Command::SendToBack: sendToBack(); break;
    case Command::SendBackward: sendBackward(); break;
    case Command::AlignLeftEdges: alignLeftEdges(); break;
    case Command::AlignTopEdges: alignTopEdges(); break;
    case Command::AlignRightEdges: alignRightEdges(); break;
    case Command::AlignBottomEdges: alignBottomEdges(); break;
    case Command::AlignHorizontalCenters: alignHorizontalCenters(); break;
    case Command::AlignVerticalCenters: alignVerticalCenters(); break;
    case Command::MakeSameWidth: makeSameWidth(); break;
    case Command::MakeSameHeight: makeSameHeight(); break;
    case Command::MakeNaturalSize: makeNaturalSize(); break;
    case Command::GridSelection: gridSelectedLayoutFields(); break;
    }
}

// ---- Delete, cut, copy, paste ----

void GNPrinterLayoutFieldView::deleteSelection()
{
    // The fields leave the layer they are selected in.
    const auto layer = editedLayer();
    if (!layer)
        return;
    // A list of its own, holding shared pointers: the loop goes on undisturbed while removing
    // fields changes the layer and its selection.
    const auto selection = layer->selectedLayoutFields();
    if (selection.isEmpty())
        return;
    undoableCommand("Delete", [&] {
        for (const auto &field : selection)
            layer->removeLayoutField(field);
    });
}

// Copies before deleting, since the copy is made from the selection. The outer group takes in the
// group deleteSelection() opens, and the name "Cut" is set last so that it replaces "Delete".
void GNPrinterLayoutFieldView::cut()
{
    const auto document = editedDocument();
    UndoGroup group(document ? document->undoManager() : nullptr);
    copy();
    deleteSelection();
    if (document)
        document->undoManager()->setActionName(StringTable::undoActionName(QStringLiteral("Cut")));
}

// What a copy needs in order to make its clipboard pictures a second time, once PDF pictures that
// were still being read have come. The document is held weakly, so a waiting copy does not keep a
// closed one alive. The fields are held by shared pointers, so they can still be drawn after a cut
// has taken them out of their layer.
struct GNPrinterLayoutFieldView::PendingCopy
{
    std::weak_ptr<GNPrintPagewrightDocument> document;
    QList<FieldPtr> fields;
    // The fields' dictionary on the clipboard, and each field's property
    // list as it was copied.
    QByteArray fieldsData;
    // Matches fields index by index. copy() fills it whenever left is above 0, and finishCopy()
    // relies on that when it compares the two lists.
    QList<QVariantMap> copiedAs;
    // The clipboard's contents made for the copy.
    QPointer<QMimeData> data;
    // The PDF pictures still to come when the contents were made, and how
    // many came since.
    int left = 0;
    int come = 0;
    // Set once left is known. Until then a picture that comes is counted but does not start
    // finishCopy().
    bool made = false;
    // The pictures the clipboard's pictures leave out.
    QStringList leftOut;
};

// Makes the clipboard contents: the fields' data, then a PDF and a PNG of the same fields. If the
// document is gone, the fields' data stands alone. The caller gets a bare pointer and passes it to
// the clipboard, which takes ownership. It also fills in the counts in pending that decide whether
// finishCopy() is called.
QMimeData *GNPrinterLayoutFieldView::mimeDataForCopy(const std::shared_ptr<PendingCopy> &pending)
{
    const auto document = pending->document.lock();
    auto *data = new QMimeData;
    data->setData(GNPrintPagewrightDocument::kPasteboardMimeType, pending->fieldsData);
    pending->data = data;
    if (!document)
        return data;
    // Once every picture left to come has come, the pictures are made
    // again, from the event loop.
    const auto finishLater = [view = QPointer<GNPrinterLayoutFieldView>(this)](const std::shared_ptr<PendingCopy> &copy) {
        if (view)
            QMetaObject::invokeMethod(view, [view, copy] { view->finishCopy(copy); }, Qt::QueuedConnection);
    };
    // Holds the copy weakly, so a copy that a later one has replaced can go away and its late
    // pictures are ignored. The test for equality starts the second round once, even if more calls
    // follow.
    const auto told = [weak = std::weak_ptr<PendingCopy>(pending), finishLater] {
        const auto copy = weak.lock();
        if (copy && ++copy->come == copy->left && copy->made)
            finishLater(copy);
    };
    {
        // Both the PDF and the PNG are drawn while this object lives, and the count of pictures
        // left is read after them, before it goes out of scope.
        const GNLayoutPictureReader::PdfPicturesAsOnScreen asOnScreen(told);
        data->setData(kPdfMimeType, document->PDFRepresentationForLayoutFields(pending->fields));
        const QImage image = document->imageForLayoutFields(pending->fields);
        // A null image, when nothing could be drawn, leaves the PNG out; the PDF and the fields'
        // data stay.
        if (!image.isNull()) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            data->setData(kPngMimeType, png);
        }
        pending->left = asOnScreen.picturesLeft();
    }
    pending->leftOut = GNPrintPagewrightDocument::picturesLeftOut(
        pending->fields, GNPrintPagewrightDocument::drawingBoundsForLayoutFields(pending->fields));
    pending->made = true;
    // Catches the case where the last picture came before made was set, when told could not act.
    // With two left, one coming during the drawing makes come 1 and nothing happens here; the
    // second then makes it 2, and told starts the second round.
    if (pending->left > 0 && pending->come >= pending->left)
        finishLater(pending);
    return data;
}

// Replaces the clipboard contents with ones drawn again now that the missing pictures have come.
// It gives up without touching the clipboard as soon as one of its conditions fails: the copy is
// still the latest, the clipboard still holds it, the document is alive and the fields are
// unchanged.
void GNPrinterLayoutFieldView::finishCopy(const std::shared_ptr<PendingCopy> &pending)
{
    // A later copy took its place.
    if (pending != mPendingCopy)
        return;
    mPendingCopy.reset();
    // The clipboard holds something else now, or the fields changed: what
    // it holds stays as it is.
    QClipboard *clipboard = QGuiApplication::clipboard();
    // The clipboard is compared by object, not by contents, so even an equal copy made elsewhere
    // counts as something else. The QPointer is null once the clipboard has deleted the data.
    if (!pending->data || clipboard->mimeData() != pending->data.data() || pending->document.expired())
        return;
    for (qsizetype i = 0; i < pending->fields.size(); ++i) {
        if (pending->fields.at(i)->propertyListRepresentation() != pending->copiedAs.at(i))
            return;
    }
    // A new record rather than the old one, because come, left and made must start afresh. The
    // fields' data is carried over byte for byte, so mPasteboardContents still matches the
    // clipboard and the paste cascade goes on.
    auto again = std::make_shared<PendingCopy>();
    again->document = pending->document;
    again->fields = pending->fields;
    again->fieldsData = pending->fieldsData;
    again->copiedAs = pending->copiedAs;
    QMimeData *data = mimeDataForCopy(again);
    // A picture to come again (its pixels were dropped meanwhile) is waited
    // for only while fewer are left each time.
    if (again->left > 0 && again->left < pending->left)
        mPendingCopy = again;
    // Follows the assignment of mPendingCopy, as in copy(). A second round is queued to the event
    // loop, so it finds the new record in place when it compares.
    clipboard->setMimeData(data);
    // Pictures that were already left out of the first contents are not reported again from here;
    // the signal names those that turned out to be missing in this round.
    QStringList newlyLeftOut;
    for (const QString &picture : std::as_const(again->leftOut)) {
        if (!pending->leftOut.contains(picture))
            newlyLeftOut.append(picture);
    }
    if (!newlyLeftOut.isEmpty())
        Q_EMIT picturesLeftOutOfCopy(newlyLeftOut);
}

// Puts the selected fields on the clipboard as data and as pictures, and sets up the paste
// cascade. With no document, layer or selection, the clipboard and any waiting copy stay as they
// were.
void GNPrinterLayoutFieldView::copy()
{
    const auto document = editedDocument();
    const auto layer = editedLayer();
    if (!document || !layer)
        return;
    const auto ordered = layer->orderedSelectedLayoutFields();
    if (ordered.isEmpty())
        return;
    auto pending = std::make_shared<PendingCopy>();
    pending->document = document;
    pending->fields = ordered;
    pending->fieldsData = document->drawDocumentData(true);
    QMimeData *data = mimeDataForCopy(pending);
    // Drops an earlier copy that is still waiting, so that its finishCopy() finds another record,
    // or none, and stops.
    mPendingCopy.reset();
    if (pending->left > 0) {
        // The fields' state is recorded for finishCopy(), which must not put pictures of edited
        // fields beside the older field data. With no picture left to come there is no second
        // round and nothing to compare.
        for (const auto &field : ordered)
            pending->copiedAs.append(field->propertyListRepresentation());
        mPendingCopy = pending;
    }
    // Kept so that pasteLayoutFields() can tell this copy from contents that came from elsewhere.
    mPasteboardContents = pending->fieldsData;
    QGuiApplication::clipboard()->setMimeData(data);
    // Starting at 1 moves the first paste off the originals. With a delta of d, successive pastes
    // of this copy land d, 2d and 3d away from them.
    mPasteCascadeNumber = 1;
    mPasteCascadeDelta = QPointF(kDefaultPasteCascadeDelta, kDefaultPasteCascadeDelta);
}

void GNPrinterLayoutFieldView::paste()
{
    pasteFromMimeData(QGuiApplication::clipboard()->mimeData());
}

// Turns clipboard contents into fields, trying the program's own format first. copy() puts a PDF
// and a PNG beside the fields, so testing for pictures first would paste copied fields as one flat
// image.
bool GNPrinterLayoutFieldView::pasteFromMimeData(const QMimeData *data)
{
    if (!data)
        return false;
    if (data->hasFormat(GNPrintPagewrightDocument::kPasteboardMimeType))
        return pasteLayoutFields(data, true);
    // A picture file or picture data becomes an image field at the same
    // place as a file's. Paste is offered for them as validateCommand()
    // finds them, and what then cannot be placed says why.
    const QPointF origin(kPastedPictureOrigin, kPastedPictureOrigin);
    const QString path = pastedPictureFile(data);
    if (!path.isEmpty())
        return makeNewImageFromContentsOfFile(path, origin, "Paste");
    return makeNewImageFromMimeData(data, origin, "Paste", true);
}

// Inserts copied fields at the front of the draw document's current layer and selects them. True
// means at least one field was inserted. tellsRefusal governs the message for a layout with no
// usable field; data that cannot be read is reported either way.
bool GNPrinterLayoutFieldView::pasteLayoutFields(const QMimeData *data, bool tellsRefusal)
{
    const auto own = drawDocument();
    const auto layer = own ? own->currentLayoutLayer() : nullptr;
    // Fields come from the closed registry of kinds, like a file's.
    if (!layer)
        return false;
    const QByteArray bytes = data->data(GNPrintPagewrightDocument::kPasteboardMimeType);
    QString error;
    const auto dict = GNPrintPagewrightDocument::drawDocumentDictionaryFromData(bytes, &error);
    if (!dict) {
        UserInteraction::inform(window(), UserInteraction::AlertStyle::Warning, tr("Nothing was pasted."), error);
        return false;
    }
    // A PDF picture among them is checked in the background, as a layout's
    // are when it opens.
    GNPrintPagewrightDocument::FieldList fields;
    own->readPicturesLaterWhile([&] { fields = own->layoutFieldsFromDrawDocumentDictionary(*dict); });
    // Equal bytes mean the same contents as at the last copy or paste, so the cascade goes on from
    // where it was.
    if (bytes != mPasteboardContents) {
        // Contents from elsewhere land first where they were.
        mPasteboardContents = bytes;
        // With 0 the fields are not moved at this paste; the next paste of the same bytes moves
        // them by one delta.
        mPasteCascadeNumber = 0;
        mPasteCascadeDelta = QPointF(kDefaultPasteCascadeDelta, kDefaultPasteCascadeDelta);
    }
    if (fields.isEmpty()) {
        if (tellsRefusal)
            UserInteraction::inform(window(), UserInteraction::AlertStyle::Warning, tr("Nothing was pasted."),
                                    tr("The copied layout holds no field of a kind Pagewright places."));
        return false;
    }
    // Opened after the checks that can refuse the contents, so a refused paste adds no undo step.
    UndoGroup group(own->undoManager());
    layer->clearSelection();
    // Every field goes in at place 0, so walking from the last to the first keeps their order: for
    // A B C, C goes in first and A ends up in front. Each is moved before it is inserted.
    for (auto it = fields.crbegin(); it != fields.crend(); ++it) {
        if (mPasteCascadeNumber > 0)
            (*it)->moveBy(mPasteCascadeDelta * mPasteCascadeNumber);
        layer->insertLayoutField(*it, 0);
        layer->selectLayoutField(*it);
    }
    ++mPasteCascadeNumber;
    own->undoManager()->setActionName(StringTable::undoActionName(QStringLiteral("Paste")));
    update();
    return true;
}

// ---- Stacking order ----

void GNPrinterLayoutFieldView::bringToFront()
{
    const auto layer = editedLayer();
    if (!layer || layer->selectedLayoutFields().isEmpty())
        return;
    // The selected fields from front to back. Moving them to place 0 in reverse keeps their order
    // among themselves: with X A Y B and A and B selected, B goes first (B X A Y), then A (A B X
    // Y).
    const auto ordered = layer->orderedSelectedLayoutFields();
    undoableCommand("Bring To Front", [&] {
        for (auto it = ordered.crbegin(); it != ordered.crend(); ++it)
            layer->moveLayoutField(*it, 0);
    });
}

void GNPrinterLayoutFieldView::sendToBack()
{
    const auto layer = editedLayer();
    if (!layer || layer->selectedLayoutFields().isEmpty())
        return;
    // Here the walk runs from front to back, each field going behind the last one. With A X B Y
    // and A and B selected, A goes first (X B Y A), then B (X Y A B). The count holds throughout,
    // as moving fields does not change their number.
    const auto ordered = layer->orderedSelectedLayoutFields();
    const qsizetype count = layer->layoutFields().size();
    undoableCommand("Send To Back", [&] {
        for (const auto &field : ordered)
            layer->moveLayoutField(field, count);
    });
}

void GNPrinterLayoutFieldView::moveSelectionInStack(bool forward)
{
    const auto layer = editedLayer();
    if (!layer || layer->selectedLayoutFields().isEmpty())
        return;
    auto ordered = layer->orderedSelectedLayoutFields();
    const qsizetype count = layer->layoutFields().size();
    // Each field moves one place; one that cannot (it is at the end, or the
    // selected field beside it could not move) stays, so a run of adjacent
    // selected fields moves as a block.
    undoableCommand(forward ? "Bring Forward" : "Send Backward", [&] {
        if (forward) {
            // limit is the frontmost place the next field may take, just behind the one handled
            // before it. With A B C D and A and C selected, A stays at 0 and limit becomes 1, then
            // C moves from 2 to 1: A C B D. Another call changes nothing, since C may not pass A.
            qsizetype limit = 0;
            for (const auto &field : ordered) {
                const qsizetype k = layer->indexOfLayoutField(field);
                const qsizetype p = std::max(k - 1, limit);
                moveFieldToPlace(*layer, field, p);
                limit = p + 1;
            }
        } else {
            // The mirror image, from the back: with A B C D and B and D selected, D stays at 3 and
            // limit becomes 2, then B moves from 1 to 2: A C B D.
            qsizetype limit = count - 1;
            for (auto it = ordered.crbegin(); it != ordered.crend(); ++it) {
                const qsizetype k = layer->indexOfLayoutField(*it);
                const qsizetype p = std::min(k + 1, limit);
                moveFieldToPlace(*layer, *it, p);
                limit = p - 1;
            }
        }
    });
}

void GNPrinterLayoutFieldView::bringForward()
{
    moveSelectionInStack(true);
}

void GNPrinterLayoutFieldView::sendBackward()
{
    moveSelectionInStack(false);
}

// ---- Align and size ----

void GNPrinterLayoutFieldView::alignSelection(int which)
{
    static const char *const names[] = {"Align Left Edges", "Align Top Edges", "Align Right Edges",
                                        "Align Bottom Edges", "Align Horizontal Centers", "Align Vertical Centers",
                                        "Make Same Width", "Make Same Height"};
    const auto layer = editedLayer();
    if (!layer)
        return;
    const auto selection = layer->selectedLayoutFields();
    if (selection.size() < 2)
        return;
    const QRectF ref = selection.first()->bounds();
    undoableCommand(names[which], [&] {
        for (qsizetype i = 1; i < selection.size(); ++i) {
            const auto &field = selection.at(i);
            QRectF b = field->bounds();
            const QRectF old = b;
            switch (which) {
            case 0: b.moveLeft(ref.x()); break;
            case 1: b.moveTop(ref.y()); break;
            // With a reference at x 10, 100 wide, and a field 40 wide, the left edge goes to 10 +
            // 100 - 40 = 70, so both right edges are at 110. Centring the same field puts it at 10
            // + 50 - 20 = 40, with both centres at 60.
            case 2: b.moveLeft(ref.x() + ref.width() - b.width()); break;
            case 3: b.moveTop(ref.y() + ref.height() - b.height()); break;
            case 4: b.moveLeft(ref.x() + 0.5 * ref.width() - 0.5 * b.width()); break;
            case 5: b.moveTop(ref.y() + 0.5 * ref.height() - 0.5 * b.height()); break;
            // Setting the width or height keeps the left or top edge where it is, so the field
            // grows or shrinks at its right or bottom.
            case 6: b.setWidth(ref.width()); break;
            case 7: b.setHeight(ref.height()); break;
            }
            // A field that already fits is not given its bounds again.
            if (b != old)
                field->setBoundsWithinLimits(b);
        }
    });
}

void GNPrinterLayoutFieldView::alignLeftEdges() { alignSelection(0); }
void GNPrinterLayoutFieldView::alignTopEdges() { alignSelection(1); }
void GNPrinterLayoutFieldView::alignRightEdges() { alignSelection(2); }
void GNPrinterLayoutFieldView::alignBottomEdges() { alignSelection(3); }
void GNPrinterLayoutFieldView::alignHorizontalCenters() { alignSelection(4); }
void GNPrinterLayoutFieldView::alignVerticalCenters() { alignSelection(5); }
void GNPrinterLayoutFieldView::makeSameWidth() { alignSelection(6); }
void GNPrinterLayoutFieldView::makeSameHeight() { alignSelection(7); }

// Asks every selected field, while validateCommand() enables the command as soon as one of them
// has a natural size.
void GNPrinterLayoutFieldView::makeNaturalSize()
{
    const auto layer = editedLayer();
    if (!layer || layer->selectedLayoutFields().isEmpty())
        return;
    const auto selection = layer->selectedLayoutFields();
    undoableCommand("Make Natural Size", [&] {
        for (const auto &field : selection)
            field->makeNaturalSize();
    });
}

void GNPrinterLayoutFieldView::gridSelectedLayoutFields()
{
    const auto layer = editedLayer();
    if (!layer || layer->selectedLayoutFields().isEmpty())
        return;
    // A spacing below 1 counts as 1.
    const float s = std::max(gridSpacing(), 1.0f);
    // Rounds to the nearest multiple of s, halves upwards: with s = 8, 20 becomes 24 and -20
    // becomes -16. Multiples are counted from 0 on the page.
    auto snap = [s](double v) { return float(std::floor(double(float(v / s)) + 0.5) * double(s)); };
    const auto selection = layer->selectedLayoutFields();
    undoableCommand("Grid Selected LayoutFields", [&] {
        for (const auto &field : selection) {
            const QRectF b = field->bounds();
            const float x = snap(b.x());
            const float y = snap(b.y());
            // Both corners are snapped and the size is their difference, so the right and bottom
            // edges land on the grid as well. With s = 10, a field at x 13, 31 wide, goes from 10
            // to 40. One at x 11, 3 wide, comes out with width 0, which is handed to
            // setBoundsWithinLimits() like any other size.
            field->setBoundsWithinLimits(QRectF(x, y, snap(b.x() + b.width()) - x, snap(b.y() + b.height()) - y));
        }
    });
}

// ---- Nudge ----

void GNPrinterLayoutFieldView::hideKnobsMomentarily()
{
    // Starting a timer that is already running restarts it, so the wait begins again with every
    // nudge in a row.
    mUnhideKnobsTimer->start();
    if (auto layer = editedLayer())
        layer->invalidateLayoutFields(layer->selectedLayoutFields());
}

// Moves the selected fields by delta in page points, y growing downwards. Each call is an undoable
// command of its own. With nothing selected, neither the knobs nor the undo manager are touched.
void GNPrinterLayoutFieldView::moveSelectedLayoutFieldsByPoint(QPointF delta)
{
    const auto layer = editedLayer();
    if (!layer || layer->selectedLayoutFields().isEmpty())
        return;
    hideKnobsMomentarily();
    const auto selection = layer->selectedLayoutFields();
    undoableCommand("Nudge", [&] {
        for (const auto &field : selection)
            field->moveBy(delta);
    });
}

// Arrow keys nudge by one point, or by the grid spacing with Shift. The keys handled here return
// at once, even with nothing selected, so they do not travel on to a parent widget.
void GNPrinterLayoutFieldView::keyPressEvent(QKeyEvent *event)
{
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    const qreal step = shift ? qreal(gridSpacing()) : 1.0;
    switch (event->key()) {
    case Qt::Key_Up: moveSelectedLayoutFieldsByPoint(QPointF(0, -step)); return;
    case Qt::Key_Down: moveSelectedLayoutFieldsByPoint(QPointF(0, step)); return;
    case Qt::Key_Left: moveSelectedLayoutFieldsByPoint(QPointF(-step, 0)); return;
    case Qt::Key_Right: moveSelectedLayoutFieldsByPoint(QPointF(step, 0)); return;
    case Qt::Key_Delete:
    case Qt::Key_Backspace: deleteSelection(); return;
    default: break;
    }
    // Return, Tab and Escape carry control characters, which are not printable, so they go on to
    // QWidget along with keys that have no text.
    if (!event->text().isEmpty() && event->text().at(0).isPrint()) {
        // Typing over the page does nothing.
        UserInteraction::current().beep();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- Drops ----

bool GNPrinterLayoutFieldView::dropColorAtPoint(const QColor &color, QPointF point)
{
    const auto layer = editedLayer();
    const auto field = layer ? layer->layoutFieldUnderPoint(point) : nullptr;
    if (!field || !color.isValid())
        return false;
    QColor opaque = color;
    opaque.setAlphaF(1.0);
    undoableCommand("Set Fill Color", [&] { field->setFillColor(opaque); });
    return true;
}

// Looks at the kinds of data in the same order as dropMimeDataAtPoint(); the two must agree for
// the cursor to match what a drop does. Data with URLs is judged by them alone: several files are
// refused even if picture data lies beside them.
bool GNPrinterLayoutFieldView::acceptsDrag(const QMimeData *data, QPointF pagePoint) const
{
    if (!data)
        return false;
    if (data->hasColor()) {
        const auto layer = editedLayer();
        return layer && layer->layoutFieldUnderPoint(pagePoint);
    }
    if (data->hasFormat(GNPrintPagewrightDocument::kPasteboardMimeType))
        return true;
    if (data->hasUrls())
        return !singleLocalFile(data).isEmpty();
    return hasPictureData(data);
}

void GNPrinterLayoutFieldView::dragEnterEvent(QDragEnterEvent *event)
{
    if (acceptsDrag(event->mimeData(), pagePointFromWidget(event->position())))
        event->acceptProposedAction();
    else
        event->ignore();
}

// Asked again at every move, because a colour is accepted over a field and refused over the bare
// page.
void GNPrinterLayoutFieldView::dragMoveEvent(QDragMoveEvent *event)
{
    if (acceptsDrag(event->mimeData(), pagePointFromWidget(event->position())))
        event->acceptProposedAction();
    else
        event->ignore();
}

// Places a colour, fields, a picture file or picture data, whichever is found first. Pictures get
// their top left corner at the point, while fields go where pasteLayoutFields() puts them, cascade
// included, and the point is not used.
bool GNPrinterLayoutFieldView::dropMimeDataAtPoint(const QMimeData *data, QPointF point)
{
    if (!data)
        return false;
    if (data->hasColor())
        return dropColorAtPoint(qvariant_cast<QColor>(data->colorData()), point);
    if (data->hasFormat(GNPrintPagewrightDocument::kPasteboardMimeType))
        return pasteLayoutFields(data, false);
    if (data->hasUrls()) {
        const QString path = singleLocalFile(data);
        return !path.isEmpty() && makeNewImageFromContentsOfFile(path, point);
    }
    return makeNewImageFromMimeData(data, point);
}

void GNPrinterLayoutFieldView::dropEvent(QDropEvent *event)
{
    // A picture whose check is still running counts as accepted here, although its field is
    // inserted later.
    if (dropMimeDataAtPoint(event->mimeData(), pagePointFromWidget(event->position())))
        event->acceptProposedAction();
}

// ---- Pictures ----

namespace {

// The picture data types read, in the order they are looked for.
const QStringList &pictureMimeTypes()
{
    // The order decides between several kinds in the same data: the first one that can be placed
    // is used, so a PNG goes before a JPEG and a PDF comes last.
    static const QStringList types{QStringLiteral("image/png"), QStringLiteral("image/tiff"),
                                   QStringLiteral("image/jpeg"), QStringLiteral("image/gif"),
                                   QStringLiteral("image/bmp"), QStringLiteral("application/pdf")};
    return types;
}

// A raster picture pasted or dropped declaring more pixels than this is
// placed as soon as its header is weighed, its field decoding it on a
// worker thread as the page view draws it; a smaller one costs little to
// decode now, and one damaged past its header is then refused at once.
constexpr qint64 kDecodedWhenPlacedPixels = 1024 * 1024;

// The picture checked (a raster picture weighed from its header, a PDF
// read), decoded now unless it is a large raster picture.
GNLayoutPictureReader::Picture decodedUnlessLarge(const GNLayoutPictureReader::Picture &checked)
{
    // A picture that was refused, is still being checked, is already decoded or has no bytes is
    // passed through as it is. By size, 1024 x 1024 pixels are still decoded now, while 1025 x
    // 1024 are left for later.
    if (!checked.error.isEmpty() || checked.checkPending || !checked.isNull() || checked.data.isEmpty()
        || checked.size.width() * checked.size.height() > qreal(kDecodedWhenPlacedPixels))
        return checked;
    return GNLayoutPictureReader::readData(checked.data, {}, checked.digest);
}

// Whether picture can be placed: decoded, a PDF page, or a raster picture
// checked and to be decoded.
bool placeable(const GNLayoutPictureReader::Picture &picture)
{
    return !picture.isNull() || (picture.error.isEmpty() && !picture.checkPending && !picture.data.isEmpty());
}

// Whether data hands a picture over already decoded: put there so by this
// program, with no picture's bytes beside it. Another program's picture
// comes as its bytes, and Qt would decode them here, unweighed, were the
// decoded picture asked for.
bool handsOverDecodedPicture(const QMimeData *data)
{
    const QStringList formats = data->formats();
    return data->hasImage()
        && std::none_of(formats.cbegin(), formats.cend(),
                        [](const QString &format) { return format.startsWith(QLatin1String("image/")); });
}

// Why a picture handed over already decoded is not placed, as the reader
// words its refusals.
QString decodedPictureRefusal(const QImage &image)
{
    // The two texts match the two things insertDecodedImage() tests itself, a null image and one
    // beyond the bounds. The text is made before that attempt and shown if it fails.
    if (image.isNull())
        return QStringLiteral("The data holds no picture that can be read.");
    return QStringLiteral("The picture is too large (%1 x %2 pixels).").arg(image.width()).arg(image.height());
}

bool isPictureFileName(const QString &path)
{
    // Goes by the suffix alone, in any case, so "a.JPG" counts. A path without a suffix does not,
    // which is how pastedPictureFile() copes with no file at all.
    static const QStringList suffixes{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                      QStringLiteral("jpe"), QStringLiteral("tif"), QStringLiteral("tiff"),
                                      QStringLiteral("gif"), QStringLiteral("bmp"), QStringLiteral("pdf")};
    return suffixes.contains(QFileInfo(path).suffix().toLower());
}

} // namespace

QString GNPrinterLayoutFieldView::singleLocalFile(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return {};
    const QList<QUrl> urls = data->urls();
    // Several files, or one that is not on this machine, give an empty path, which callers take as
    // no file.
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return {};
    return urls.first().toLocalFile();
}

QString GNPrinterLayoutFieldView::pastedPictureFile(const QMimeData *data)
{
    const QString path = singleLocalFile(data);
    return isPictureFileName(path) ? path : QString();
}

// Looks at the formats on offer without fetching any bytes, as it is asked for menus and at every
// move of a drag.
bool GNPrinterLayoutFieldView::hasPictureData(const QMimeData *data)
{
    if (!data)
        return false;
    const auto &types = pictureMimeTypes();
    return handsOverDecodedPicture(data)
        || std::any_of(types.begin(), types.end(), [data](const QString &type) { return data->hasFormat(type); });
}

bool GNPrinterLayoutFieldView::makeNewImageFromContentsOfFile(const QString &path, QPointF topLeft, const char *actionKey)
{
    if (!isPictureFileName(path))
        return false;
    GNLayoutPictureReader::Picture picture;
    // The follow-up is queued inside this call because placePictureWhenRead() takes the queue that
    // is collecting at that moment and does nothing without one.
    readPicturesLaterWhile([&] {
        picture = decodedUnlessLarge(GNLayoutPictureReader::checkFile(path));
        if (picture.checkPending)
            placePictureWhenRead(picture.data, topLeft, actionKey, true, {});
    });
    // True also while the check is running. The job in the queue then inserts the picture or
    // reports why it cannot.
    return picture.checkPending || placeReadPicture(picture, topLeft, actionKey, true, {});
}

// Tries the picture types in turn until one can be placed or must wait for its check. If none can,
// the decoded image is the last resort, and the message gives the reason the first type was
// refused.
bool GNPrinterLayoutFieldView::makeNewImageFromMimeData(const QMimeData *data, QPointF topLeft, const char *actionKey,
                                                        bool tellsRefusal)
{
    if (!hasPictureData(data))
        return false;
    // A picture handed over already decoded, taken when the data holds no
    // other picture read.
    const auto decoded = [data] {
        return handsOverDecodedPicture(data) ? qvariant_cast<QImage>(data->imageData()) : QImage();
    };
    // Why the first picture the data held was refused.
    GNLayoutPictureReader::Picture refused;
    for (const QString &type : pictureMimeTypes()) {
        if (!data->hasFormat(type))
            continue;
        // Other programs' bytes are read like a file's, within the same
        // bounds.
        GNLayoutPictureReader::Picture picture;
        // The bytes, and the decoded image if there is one, are taken out now: a queued job may
        // run after the clipboard or the drag has let go of its data.
        const QByteArray bytes = data->data(type);
        readPicturesLaterWhile([&] {
            picture = decodedUnlessLarge(GNLayoutPictureReader::checkData(bytes));
            if (picture.checkPending)
                placePictureWhenRead(bytes, topLeft, actionKey, tellsRefusal, decoded());
        });
        if (picture.checkPending)
            return true;
        if (placeable(picture))
            return insertNewImage(picture, topLeft, actionKey);
        // Keeps the first reason given and goes on, since another type in the same data may still
        // be readable.
        if (refused.error.isEmpty())
            refused = picture;
    }
    const QImage image = decoded();
    if (refused.error.isEmpty())
        refused.error = decodedPictureRefusal(image);
    // refused cannot be placed itself, so this tries the decoded image and then, if asked to,
    // shows the reason.
    return placeReadPicture(refused, topLeft, actionKey, tellsRefusal, image);
}

// Runs reading through the draw document, or directly when there is none. Callers use what reading
// has set as soon as this returns, so it must have run by then.
void GNPrinterLayoutFieldView::readPicturesLaterWhile(const std::function<void()> &reading)
{
    if (const auto own = drawDocument())
        own->readPicturesLaterWhile(reading);
    else
        reading();
}

void GNPrinterLayoutFieldView::placePictureWhenRead(const QByteArray &data, QPointF topLeft, const char *actionKey,
                                                    bool tellsRefusal, const QImage &fallback)
{
    const auto queue = GNLayoutPictureQueue::collecting();
    if (!queue)
        return;
    // The job returns false while the check is still pending and true when it is done with. The
    // view may be gone by then, in which case the picture is dropped. actionKey is kept as a bare
    // pointer, so it must outlive the job, as a string literal does.
    queue->add([view = QPointer<GNPrinterLayoutFieldView>(this), data, topLeft, actionKey, tellsRefusal, fallback] {
        const GNLayoutPictureReader::Picture picture = GNLayoutPictureReader::readData(data);
        if (picture.checkPending)
            return false;
        if (view)
            view->placeReadPicture(picture, topLeft, actionKey, tellsRefusal, fallback);
        return true;
    });
}

// Tries the picture, then the fallback image, and reports the picture's error when neither can be
// placed. A null fallback is turned down by insertDecodedImage(), so callers without one pass an
// empty image.
bool GNPrinterLayoutFieldView::placeReadPicture(const GNLayoutPictureReader::Picture &picture, QPointF topLeft,
                                                const char *actionKey, bool tellsRefusal, const QImage &fallback)
{
    if (placeable(picture))
        return insertNewImage(picture, topLeft, actionKey);
    if (insertDecodedImage(fallback, topLeft, actionKey))
        return true;
    if (tellsRefusal)
        UserInteraction::inform(window(), UserInteraction::AlertStyle::Warning, tr("The picture cannot be placed."),
                                picture.error);
    return false;
}

bool GNPrinterLayoutFieldView::insertDecodedImage(const QImage &image, QPointF topLeft, const char *actionKey)
{
    // Kept only within the reader's bounds, and embedded as PNG.
    if (image.isNull() || image.width() > GNLayoutPictureReader::kMaxSide || image.height() > GNLayoutPictureReader::kMaxSide
        || qint64(image.width()) * image.height() > GNLayoutPictureReader::kMaxPixels)
        return false;
    // The picture carries both the pixels, ready to draw, and their encoded bytes. The bounds
    // above multiply in 64 bits because 50000 x 50000 already overflows an int.
    GNLayoutPictureReader::Picture picture;
    picture.image = image;
    picture.size = QSizeF(image.size());
    picture.data = GNLayoutPictureReader::encodedData(image);
    return insertNewImage(picture, topLeft, actionKey);
}

// Both ways of placing a picture, decoded or read from bytes, end here. It makes an image field,
// sizes it, and puts it selected at the front of the draw document's current layer. False means
// nothing was inserted.
bool GNPrinterLayoutFieldView::insertNewImage(const GNLayoutPictureReader::Picture &picture, QPointF topLeft,
                                              const char *actionKey)
{
    const auto own = drawDocument();
    const auto layer = own ? own->currentLayoutLayer() : nullptr;
    if (!layer || !placeable(picture))
        return false;
    auto field = std::dynamic_pointer_cast<GNPrintPagewrightImage>(
        GNPrinterLayoutFieldRegistry::shared().makeField(GNPrintPagewrightImage::staticClassName()));
    // Null when the registry makes no field of this kind or one of another class.
    if (!field)
        return false;
    // The picture's own size, scaled down (keeping its proportions) when it
    // would not fit on the page beside the point.
    QSizeF size = picture.size.isEmpty() ? QSizeF(picture.image.size()) : picture.size;
    const QSizeF page = own->documentSize();
    // The page less the paste margin on both sides, wherever topLeft lies, and at least 1 x 1 so
    // that scaling keeps a positive size. With room for 500 x 700, a picture of 1000 x 700 is
    // halved to 500 x 350; a smaller picture is not enlarged.
    const QSizeF room(std::max(page.width() - 2 * kPastedPictureOrigin, 1.0),
                      std::max(page.height() - 2 * kPastedPictureOrigin, 1.0));
    if (size.width() > room.width() || size.height() > room.height())
        size = size.scaled(room, Qt::KeepAspectRatio);
    // The field gets its bounds and picture before the undo group opens and before it joins the
    // layer, so the group starts with the insertion of a complete field.
    field->setBoundsWithinLimits(QRectF(topLeft, size));
    field->setPastedPicture(picture);
    UndoGroup group(own->undoManager());
    layer->insertLayoutField(field, 0);
    layer->clearSelection();
    layer->selectLayoutField(field);
    // Without a key the undo step keeps whatever name it has.
    if (actionKey)
        own->undoManager()->setActionName(StringTable::undoActionName(QString::fromLatin1(actionKey)));
    update();
    return true;
}
