#pragma once

#include "editor/Panes/PW_FieldInspector.h"

#include <memory>

namespace Ui {
class PW_SingleLineInspector;
}

// The pane of the single-line font lists: where the name sits in its column
// and how wide the column is.
class PW_SingleLineInspector : public PW_FieldInspector
{
    Q_OBJECT
public:
    // The pane of the run, made (and its interface loaded) at the first call.
    static PW_SingleLineInspector &sharedInstance();
    ~PW_SingleLineInspector() override;

    void updateInspectorUI() override;
    Ui::PW_SingleLineInspector *ui() const { return mUi.get(); }

private:
    PW_SingleLineInspector();

    std::unique_ptr<Ui::PW_SingleLineInspector> mUi;
};
