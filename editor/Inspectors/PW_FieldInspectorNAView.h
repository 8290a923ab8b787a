#pragma once

#include "editor/Inspectors/PW_FieldPane.h"

#include <memory>

namespace Ui {
class PW_FieldInspectorNAView;
}

// The pane shown for a kind without settings of its own, and for no field: it
// has no controls and observes nothing.
class PW_FieldInspectorNAView : public PW_FieldPane
{
    Q_OBJECT
public:
    // The pane of the run, made (and its interface loaded) at the first call.
    static PW_FieldInspectorNAView &sharedInstance();
    ~PW_FieldInspectorNAView() override;

    void updateInspectorUI() override;
    Ui::PW_FieldInspectorNAView *ui() const { return mUi.get(); }

private:
    PW_FieldInspectorNAView();

    std::unique_ptr<Ui::PW_FieldInspectorNAView> mUi;
};
