/*
 * Edits a field's column count, column spacing and item spacing through three pairs of controls. A
 * value entered is passed to the field's setter as one named undo step, and then the whole pane is
 * read back from the field. The same refresh decides which pairs show a value, by the sections the
 * field says it has.
 */
#include "editor/Panes/PW_ColumnsInspector.h"

#include "editor/Panes/PW_InspectorControls.h"
#include "layout/Fields/GNPrinterLayoutField.h"
#include "ui_PW_ColumnsInspector.h"

PW_ColumnsInspector::PW_ColumnsInspector() = default;

PW_ColumnsInspector::~PW_ColumnsInspector() = default;

QWidget *PW_ColumnsInspector::loadInterface()
{
    auto *view = new QWidget;
    mUi = std::make_unique<Ui::PW_ColumnsInspector>();
    mUi->setupUi(view);
    using Setter = void (GNPrinterLayoutField::*)(int);
    // The closure keeps undoKey as a bare pointer and outlives this function, so the keys must be
    // string literals or other text that lasts as long.
    const auto connect = [this](QLineEdit *field, QSpinBox *stepper, Setter setter, const char *undoKey) {
        PW_InspectorControls::connectIntegerPair(field, stepper, [this, setter, undoKey](int value) {
            const auto field = fieldBeingInspected();
            // The inner closure captures by reference, so it may only run before editAsOneStep
            // returns and must not be stored.
            editAsOneStep(field, undoKey, [&] { ((*field).*setter)(value); });
            // What the field kept, held to its bounds.
            updateInspectorUI();
        });
    };
    connect(mUi->mNumberColumnsTextField, mUi->mNumberColumnsStepper, &GNPrinterLayoutField::setNumberColumns,
            "Set Number Columns");
    connect(mUi->mSpaceBetweenColumnsTextField, mUi->mSpaceBetweenColumnsStepper,
            &GNPrinterLayoutField::setColumnsBorder, "Set Column Border");
    connect(mUi->mSpaceBetweenItemsTextField, mUi->mSpaceBetweenItemsStepper,
            &GNPrinterLayoutField::setSpaceBetweenItems, "Set Space Between Items");
    return view;
}

void PW_ColumnsInspector::updateInspectorUI()
{
    // The widgets exist only after loadInterface has run.
    if (!mUi)
        return;
    using C = PW_InspectorControls;
    const auto field = fieldBeingInspected();
    // The column and item sections are tested apart, so a field with only one of them shows that
    // part and has the other cleared. No field clears all three pairs.
    if (field && field->hasColumnsSection()) {
        C::showInteger(mUi->mNumberColumnsTextField, mUi->mNumberColumnsStepper, field->numberColumns());
        C::showInteger(mUi->mSpaceBetweenColumnsTextField, mUi->mSpaceBetweenColumnsStepper, field->columnsBorder());
    } else {
        C::clearPair(mUi->mNumberColumnsTextField, mUi->mNumberColumnsStepper);
        C::clearPair(mUi->mSpaceBetweenColumnsTextField, mUi->mSpaceBetweenColumnsStepper);
    }
    if (field && field->hasMultipleItemsSection())
        C::showInteger(mUi->mSpaceBetweenItemsTextField, mUi->mSpaceBetweenItemsStepper, field->spaceBetweenItems());
    else
        C::clearPair(mUi->mSpaceBetweenItemsTextField, mUi->mSpaceBetweenItemsStepper);
}
