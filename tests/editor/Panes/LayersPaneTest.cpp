/*
 * Runs the layers pane against a real document: button clicks and direct calls change the
 * document's list of layers, and the tests read the result back from the document, the table model
 * and the undo manager. Adding or editing a layer opens a dialog, which a runner installed in
 * SetUp answers in place of a user, with the test's `answer` if there is one and with Cancel if
 * not. The dialog controller and the selected-field manager are shared between tests, so they are
 * put back at the end of each one. A model tester watches the table model throughout and aborts on
 * an inconsistency.
 */
#include "editor/Documents/GNPrintPagewrightDocument.h"
#include "editor/Panes/GNLayerFlagsCell.h"
#include "editor/Panes/GNPrintLayoutEditLayerInfoController.h"
#include "editor/Panes/PW_LayersInspector.h"
#include "editor/Panes/PW_LayersTableModel.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "layout/Layers/GNSelectedLayoutFieldManager.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

// The layer dialog's outlets.
struct LayerDialog
{
    // Refers to a dialog that belongs to the caller of the runner, so the wrapper is made anew for
    // each run and not kept.
    QDialog &dialog;
    template<class T>
    T *get(const char *name) const
    {
        // A lookup that fails is reported with the outlet's name before a caller uses the pointer.
        // It has to be EXPECT_NE, as the ASSERT macros return without a value and do not compile
        // in a function that returns one.
        T *control = dialog.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    QLineEdit *name() const { return get<QLineEdit>("mLayerNameField"); }
    QComboBox *color() const { return get<QComboBox>("mLayerColorButton"); }
    QCheckBox *box(const char *outlet) const { return get<QCheckBox>(outlet); }
    void ok() const { get<QPushButton>("mOKButton")->click(); }
    void cancel() const { get<QPushButton>("mCancelButton")->click(); }
};

class LayersPaneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // State left by an earlier test is cleared before the document is made. The pane is not
        // handed the document: it has to find it through shared state.
        GNSelectedLayoutFieldManager::defaultManager().reset();
        document = GNPrintPagewrightDocument::make();
        view = propertyPane.propertyPaneView();
        table = view->findChild<QTableView *>("mLayersTable");
        tester = std::make_unique<QAbstractItemModelTester>(propertyPane.model(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        // The dialog answers Cancel unless a test says otherwise.
        dialogs().setRunner([this](QDialog &dialog) {
            ++dialogRuns;
            const LayerDialog ui{dialog};
            if (answer)
                answer(ui);
            else
                ui.cancel();
        });
    }
    void TearDown() override
    {
        // The runner captures this fixture, while the controller lives on after it, so the runner
        // must be removed here.
        dialogs().setRunner({});
        GNSelectedLayoutFieldManager::defaultManager().reset();
    }
    static GNPrintLayoutEditLayerInfoController &dialogs()
    {
        return GNPrintLayoutEditLayerInfoController::sharedtLayerInfoController();
    }
    // Lists the layers in document order, so one comparison checks both which layers exist and how
    // they are ordered.
    QStringList names() const
    {
        QStringList list;
        for (const auto &layer : document->layoutLayers())
            list.append(layer->layerName());
        return list;
    }
    void selectRows(std::initializer_list<int> rows)
    {
        // The rows are added one by one with Select, so an earlier selection has to be cleared
        // first. Unlike setCurrentIndex(), select() leaves the current index where it is.
        table->clearSelection();
        for (int row : rows)
            table->selectionModel()->select(propertyPane.model()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Members are destroyed in reverse order, so the tester goes before the pane whose model it
    // watches. `view` and `table` point into the pane and are not owned here.
    PW_LayersInspector propertyPane;
    std::shared_ptr<GNPrintPagewrightDocument> document;
    QWidget *view = nullptr;
    QTableView *table = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;
    std::function<void(const LayerDialog &)> answer;
    int dialogRuns = 0;
};

TEST_F(LayersPaneTest, AddedLayersTakeTheColoursInTurnAndAreAddedEvenOnCancel)
{
    ASSERT_EQ(propertyPane.model()->rowCount(), 1);
    // No `answer` is set, so the ten dialogs are cancelled, and the layers stay in the document
    // all the same.
    for (int i = 0; i < 10; ++i)
        view->findChild<QPushButton *>("mAddLayerButton")->click();
    EXPECT_EQ(dialogRuns, 10);
    ASSERT_EQ(document->numberLayers(), 11);
    EXPECT_EQ(propertyPane.model()->rowCount(), 11);
    const QStringList expected{"Blue", "Red", "Green", "Cyan", "Yellow", "Magenta",
                               "Orange", "Purple", "Brown", "Light Gray", "Blue"};
    // Starts at 1 to pass over the layer a new document comes with. There are ten colours, so they
    // wrap at index 10: that layer is "Layer 11" and is Blue again.
    for (int i = 1; i < 11; ++i) {
        EXPECT_EQ(document->layoutLayers().at(i)->layerName(), QStringLiteral("Layer %1").arg(i + 1));
        EXPECT_EQ(document->layoutLayers().at(i)->layerColorName(), expected.at(i)) << i;
    }
    EXPECT_EQ(document->layoutLayers().at(1)->layerColor(), QColor(Qt::red));
    EXPECT_EQ(document->currentLayer(), 0);
    EXPECT_EQ(document->undoManager()->undoActionName(), "Add Layer");
    // One undo takes back one layer, from 11 to 10, and the table follows without a refresh.
    document->undoManager()->undo();
    EXPECT_EQ(document->numberLayers(), 10);
    EXPECT_EQ(propertyPane.model()->rowCount(), 10);
}

TEST_F(LayersPaneTest, TheDialogEditsTheLayerOnOkOnly)
{
    answer = [](const LayerDialog &ui) {
        EXPECT_EQ(ui.color()->count(), 10);
        // The dialog opens with the colour that is next in turn, Red for the second layer. Index
        // 6, counted from 0, is Orange.
        EXPECT_EQ(ui.color()->currentText(), "Red");
        ui.name()->setText("Captions");
        ui.color()->setCurrentIndex(6);
        ui.box("mLockGuidesButton")->setChecked(true);
        ui.ok();
    };
    view->findChild<QPushButton *>("mAddLayerButton")->click();
    const auto added = document->layoutLayers().at(1);
    EXPECT_EQ(added->layerName(), "Captions");
    EXPECT_EQ(added->layerColorName(), "Orange");
    EXPECT_TRUE(added->lockGuides());

    // Cancel for an existing layer changes nothing.
    answer = [](const LayerDialog &ui) {
        ui.name()->setText("Changed");
        ui.cancel();
    };
    // The double click handler takes no row, so the row to edit is selected first.
    selectRows({1});
    propertyPane.layersTableDoubleClick();
    EXPECT_EQ(added->layerName(), "Captions");
    // The second run shows that the dialog did open, so the name was kept because of Cancel.
    EXPECT_EQ(dialogRuns, 2);
}

TEST_F(LayersPaneTest, DeletingSelectedLayersUndoesInOneStepAndKeepsALayer)
{
    for (int i = 0; i < 3; ++i)
        propertyPane.addLayer();
    ASSERT_EQ(names(), QStringList({"Layer 1", "Layer 2", "Layer 3", "Layer 4"}));
    // The rows are not neighbours: once row 1 is gone, the layer from row 3 sits at row 2, and
    // deleting by the old number would miss it. A single undo must bring both back to their old
    // places.
    selectRows({1, 3});
    view->findChild<QPushButton *>("mDeleteLayerButton")->click();
    EXPECT_EQ(names(), QStringList({"Layer 1", "Layer 3"}));
    EXPECT_EQ(document->undoManager()->undoActionName(), "Delete Layers");
    document->undoManager()->undo();
    EXPECT_EQ(names(), QStringList({"Layer 1", "Layer 2", "Layer 3", "Layer 4"}));
    document->undoManager()->redo();
    EXPECT_EQ(names(), QStringList({"Layer 1", "Layer 3"}));

    // Everything selected: the document keeps one layer, and it is current.
    selectRows({0, 1});
    propertyPane.deleteLayer();
    // Two layers were selected and one remains; which of them it is stays open.
    ASSERT_EQ(document->numberLayers(), 1);
    EXPECT_NE(document->currentLayoutLayer(), nullptr);
}

TEST_F(LayersPaneTest, ClicksHideAndLockTheirRowAndTheButtonsTheCurrentLayer)
{
    propertyPane.addLayer();
    const auto first = document->layoutLayers().at(0);
    const auto second = document->layoutLayers().at(1);
    auto *model = propertyPane.model();
    propertyPane.layersTableClick(model->index(1, PW_LayersTableModel::VisibleColumn));
    EXPECT_FALSE(second->visible());
    EXPECT_EQ(document->undoManager()->undoActionName(), "Hide Layer");
    propertyPane.layersTableClick(model->index(1, PW_LayersTableModel::LockColumn));
    EXPECT_TRUE(second->locked());
    // A click on the name changes neither flag. It adds no undo step either, or the two undos
    // below would not reach back to the hiding.
    propertyPane.layersTableClick(model->index(1, PW_LayersTableModel::NameColumn));
    EXPECT_FALSE(second->visible());
    EXPECT_TRUE(second->locked());
    document->undoManager()->undo();
    document->undoManager()->undo();
    EXPECT_TRUE(second->visible());
    EXPECT_FALSE(second->locked());
    // The hiding was undone last, so it is the first to be redone, and the layer stays unlocked.
    document->undoManager()->redo();
    EXPECT_FALSE(second->visible());

    // The buttons work on the current layer, which a row choice sets.
    view->findChild<QPushButton *>("mToggleLayerLockButton")->click();
    EXPECT_TRUE(first->locked());
    table->selectionModel()->setCurrentIndex(model->index(1, 2), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(document->currentLayer(), 1);
    // The redo left the second layer hidden, so this toggle shows it again.
    view->findChild<QPushButton *>("mToggleLayerVisibilityButton")->click();
    EXPECT_TRUE(second->visible());
    table->selectionModel()->setCurrentIndex(model->index(0, 2), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(document->currentLayer(), 0);

    // The marker of the current row shows its locked form.
    GNLayerFlagsCell marker(GNLayerFlagsCell::CurrentCell, model);
    // Row 0 is current and locked, while row 1 is neither, so the two names differ in both
    // respects.
    EXPECT_EQ(marker.imageNameForRow(0, 0), "PW_LayerActiveLocked.pdf");
    EXPECT_EQ(marker.imageNameForRow(1, 0), "PW_LayerInactive.pdf");
    GNLayerFlagsCell eye(GNLayerFlagsCell::VisibilityCell, model);
    EXPECT_EQ(eye.imageNameForRow(1, 0), "PW_LayerVisible.pdf");
    EXPECT_FALSE(GNLayerFlagsCell::image("PW_LayerActiveLocked.pdf").isNull());
}

TEST_F(LayersPaneTest, ReorderingByDragMovesTheLayerWithUndo)
{
    propertyPane.addLayer();
    propertyPane.addLayer();
    auto *model = propertyPane.model();
    // mimeData() returns a new object that belongs to the caller, hence the unique_ptr.
    std::unique_ptr<QMimeData> data(model->mimeData({model->index(0, 2)}));
    // Dropped below the last row.
    model->dropMimeData(data.get(), Qt::MoveAction, 3, 0, {});
    // The drop row counts the places before the layer is taken out, so 3 means behind the last of
    // three rows and the layer ends at index 2. The current layer was index 0 and moves along with
    // it.
    EXPECT_EQ(names(), QStringList({"Layer 2", "Layer 3", "Layer 1"}));
    EXPECT_EQ(document->currentLayer(), 2);
    EXPECT_EQ(document->undoManager()->undoActionName(), "Move Layer");
    document->undoManager()->undo();
    EXPECT_EQ(names(), QStringList({"Layer 1", "Layer 2", "Layer 3"}));
    // Here the second number is the index where the layer ends up: the third layer goes to the
    // front.
    propertyPane.moveLayer(2, 0);
    EXPECT_EQ(names(), QStringList({"Layer 3", "Layer 1", "Layer 2"}));
}

TEST_F(LayersPaneTest, WithoutADocumentTheTableIsEmptyAndTheButtonsDoNothing)
{
    // The fixture's own pointer is dropped and the manager is reset before the refresh, so the
    // pane finds no document when it redraws.
    document.reset();
    GNSelectedLayoutFieldManager::defaultManager().reset();
    propertyPane.updateInspectorUI();
    EXPECT_EQ(propertyPane.model()->rowCount(), 0);
    propertyPane.addLayer();
    propertyPane.deleteLayer();
    propertyPane.toggleLayerLock();
    // No dialog has opened, so adding stops before it asks for a name and a colour.
    EXPECT_EQ(dialogRuns, 0);
}

} // namespace
