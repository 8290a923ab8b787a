#pragma once

#include "editor/Panes/PW_FieldInspector.h"

#include <memory>

namespace Ui {
class PW_CharGridInspector;
}

// The character grid's pane: character size and colour, grid lines, their
// weight and colour, boxes, the code labels, the first code, rows and
// columns.
class PW_CharGridInspector : public PW_FieldInspector
{
    Q_OBJECT
public:
    // The pane of the run, made (and its interface loaded) at the first call.
    static PW_CharGridInspector &sharedInstance();
    ~PW_CharGridInspector() override;

    void updateInspectorUI() override;

private:
    PW_CharGridInspector();

    std::unique_ptr<Ui::PW_CharGridInspector> mUi;
};
