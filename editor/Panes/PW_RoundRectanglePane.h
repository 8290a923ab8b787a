#pragma once

#include "editor/Panes/PW_FieldPane.h"

#include <memory>

namespace Ui {
class PW_RoundRectanglePane;
}

// The rounded rectangle's pane: its corner radius.
class PW_RoundRectanglePane : public PW_FieldPane
{
    Q_OBJECT
public:
    // The pane of the run, made (and its interface loaded) at the first call.
    static PW_RoundRectanglePane &sharedInstance();
    ~PW_RoundRectanglePane() override;

    void updatePaneUI() override;

private:
    PW_RoundRectanglePane();

    std::unique_ptr<Ui::PW_RoundRectanglePane> mUi;
};
