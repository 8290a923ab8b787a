#pragma once

#include <QDialog>
#include <QPointer>

class GNAppController;
class QDialogButtonBox;
class QLineEdit;

// What the two name sheets share: a name field, OK and Cancel, shown as a
// window-modal sheet on the main window. OK hands the typed name, which may
// repeat another, to the controller; an empty name or one of spaces only is
// refused with the reason, and the sheet stays. Cancel makes nothing.
class GNNameDialog : public QDialog
{
    Q_OBJECT
public:
    QLineEdit *nameField() const { return mNameField; }
    void setNameFieldText(const QString &text);
    // Shows the sheet; it goes when it is closed.
    void beginSheet();
    void okClick();
    void cancelClick();

protected:
    GNNameDialog(GNAppController *controller, QWidget *window);
    // Connects the interface file's field and buttons.
    void attach(QLineEdit *field, QDialogButtonBox *buttons);
    virtual void commitName(GNAppController &controller, const QString &name) = 0;

private:
    QPointer<GNAppController> mController;
    QLineEdit *mNameField = nullptr;
};
