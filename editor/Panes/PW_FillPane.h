#pragma once

#include "editor/Panes/PW_PaneBase.h"

#include <memory>

namespace Ui {
class PW_FillPane;
}

// Whether the selected field's outline is filled, and with which colour.
// Dimmed for a kind without the fill-and-stroke section (its document would
// not keep the fill).
class PW_FillPane : public PW_PaneBase
{
    Q_OBJECT
public:
    PW_FillPane();
    ~PW_FillPane() override;

    void updatePaneUI() override;
    Ui::PW_FillPane *ui() const { return mUi.get(); }

protected:
    QWidget *loadInterface() override;

private:
    void fillCheckboxAction(bool on);

    std::unique_ptr<Ui::PW_FillPane> mUi;
};
