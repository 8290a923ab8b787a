/*
 * Runs the dialog that edits one layer's name, colour, visibility, lock and guide settings.
 * doLayerPropertiesDialog builds the form, copies the layer into it, waits, and copies the form
 * back only when OK is clicked. Each colour menu item carries a tag, which is also the key into
 * the maps of colours and names. The helper methods use mUi, which points to a form on the stack,
 * so they may run only during that call.
 */
#include "editor/Panes/GNPrintLayoutEditLayerInfoController.h"

#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "ui_PW_PrintLayoutEditLayerInfoProperties.h"

#include <QDialog>
#include <QPainter>
#include <QPixmap>

// The order sets the menu order and the tags, Blue 0 to Light Gray 9. The names are compared with
// the one stored in the layer, so a renamed entry no longer matches layers holding the old name.
const QList<GNPrintLayoutEditLayerInfoController::LayerColor> &GNPrintLayoutEditLayerInfoController::layerColors()
{
    static const QList<LayerColor> colors{
        {QColor::fromRgbF(0, 0, 1), QStringLiteral("Blue")},
        {QColor::fromRgbF(1, 0, 0), QStringLiteral("Red")},
        {QColor::fromRgbF(0, 1, 0), QStringLiteral("Green")},
        {QColor::fromRgbF(0, 1, 1), QStringLiteral("Cyan")},
        {QColor::fromRgbF(1, 1, 0), QStringLiteral("Yellow")},
        {QColor::fromRgbF(1, 0, 1), QStringLiteral("Magenta")},
        {QColor::fromRgbF(1, 0.5, 0), QStringLiteral("Orange")},
        {QColor::fromRgbF(0.5, 0, 0.5), QStringLiteral("Purple")},
        {QColor::fromRgbF(0.6, 0.4, 0.2), QStringLiteral("Brown")},
        {QColor::fromRgbF(2.0 / 3, 2.0 / 3, 2.0 / 3), QStringLiteral("Light Gray")},
    };
    return colors;
}

GNPrintLayoutEditLayerInfoController &GNPrintLayoutEditLayerInfoController::sharedtLayerInfoController()
{
    static auto *controller = new GNPrintLayoutEditLayerInfoController;
    return *controller;
}

int GNPrintLayoutEditLayerInfoController::doLayerPropertiesDialog(const std::shared_ptr<GNPrinterLayoutLayoutLayer> &layer)
{
    if (!layer)
        return 0;
    QDialog dialog;
    Ui::PW_PrintLayoutEditLayerInfoProperties ui;
    ui.setupUi(&dialog);
    mUi = &ui;
    // mLayer does not keep the layer alive; the OK handler locks it first and writes nothing if
    // the layer is gone.
    mLayer = layer;
    mLayerColors.clear();
    mLayerColorNames.clear();
    // Tags restart at 0 together with the emptied maps. initColorPopupMenu clears only the button,
    // so this reset must come before the form is filled.
    mNextColorMenuItemTag = 0;
    layerPropertiesToWindow(*layer);
    QObject::connect(ui.mOKButton, &QPushButton::clicked, &dialog, [this, &dialog] {
        if (auto edited = mLayer.lock())
            windowToLayerProperties(*edited);
        dialog.done(0);
    });
    QObject::connect(ui.mCancelButton, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(0); });
    // mRunner, when set, takes the place of exec. The dialog and form are locals, so it must be
    // finished with them when it returns.
    if (mRunner)
        mRunner(dialog);
    else
        dialog.exec();
    mUi = nullptr;
    return 0;
}

void GNPrintLayoutEditLayerInfoController::addPopUpColor(const QColor &color, const QString &name)
{
    QPixmap swatch(12, 12);
    swatch.fill(color);
    mUi->mLayerColorButton->addItem(QIcon(swatch), name, mNextColorMenuItemTag);
    mLayerColors.insert(mNextColorMenuItemTag, color);
    mLayerColorNames.insert(mNextColorMenuItemTag, name);
    ++mNextColorMenuItemTag;
}

void GNPrintLayoutEditLayerInfoController::initColorPopupMenu()
{
    mUi->mLayerColorButton->clear();
    for (const LayerColor &entry : layerColors())
        addPopUpColor(entry.color, entry.name);
}

void GNPrintLayoutEditLayerInfoController::selectColorPopupMenu(const GNPrinterLayoutLayoutLayer &layer)
{
    // A colour name not in the table leaves the first item.
    for (auto it = mLayerColorNames.cbegin(); it != mLayerColorNames.cend(); ++it) {
        // Goes from name to tag to position: Orange has tag 6, and findData returns the index of
        // the item whose data is 6.
        if (it.value() == layer.layerColorName()) {
            mUi->mLayerColorButton->setCurrentIndex(mUi->mLayerColorButton->findData(it.key()));
            return;
        }
    }
    mUi->mLayerColorButton->setCurrentIndex(0);
}

void GNPrintLayoutEditLayerInfoController::layerPropertiesToWindow(const GNPrinterLayoutLayoutLayer &layer)
{
    mUi->mLayerNameField->setText(layer.layerName());
    initColorPopupMenu();
    selectColorPopupMenu(layer);
    mUi->mShowLayerButton->setChecked(layer.visible());
    mUi->mLockLayerButton->setChecked(layer.locked());
    mUi->mShowGuidesButton->setChecked(layer.showGuides());
    mUi->mLockGuidesButton->setChecked(layer.lockGuides());
}

void GNPrintLayoutEditLayerInfoController::windowToLayerProperties(GNPrinterLayoutLayoutLayer &layer)
{
    layer.setLayerName(mUi->mLayerNameField->text());
    layer.setIsVisible(mUi->mShowLayerButton->isChecked());
    layer.setIsLocked(mUi->mLockLayerButton->isChecked());
    layer.setShowGuidesScript(mUi->mShowGuidesButton->isChecked());
    layer.setLockGuidesScript(mUi->mLockGuidesButton->isChecked());
    const int tag = mUi->mLayerColorButton->currentData().toInt();
    // Colour and name are read by the same tag and set together, so they stay a pair.
    if (mLayerColors.contains(tag)) {
        layer.setLayerColor(mLayerColors.value(tag));
        layer.setLayerColorName(mLayerColorNames.value(tag));
    }
}
