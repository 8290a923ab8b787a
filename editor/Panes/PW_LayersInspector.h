#pragma once

#include "platform/Interface/Pane.h"

#include <QPointer>
#include <QWidget>

#include "editor/Panes/PW_LayersTableModel.h"
#include <memory>

class GNPrintPagewrightDocument;
class GNPrinterLayoutLayoutLayer;

class QModelIndex;
namespace Ui {
class PW_LayersInspector;
}

// The layers of the document being edited (the selected-field manager's):
// one row per layer with its visibility, lock, colour and name and the
// current layer's marker. Choosing a row makes its layer current; a click in
// the first two columns shows or hides, locks or unlocks that row's layer;
// a double click opens the layer dialog; rows are dragged to reorder. The
// buttons add a layer (through the dialog), delete the selected ones (a
// document keeps at least one) and toggle the current layer's visibility
// and lock. Adding, deleting, moving, hiding and locking are undoable.
class PW_LayersInspector : public Pane
{
    Q_OBJECT
public:
    PW_LayersInspector();
    ~PW_LayersInspector() override;

    QWidget *propertyPaneView() override;
    void inspectObjects() override { updateInspectorUI(); }
    // Reloads the table from the manager's document.
    void updateInspectorUI();

    Ui::PW_LayersInspector *ui() const { return mUi.get(); }
    PW_LayersTableModel *model() const { return mModel; }
    // The manager's document; null without one.
    static std::shared_ptr<GNPrintPagewrightDocument> document();

    void addLayer();
    void deleteLayer();
    void toggleLayerVisibility();
    void toggleLayerLock();
    void layersTableClick(const QModelIndex &index);
    void layersTableDoubleClick();
    // Makes the row's layer current.
    void selectRow(int row);
    // Moves the layer at from to the place to, as one undo step.
    void moveLayer(int from, int to);

    // Shows or hides (locks or unlocks) a layer as an undoable step of its
    // document.
    static void setLayerVisible(const std::shared_ptr<GNPrinterLayoutLayoutLayer> &layer, bool visible);
    static void setLayerLocked(const std::shared_ptr<GNPrinterLayoutLayoutLayer> &layer, bool locked);

private:
    void redisplay();

    std::unique_ptr<Ui::PW_LayersInspector> mUi;
    QPointer<QWidget> mContentView;
    QPointer<PW_LayersTableModel> mModel;
    bool mReloading = false;
};
