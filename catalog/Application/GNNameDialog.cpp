/*
 * Runs a name sheet from opening to commit. A derived class builds its form and calls attach,
 * after which the buttons lead to okClick or cancelClick. okClick lets a name through only when
 * GNSetEntry::nameRefusal returns an empty text, then closes the sheet and calls the derived
 * commitName.
 */
#include "GNNameDialog.h"

#include "GNAppController.h"
#include "core/Sets/GNSetEntry.h"
#include "platform/Interface/UserInteraction.h"

#include <QDialogButtonBox>
#include <QLineEdit>

GNNameDialog::GNNameDialog(GNAppController *controller, QWidget *window) : QDialog(window), mController(controller)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
}

void GNNameDialog::attach(QLineEdit *field, QDialogButtonBox *buttons)
{
    mNameField = field;
    connect(buttons, &QDialogButtonBox::accepted, this, &GNNameDialog::okClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &GNNameDialog::cancelClick);
}

void GNNameDialog::setNameFieldText(const QString &text)
{
    if (mNameField) {
        mNameField->setText(text);
        mNameField->selectAll();
    }
}

void GNNameDialog::beginSheet() { open(); }

void GNNameDialog::okClick()
{
    const QString name = mNameField ? mNameField->text() : QString();
    // A name a script could not give a set is not taken here either: the
    // sheet says why and stays, for another name or Cancel.
    if (const QString refusal = GNSetEntry::nameRefusal(name); !refusal.isEmpty()) {
        UserInteraction::inform(this, UserInteraction::AlertStyle::Warning, refusal);
        if (mNameField) {
            mNameField->setFocus();
            mNameField->selectAll();
        }
        return;
    }
    // The name is already copied, and Qt leaves deletion on close to the event loop, so commitName
    // can still run on this object. The controller pointer turns null when the controller is
    // destroyed, and then nothing is made.
    accept();
    if (mController)
        commitName(*mController, name);
}

void GNNameDialog::cancelClick() { reject(); }
