#include "GNNameDialog.h"

#include "GNAppController.h"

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
    accept();
    if (mController)
        commitName(*mController, name);
}

void GNNameDialog::cancelClick() { reject(); }
