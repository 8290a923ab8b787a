#pragma once

#include "editor/Panes/PW_FieldPane.h"

#include <memory>

namespace Ui {
class PW_FontInfoPane;
}

// The font-info field's pane: which of its eleven rows are printed, and the
// width of the caption column.
class PW_FontInfoPane : public PW_FieldPane
{
    Q_OBJECT
public:
    // The pane of the run, made (and its interface loaded) at the first call.
    static PW_FontInfoPane &sharedInstance();
    ~PW_FontInfoPane() override;

    void updatePaneUI() override;

private:
    PW_FontInfoPane();

    std::unique_ptr<Ui::PW_FontInfoPane> mUi;
};
