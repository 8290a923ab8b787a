#pragma once

#include "GNNameDialog.h"

#include <memory>

namespace Ui {
class GN_EmptySetNameDialog;
}

// The sheet that asks for the name of a new empty set under "User Sets".
class GNEmptySetNameDialog : public GNNameDialog
{
    Q_OBJECT
public:
    GNEmptySetNameDialog(GNAppController *controller, QWidget *window);
    ~GNEmptySetNameDialog() override;

protected:
    void commitName(GNAppController &controller, const QString &name) override;

private:
    std::unique_ptr<Ui::GN_EmptySetNameDialog> mUi;
};
