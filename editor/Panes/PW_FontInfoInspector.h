#pragma once

#include "editor/Panes/PW_FieldInspector.h"

#include <memory>

namespace Ui {
class PW_FontInfoInspector;
}

// The font-info field's pane: which of its eleven rows are printed, and the
// width of the caption column.
class PW_FontInfoInspector : public PW_FieldInspector
{
    Q_OBJECT
public:
    // The pane of the run, made (and its interface loaded) at the first call.
    static PW_FontInfoInspector &sharedInstance();
    ~PW_FontInfoInspector() override;

    void updateInspectorUI() override;

private:
    PW_FontInfoInspector();

    std::unique_ptr<Ui::PW_FontInfoInspector> mUi;
};
