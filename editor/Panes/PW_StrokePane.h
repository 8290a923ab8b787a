#pragma once

#include "editor/Panes/PW_PaneBase.h"

#include <memory>

namespace Ui {
class PW_StrokePane;
}

// Whether the selected field's outline is stroked, with which colour, width,
// cap, join and dash pattern. Dimmed for a kind without the fill-and-stroke
// section (its document would not keep the stroke).
class PW_StrokePane : public PW_PaneBase
{
    Q_OBJECT
public:
    PW_StrokePane();
    ~PW_StrokePane() override;

    void updatePaneUI() override;
    Ui::PW_StrokePane *ui() const { return mUi.get(); }

protected:
    QWidget *loadInterface() override;

private:
    void strokeCheckboxAction(bool on);
    void hasDashedLineCheckboxAction(bool on);

    std::unique_ptr<Ui::PW_StrokePane> mUi;
};
