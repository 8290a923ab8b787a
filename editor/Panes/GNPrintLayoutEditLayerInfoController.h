#pragma once

#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>

class GNPrinterLayoutLayoutLayer;
class QDialog;
namespace Ui {
class PW_PrintLayoutEditLayerInfoProperties;
}

// The layer properties dialog: a layer's name, colour (from the table of
// layer colours) and its four flags. OK writes them into the layer (not
// undoable); Cancel leaves it as it was. The dialog is made afresh for each
// run.
class GNPrintLayoutEditLayerInfoController
{
public:
    struct LayerColor
    {
        QColor color;
        QString name;
    };
    // Blue, red, green, cyan, yellow, magenta, orange, purple, brown, light
    // gray: the popup's items and the colours of new layers.
    static const QList<LayerColor> &layerColors();

    // Runs the dialog; the runner shows it and answers when it has closed
    // (tests install one that works the controls, found by their outlet
    // names, and clicks a button).
    using Runner = std::function<void(QDialog &dialog)>;

    static GNPrintLayoutEditLayerInfoController &sharedtLayerInfoController();
    // Installs a runner in place of the modal run; an empty one restores it.
    void setRunner(Runner runner) { mRunner = std::move(runner); }

    // Edits the layer; answers 0 for both buttons.
    int doLayerPropertiesDialog(const std::shared_ptr<GNPrinterLayoutLayoutLayer> &layer);

private:
    GNPrintLayoutEditLayerInfoController() = default;
    void addPopUpColor(const QColor &color, const QString &name);
    void initColorPopupMenu();
    void selectColorPopupMenu(const GNPrinterLayoutLayoutLayer &layer);
    void layerPropertiesToWindow(const GNPrinterLayoutLayoutLayer &layer);
    void windowToLayerProperties(GNPrinterLayoutLayoutLayer &layer);

    Ui::PW_PrintLayoutEditLayerInfoProperties *mUi = nullptr;
    int mNextColorMenuItemTag = 0;
    QMap<int, QColor> mLayerColors;
    QMap<int, QString> mLayerColorNames;
    std::weak_ptr<GNPrinterLayoutLayoutLayer> mLayer;
    Runner mRunner;
};
