#pragma once

#include "GNNameDialog.h"

#include <memory>

namespace Ui {
class GN_SmartSetNameDialog;
}

// The sheet that asks for the name of a new smart set, whose rules are edited next.
class GNSmartSetNameDialog : public GNNameDialog
{
    Q_OBJECT
public:
    GNSmartSetNameDialog(GNAppController *controller, QWidget *window);
    ~GNSmartSetNameDialog() override;

protected:
    void commitName(GNAppController &controller, const QString &name) override;

private:
    std::unique_ptr<Ui::GN_SmartSetNameDialog> mUi;
};
