/*
 * Binds the shared name sheet to its own form and passes an accepted name to the controller's
 * createEmptySet.
 */
#include "GNEmptySetNameDialog.h"

#include "GNAppController.h"
#include "ui_GN_EmptySetNameDialog.h"

GNEmptySetNameDialog::GNEmptySetNameDialog(GNAppController *controller, QWidget *window)
    : GNNameDialog(controller, window), mUi(std::make_unique<Ui::GN_EmptySetNameDialog>())
{
    mUi->setupUi(this);
    // The field and buttons exist only once setupUi has run.
    attach(mUi->mSetNameTextField, mUi->mButtons);
}

GNEmptySetNameDialog::~GNEmptySetNameDialog() = default;

void GNEmptySetNameDialog::commitName(GNAppController &controller, const QString &name) { controller.createEmptySet(name); }
