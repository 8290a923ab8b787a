#pragma once

#include "editor/Panes/PW_FieldInspector.h"

#include <memory>

class GNPrinterLayoutField;

namespace Ui {
class PW_FieldInspectorNAView;
}

// The pane shown for a kind without settings of its own, and for no field: it
// has no controls and observes nothing; its note says which of the two it is,
// naming the kind as the tool palette does.
class PW_FieldInspectorNAView : public PW_FieldInspector
{
    Q_OBJECT
public:
    // The pane of the run, made (and its interface loaded) at the first call.
    static PW_FieldInspectorNAView &sharedInstance();
    ~PW_FieldInspectorNAView() override;

    void updateInspectorUI() override;
    // The note for the field shown (null for none).
    void showNoteFor(const GNPrinterLayoutField *field);
    Ui::PW_FieldInspectorNAView *ui() const { return mUi.get(); }

private:
    PW_FieldInspectorNAView();

    std::unique_ptr<Ui::PW_FieldInspectorNAView> mUi;
};
