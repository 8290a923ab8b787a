#pragma once

#include "editor/Panes/PW_FieldInspector.h"

#include <memory>

namespace Ui {
class PW_SizeAndSampleInspector;
}

// The size-and-sample field's pane: where the size label sits.
class PW_SizeAndSampleInspector : public PW_FieldInspector
{
    Q_OBJECT
public:
    // The pane of the run, made (and its interface loaded) at the first call.
    static PW_SizeAndSampleInspector &sharedInstance();
    ~PW_SizeAndSampleInspector() override;

    void updateInspectorUI() override;

private:
    PW_SizeAndSampleInspector();

    std::unique_ptr<Ui::PW_SizeAndSampleInspector> mUi;
};
