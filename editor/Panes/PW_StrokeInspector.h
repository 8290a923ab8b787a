#pragma once

#include "editor/Panes/PW_InspectorBase.h"

#include <memory>

namespace Ui {
class PW_StrokeInspector;
}

// Whether the selected field's outline is stroked, with which colour, width,
// cap, join and dash pattern. Dimmed for a kind without the fill-and-stroke
// section (its document would not keep the stroke).
class PW_StrokeInspector : public PW_InspectorBase
{
    Q_OBJECT
public:
    PW_StrokeInspector();
    ~PW_StrokeInspector() override;

    void updateInspectorUI() override;
    Ui::PW_StrokeInspector *ui() const { return mUi.get(); }

protected:
    QWidget *loadInterface() override;

private:
    void strokeCheckboxAction(bool on);
    void hasDashedLineCheckboxAction(bool on);

    std::unique_ptr<Ui::PW_StrokeInspector> mUi;
};
