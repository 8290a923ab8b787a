#pragma once

#include "layout/Layers/GNLayoutMouseEvent.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <memory>
#include <optional>

class GNLayoutEventSource;
class GNPrinterLayoutLayoutLayer;
class GNPrintPagewrightDocumentServices;
class GNPrinterLayoutFieldViewServices;
class UndoManager;

// One drag on the page, from the press that made it to the release. The page
// editing view makes a gesture on a press (through the layer), hands it every
// drag and the release, already in page units, and drops it afterwards; a
// test plays a scripted stream of events into it with track().
//
// Everything the gesture changes is one undo step: a group opens on the
// document's undo manager when the gesture is made and closes when it ends,
// and a step in which nothing was registered is dropped. A gesture dropped
// before its release (the grab was lost) still closes its group.
//
// The plain gesture does nothing but wait for the release (a Shift-click that
// deselected a field swallows its drags this way).
class GNLayoutGesture
{
public:
    explicit GNLayoutGesture(const std::weak_ptr<GNPrintPagewrightDocumentServices> &document);
    virtual ~GNLayoutGesture();
    GNLayoutGesture(const GNLayoutGesture &) = delete;
    GNLayoutGesture &operator=(const GNLayoutGesture &) = delete;

    // A drag or the release; presses are ignored. Nothing happens once the
    // gesture has ended. Answers whether it has ended.
    bool handleEvent(const GNLayoutMouseEvent &event);
    // Ends the gesture where it is, as if released at the last position.
    void cancel();
    bool isFinished() const { return mFinished; }

    // Feeds the source's events until a release has been handled; when the
    // source runs dry first, the gesture is cancelled.
    void track(GNLayoutEventSource &source);

    // The layer whose guides drags snap to: the current layer of the
    // document the selected-field manager edits; none without it.
    static std::shared_ptr<GNPrinterLayoutLayoutLayer> snappingLayer();
    // The point on the guides of that layer when one is near, else as given.
    static QPointF snapToGuides(const std::shared_ptr<GNPrinterLayoutLayoutLayer> &layer, QPointF point);

protected:
    virtual void dragged(const GNLayoutMouseEvent &event);
    // The release; by default handled like a drag to the release point.
    virtual void released(const GNLayoutMouseEvent &event);
    // Runs once, after the release or at a cancel, while the undo group is
    // still open: the place to stop manipulations and name the step.
    virtual void finish();

    std::shared_ptr<GNPrintPagewrightDocumentServices> document() const;
    // The document's view and undo manager; null without them.
    GNPrinterLayoutFieldViewServices *view() const;
    UndoManager *undoManager() const;
    // Names the step of this gesture: by its "UndoStrings" key, or with a
    // name already looked up.
    void setActionName(const QString &key) const;
    void setActionNameText(const QString &name) const;

    // What a drag that snaps reads at its press (readPageSettings()): the
    // grid step when the view snaps to the grid, whether the rulers show,
    // and the layer whose guides it snaps to (snappingLayer()).
    void readPageSettings();
    const std::optional<double> &gridStep() const { return mGridStep; }
    bool rulersShown() const { return mRulers; }
    // The point rounded to the grid (when on), then put on a near guide.
    QPointF snapToGridAndGuides(QPointF point) const;
    const std::shared_ptr<GNPrinterLayoutLayoutLayer> &guideLayer() const { return mGuideLayer; }
    // The rectangle echoed on the rulers, when they show.
    void beginEchoing(const QRectF &rect) const;
    void continueEchoing(const QRectF &rect) const;
    void stopEchoing() const;

private:
    void closeGroup();

    std::weak_ptr<GNPrintPagewrightDocumentServices> mDocument;
    UndoManager *mGroupManager = nullptr;
    bool mFinished = false;
    std::optional<double> mGridStep;
    bool mRulers = false;
    std::shared_ptr<GNPrinterLayoutLayoutLayer> mGuideLayer;
};
