#pragma once

#include "editor/Panes/PW_FieldPane.h"

#include <memory>

namespace Ui {
class PW_SizeAndSamplePane;
}

// The size-and-sample field's pane: where the size label sits.
class PW_SizeAndSamplePane : public PW_FieldPane
{
    Q_OBJECT
public:
    // The pane of the run, made (and its interface loaded) at the first call.
    static PW_SizeAndSamplePane &sharedInstance();
    ~PW_SizeAndSamplePane() override;

    void updatePaneUI() override;

private:
    PW_SizeAndSamplePane();

    std::unique_ptr<Ui::PW_SizeAndSamplePane> mUi;
};
