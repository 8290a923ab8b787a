#pragma once

#include "editor/Panes/PW_FieldPane.h"

#include <memory>

class GNPrinterLayoutField;

namespace Ui {
class PW_FieldPaneNAView;
}

// The pane shown for a kind without settings of its own, and for no field: it
// has no controls and observes nothing; its note says which of the two it is,
// naming the kind as the tool palette does.
class PW_FieldPaneNAView : public PW_FieldPane
{
    Q_OBJECT
public:
    // The pane of the run, made (and its interface loaded) at the first call.
    static PW_FieldPaneNAView &sharedInstance();
    ~PW_FieldPaneNAView() override;

    void updatePaneUI() override;
    // The note for the field shown (null for none).
    void showNoteFor(const GNPrinterLayoutField *field);
    Ui::PW_FieldPaneNAView *ui() const { return mUi.get(); }

private:
    PW_FieldPaneNAView();

    std::unique_ptr<Ui::PW_FieldPaneNAView> mUi;
};
