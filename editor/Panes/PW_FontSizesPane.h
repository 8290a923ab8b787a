#pragma once

#include "editor/Panes/PW_FieldPane.h"

#include <memory>

namespace Ui {
class PW_FontSizesPane;
}

// The font-sizes field's pane: the first and last size, and where the size
// labels sit.
class PW_FontSizesPane : public PW_FieldPane
{
    Q_OBJECT
public:
    // The pane of the run, made (and its interface loaded) at the first call.
    static PW_FontSizesPane &sharedInstance();
    ~PW_FontSizesPane() override;

    void updatePaneUI() override;

private:
    PW_FontSizesPane();

    std::unique_ptr<Ui::PW_FontSizesPane> mUi;
};
