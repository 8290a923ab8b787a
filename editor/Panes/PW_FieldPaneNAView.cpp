/*
 * Displays a single note, set by showNoteFor, that tells a field without settings from no field at
 * all.
 */
#include "editor/Panes/PW_FieldPaneNAView.h"

#include "layout/Fields/GNPrinterLayoutField.h"
#include "ui_PW_FieldPaneNAView.h"

PW_FieldPaneNAView &PW_FieldPaneNAView::sharedInstance()
{
    static auto *instance = new PW_FieldPaneNAView;
    return *instance;
}

PW_FieldPaneNAView::PW_FieldPaneNAView() : mUi(std::make_unique<Ui::PW_FieldPaneNAView>())
{
    auto *view = new QWidget;
    mUi->setupUi(view);
    // False means no info subscription, which fits the empty updatePaneUI.
    setBaseView(view, false);
    // Fills the label during construction, so it does not show the interface file's own text.
    showNoteFor(nullptr);
}

PW_FieldPaneNAView::~PW_FieldPaneNAView() = default;

void PW_FieldPaneNAView::updatePaneUI() {}

void PW_FieldPaneNAView::showNoteFor(const GNPrinterLayoutField *field)
{
    // Null chooses the second text, and kindName is not called then. The kind's name replaces %1
    // after translation, so translators can move it.
    mUi->noteLabel->setText(field ? tr("%1 fields have no settings of their own.")
                                        .arg(field->kindName())
                                  : tr("No field is selected."));
}
