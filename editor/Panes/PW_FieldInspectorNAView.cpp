/*
 * Shows one label that is rewritten from outside through showNoteFor, in place of the usual
 * refresh by notification.
 */
#include "editor/Panes/PW_FieldInspectorNAView.h"

#include "layout/Fields/GNPrinterLayoutField.h"
#include "ui_PW_FieldInspectorNAView.h"

PW_FieldInspectorNAView &PW_FieldInspectorNAView::sharedInstance()
{
    static auto *instance = new PW_FieldInspectorNAView;
    return *instance;
}

PW_FieldInspectorNAView::PW_FieldInspectorNAView() : mUi(std::make_unique<Ui::PW_FieldInspectorNAView>())
{
    auto *view = new QWidget;
    mUi->setupUi(view);
    // Passing false leaves out the info subscription, as updateInspectorUI is empty here.
    setBaseView(view, false);
    // Sets the no-field note at once, so the label is right before a selection is reported.
    showNoteFor(nullptr);
}

PW_FieldInspectorNAView::~PW_FieldInspectorNAView() = default;

void PW_FieldInspectorNAView::updateInspectorUI() {}

void PW_FieldInspectorNAView::showNoteFor(const GNPrinterLayoutField *field)
{
    // The kind's name is read now and not followed, so a new selection needs another call.
    mUi->noteLabel->setText(field ? tr("%1 fields have no settings of their own.")
                                        .arg(field->kindName())
                                  : tr("No field is selected."));
}
