#pragma once

#include "editor/Panes/PW_FieldInspector.h"

#include <memory>

namespace Ui {
class PW_FontSizesInspector;
}

// The font-sizes field's pane: the first and last size, and where the size
// labels sit.
class PW_FontSizesInspector : public PW_FieldInspector
{
    Q_OBJECT
public:
    // The pane of the run, made (and its interface loaded) at the first call.
    static PW_FontSizesInspector &sharedInstance();
    ~PW_FontSizesInspector() override;

    void updateInspectorUI() override;

private:
    PW_FontSizesInspector();

    std::unique_ptr<Ui::PW_FontSizesInspector> mUi;
};
