#pragma once

#include "editor/Panes/PW_FieldInspector.h"

#include <memory>

namespace Ui {
class PW_FolderInspector;
}

// The folder field's pane: whether the full path is printed.
class PW_FolderInspector : public PW_FieldInspector
{
    Q_OBJECT
public:
    // The pane of the run, made (and its interface loaded) at the first call.
    static PW_FolderInspector &sharedInstance();
    ~PW_FolderInspector() override;

    void updateInspectorUI() override;
    Ui::PW_FolderInspector *ui() const { return mUi.get(); }

private:
    PW_FolderInspector();

    std::unique_ptr<Ui::PW_FolderInspector> mUi;
};
