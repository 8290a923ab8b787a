#pragma once

#include "editor/Panes/PW_FieldPane.h"

#include <memory>

namespace Ui {
class PW_CharGridPane;
}

// The character grid's pane: character size and colour, grid lines, their
// weight and colour, boxes, the code labels, the first code, rows and
// columns.
class PW_CharGridPane : public PW_FieldPane
{
    Q_OBJECT
public:
    // The pane of the run, made (and its interface loaded) at the first call.
    static PW_CharGridPane &sharedInstance();
    ~PW_CharGridPane() override;

    void updatePaneUI() override;

private:
    PW_CharGridPane();

    std::unique_ptr<Ui::PW_CharGridPane> mUi;
};
