/*
 * Supplies the pane without settings: one shared instance, made on the first call, loads its form
 * as the base view, and updating it does nothing.
 */
#include "editor/Inspectors/PW_FieldInspectorNAView.h"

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
    setBaseView(view, false);
}

PW_FieldInspectorNAView::~PW_FieldInspectorNAView() = default;

void PW_FieldInspectorNAView::updateInspectorUI() {}
