/*
 * Builds the layout document, edits its list of layers and works out whether it differs from its
 * saved state. Adding and removing a layer register each other as the undo step, so running one of
 * them records the way back, and setLayoutLayers() is made of the same two calls. The undo manager
 * reports changes to undoStacksChanged(), which keeps the count of steps that marks the saved
 * state valid and passes on to announceUndoState() for the signals. mCurrentLayer is a plain index
 * into mLayoutLayers, so code that shortens the list must keep it in range.
 */
#include "editor/Documents/GNPrintPagewrightDocument.h"

#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Layers/GNPrinterLayoutFieldViewServices.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "layout/Layers/GNSelectedLayoutFieldManager.h"
#include "layout/Preferences/GNPrintPagewrightPreferences.h"
#include "platform/Foundation/NotificationCenter.h"

#include <QFileInfo>

std::shared_ptr<GNPrintPagewrightDocument> GNPrintPagewrightDocument::make()
{
    // init() calls shared_from_this(), which works only once a shared_ptr owns the object, so it
    // runs here and not in the constructor.
    std::shared_ptr<GNPrintPagewrightDocument> document(new GNPrintPagewrightDocument);
    document->init();
    return document;
}

GNPrintPagewrightDocument::GNPrintPagewrightDocument() = default;

void GNPrintPagewrightDocument::init()
{
    mLayoutSize = QSizeF(612, 792);
    mPrintSettings.paperSize = mLayoutSize;
    mTopMargin = GNPrintPagewrightPreferences::integerForKey(QStringLiteral("Pagewright_Document_TopMargin"));
    mBottomMargin = GNPrintPagewrightPreferences::integerForKey(QStringLiteral("Pagewright_Document_BottomMargin"));
    mLeftMargin = GNPrintPagewrightPreferences::integerForKey(QStringLiteral("Pagewright_Document_LeftMargin"));
    mRightMargin = GNPrintPagewrightPreferences::integerForKey(QStringLiteral("Pagewright_Document_RightMargin"));
    // Put in without an undo step, so a new document has nothing to undo and its undo count
    // matches the initial mCleanUndoCount of 0.
    insertLayerWithoutUndo(makeNewLayer(), 0);
    mUndoManager.setChangeHandler([this] { undoStacksChanged(); });
    GNSelectedLayoutFieldManager::defaultManager().setLayoutFieldsDocument(shared_from_this());
}

GNPrintPagewrightDocument::~GNPrintPagewrightDocument()
{
    // The handler captures a bare this, and mUndoManager outlives this destructor's body, so it is
    // dropped before the teardown goes on.
    mUndoManager.setChangeHandler({});
    // The manager holds its document weakly; it lets go of this one (or of
    // nothing that is still alive) here.
    auto &manager = GNSelectedLayoutFieldManager::defaultManager();
    if (!manager.layoutFieldsDocument())
        manager.setLayoutFieldsDocument(nullptr);
    // Sent without the document: its last shared_ptr is gone by now, and shared_from_this() would
    // throw.
    NotificationCenter::defaultCenter().postNotification(kLayersChangedNotification);
}

GNPrintPagewrightDocument::LayerPtr GNPrintPagewrightDocument::currentLayoutLayer() const
{
    if (mCurrentLayer < 0 || mCurrentLayer >= mLayoutLayers.size())
        return nullptr;
    return mLayoutLayers.at(mCurrentLayer);
}

void GNPrintPagewrightDocument::setDocumentSize(QSizeF size)
{
    mLayoutSize = size;
    mPrintSettings.paperSize = size;
    Q_EMIT pageSizeChanged();
}

void GNPrintPagewrightDocument::setPrintSettings(const PrintSettingsRecord &settings)
{
    // mLayoutSize stays as it is, so page and paper may differ after this; printCurrentLayer()
    // sets its page by mLayoutSize.
    mPrintSettings = settings;
    Q_EMIT pageSizeChanged();
}

// ---- Layers ----

void GNPrintPagewrightDocument::setCurrentLayer(int index)
{
    if (index >= 0 && index < mLayoutLayers.size())
        mCurrentLayer = index;
}

GNPrintPagewrightDocument::LayerPtr GNPrintPagewrightDocument::makeNewLayer() const
{
    auto layer = GNPrinterLayoutLayoutLayer::make();
    layer->setLayerName(QStringLiteral("Layer %1").arg(mLayoutLayers.size() + 1));
    // The method is const, so shared_from_this() gives a pointer to a const document; the cast
    // lets the layer refer to one it can change. The layer is not yet in the list.
    layer->setDocument(std::const_pointer_cast<GNPrintPagewrightDocument>(shared_from_this()));
    return layer;
}

void GNPrintPagewrightDocument::insertLayerWithoutUndo(const LayerPtr &layer, int index)
{
    index = qBound(0, index, int(mLayoutLayers.size()));
    // A weak reference, since the document owns its layers and a strong one back would keep both
    // alive for good.
    layer->setDocument(weak_from_this());
    mLayoutLayers.insert(index, layer);
}

void GNPrintPagewrightDocument::postLayersChanged()
{
    NotificationCenter::defaultCenter().postNotification(kLayersChangedNotification, shared_from_this());
    if (mLayoutView)
        mLayoutView->setNeedsDisplay();
}

void GNPrintPagewrightDocument::addLayoutLayer(const LayerPtr &layer)
{
    insertLayoutLayer(layer, int(mLayoutLayers.size()));
}

void GNPrintPagewrightDocument::insertLayoutLayer(const LayerPtr &layer, int index)
{
    if (!layer)
        return;
    // Clamped before the undo step captures it, so that undo removes the place really used: with
    // three layers, index 9 becomes 3, whereas removing at 9 would be refused.
    index = qBound(0, index, int(mLayoutLayers.size()));
    // The undo step holds the document weakly: it lives in the document.
    std::weak_ptr<GNPrintPagewrightDocument> weak = weak_from_this();
    mUndoManager.registerCall(this, [weak, index] {
        if (auto self = weak.lock())
            self->removeLayoutLayerAtIndex(index);
    });
    insertLayerWithoutUndo(layer, index);
    postLayersChanged();
}

bool GNPrintPagewrightDocument::removeLayoutLayerAtIndex(int index)
{
    if (index < 0 || index >= mLayoutLayers.size() || mLayoutLayers.size() <= 1)
        return false;
    // The undo step below keeps this pointer, so the removed layer and its fields live on for as
    // long as the step does.
    const LayerPtr layer = mLayoutLayers.takeAt(index);
    std::weak_ptr<GNPrintPagewrightDocument> weak = weak_from_this();
    mUndoManager.registerCall(this, [weak, layer, index] {
        if (auto self = weak.lock())
            self->insertLayoutLayer(layer, index);
    });
    // Only an index past the end moves: with three layers and index 2 current, removing one leaves
    // two and makes index 1 current.
    if (mCurrentLayer >= mLayoutLayers.size())
        mCurrentLayer = int(mLayoutLayers.size()) - 1;
    postLayersChanged();
    return true;
}

void GNPrintPagewrightDocument::setLayoutLayers(const LayerList &layers)
{
    // Gathers the insertions and removals below into one undo step.
    UndoGroup group(&mUndoManager);
    LayerList given = layers;
    if (given.isEmpty()) {
        // Never a document without a layer: the new one is named as the
        // first of an empty document.
        const LayerList old = mLayoutLayers;
        mLayoutLayers.clear();
        given.append(makeNewLayer());
        mLayoutLayers = old;
    }
    // The new layers go in first, behind the old ones, so that removing the
    // old ones never takes the document's last layer.
    const int oldCount = int(mLayoutLayers.size());
    for (const LayerPtr &layer : given)
        insertLayoutLayer(layer, int(mLayoutLayers.size()));
    // Goes from the last old layer down, so the indexes still to be removed do not shift: A, B
    // with C, D added loses index 1, then 0, and leaves C, D.
    for (int i = oldCount - 1; i >= 0; --i)
        removeLayoutLayerAtIndex(i);
    mCurrentLayer = 0;
}

void GNPrintPagewrightDocument::removeLayoutField(const FieldPtr &field)
{
    if (auto layer = currentLayoutLayer())
        layer->removeLayoutField(field);
}

QRectF GNPrintPagewrightDocument::drawingBoundsForLayoutFields(const FieldList &fields)
{
    QRectF result;
    bool first = true;
    for (const auto &field : fields) {
        const QRectF r = field->drawingBounds();
        // The first rectangle is taken even when empty, so fields that are all empty still give a
        // position. A later non-empty one replaces an empty result instead of being joined to it,
        // and later empty ones are passed over, so they never stretch the union.
        if (first)
            result = r;
        else if (!r.isEmpty())
            result = result.isEmpty() ? r : result.united(r);
        first = false;
    }
    return result;
}

GNPrintPagewrightDocument::FieldList GNPrintPagewrightDocument::currentLayerFields() const
{
    const auto layer = currentLayoutLayer();
    return layer ? layer->layoutFields() : FieldList();
}

// ---- Saved state ----

void GNPrintPagewrightDocument::setFilePath(const QString &path)
{
    if (path == mFilePath)
        return;
    // The opened folder is kept when only the file name changes and let go when the new path lies
    // in another folder.
    if (mLayoutFolder && GNLayoutPictureReader::layoutFolderPath(*mLayoutFolder) != QFileInfo(path).absolutePath())
        mLayoutFolder.reset();
    mFilePath = path;
    Q_EMIT filePathChanged();
}

QString GNPrintPagewrightDocument::displayName() const
{
    return mFilePath.isEmpty() ? mUntitledName : QFileInfo(mFilePath).fileName();
}

void GNPrintPagewrightDocument::markSaved()
{
    mCleanUndoCount = mUndoManager.undoCount();
    mChangedWithoutUndo = false;
    announceUndoState();
}

void GNPrintPagewrightDocument::noteChangeWithoutUndo()
{
    // Undoing back to the saved count does not clear this flag; markSaved() does.
    mChangedWithoutUndo = true;
    announceUndoState();
}

void GNPrintPagewrightDocument::undoStacksChanged()
{
    // Undo and redo announce themselves twice: while running, then once
    // done. A step made outside them throws away the redo steps, and with
    // them the saved state when it lay among those.
    const bool running = mUndoManager.isUndoing() || mUndoManager.isRedoing();
    // A field whose picture is still to be read may have left the layout or
    // come back: by an undo or redo, or by an edit while pictures are read
    // (deleted, cut, a copy of one brought in).
    const bool follow = !running && (mSeenUndoOrRedo || picturesLeftToRead() > 0);
    if (running) {
        mSeenUndoOrRedo = true;
    } else if (mSeenUndoOrRedo) {
        // This is the call after an undo or redo has ended. Redoing the last step also brings the
        // redo count to 0, which the next branch would take for a new edit that threw the redo
        // steps away.
        mSeenUndoOrRedo = false;
    } else if (mLastRedoCount > 0 && mUndoManager.redoCount() == 0 && mCleanUndoCount >= mUndoManager.undoCount()) {
        // No undo count equals -1, so the document stays modified until the next markSaved().
        // Saved at 3 steps, undone to 1, then edited: the count is 2 with no redo left, and 3 >= 2
        // drops the saved state; otherwise one more edit would reach 3 and pass for saved. A save
        // at 1 step is kept, as undo can still return to it.
        mCleanUndoCount = -1;
    }
    mLastRedoCount = mUndoManager.redoCount();
    // Decided above, before mSeenUndoOrRedo was cleared, so the end of an undo or redo still
    // counts here.
    if (follow)
        followPicturesBeingRead();
    announceUndoState();
}

void GNPrintPagewrightDocument::announceUndoState()
{
    const bool modified = isModified();
    if (modified != mWasModified) {
        // Stored before the signal, so a slot that leads back here does not get the same change
        // announced again.
        mWasModified = modified;
        Q_EMIT modifiedChanged(modified);
    }
    // Sent even when the modified state is unchanged, since the steps to undo or redo may have
    // changed.
    Q_EMIT undoStateChanged();
}
