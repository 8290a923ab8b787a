#pragma once

#include "editor/Panes/PW_FieldInspector.h"

#include <memory>

namespace Ui {
class PW_WaterfallInspector;
}

// The waterfall's pane: which of its nineteen sizes are drawn, whether each
// size label is set in its row's size, and where the labels sit.
class PW_WaterfallInspector : public PW_FieldInspector
{
    Q_OBJECT
public:
    // The pane of the run, made (and its interface loaded) at the first call.
    static PW_WaterfallInspector &sharedInstance();
    ~PW_WaterfallInspector() override;

    void updateInspectorUI() override;

private:
    PW_WaterfallInspector();

    std::unique_ptr<Ui::PW_WaterfallInspector> mUi;
};
