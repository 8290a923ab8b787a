#pragma once

#include "editor/Panes/PW_FieldPane.h"

#include <memory>

namespace Ui {
class PW_WaterfallPane;
}

// The waterfall's pane: which of its nineteen sizes are drawn, whether each
// size label is set in its row's size, and where the labels sit.
class PW_WaterfallPane : public PW_FieldPane
{
    Q_OBJECT
public:
    // The pane of the run, made (and its interface loaded) at the first call.
    static PW_WaterfallPane &sharedInstance();
    ~PW_WaterfallPane() override;

    void updatePaneUI() override;

private:
    PW_WaterfallPane();

    std::unique_ptr<Ui::PW_WaterfallPane> mUi;
};
