#pragma once

#include "editor/Panes/PW_FieldPane.h"

#include <memory>

namespace Ui {
class PW_SingleLinePane;
}

// The pane of the single-line font lists: where the name sits in its column
// and how wide the column is.
class PW_SingleLinePane : public PW_FieldPane
{
    Q_OBJECT
public:
    // The pane of the run, made (and its interface loaded) at the first call.
    static PW_SingleLinePane &sharedInstance();
    ~PW_SingleLinePane() override;

    void updatePaneUI() override;
    Ui::PW_SingleLinePane *ui() const { return mUi.get(); }

private:
    PW_SingleLinePane();

    std::unique_ptr<Ui::PW_SingleLinePane> mUi;
};
