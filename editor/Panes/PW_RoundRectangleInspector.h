#pragma once

#include "editor/Panes/PW_FieldInspector.h"

#include <memory>

namespace Ui {
class PW_RoundRectangleInspector;
}

// The rounded rectangle's pane: its corner radius.
class PW_RoundRectangleInspector : public PW_FieldInspector
{
    Q_OBJECT
public:
    // The pane of the run, made (and its interface loaded) at the first call.
    static PW_RoundRectangleInspector &sharedInstance();
    ~PW_RoundRectangleInspector() override;

    void updateInspectorUI() override;

private:
    PW_RoundRectangleInspector();

    std::unique_ptr<Ui::PW_RoundRectangleInspector> mUi;
};
