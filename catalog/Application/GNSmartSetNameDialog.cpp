/*
 * Gives the shared name sheet its own form and turns an accepted name into a call of
 * createSmartSet.
 */
#include "GNSmartSetNameDialog.h"

#include "GNAppController.h"
#include "ui_GN_SmartSetNameDialog.h"

GNSmartSetNameDialog::GNSmartSetNameDialog(GNAppController *controller, QWidget *window)
    : GNNameDialog(controller, window), mUi(std::make_unique<Ui::GN_SmartSetNameDialog>())
{
    mUi->setupUi(this);
    attach(mUi->mSetNameTextField, mUi->mButtons);
}

// Defined here because unique_ptr needs the complete Ui type to delete it.
GNSmartSetNameDialog::~GNSmartSetNameDialog() = default;

void GNSmartSetNameDialog::commitName(GNAppController &controller, const QString &name) { controller.createSmartSet(name); }
