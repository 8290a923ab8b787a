#pragma once

#include "editor/Panes/PW_InspectorBase.h"

#include <memory>

namespace Ui {
class PW_FillInspector;
}

// Whether the selected field's outline is filled, and with which colour.
// Dimmed for a kind without the fill-and-stroke section (its document would
// not keep the fill).
class PW_FillInspector : public PW_InspectorBase
{
    Q_OBJECT
public:
    PW_FillInspector();
    ~PW_FillInspector() override;

    void updateInspectorUI() override;
    Ui::PW_FillInspector *ui() const { return mUi.get(); }

protected:
    QWidget *loadInterface() override;

private:
    void fillCheckboxAction(bool on);

    std::unique_ptr<Ui::PW_FillInspector> mUi;
};
