#pragma once

#include "editor/Panes/PW_FieldPane.h"

#include <memory>

namespace Ui {
class PW_FolderPane;
}

// The folder field's pane: whether the full path is printed.
class PW_FolderPane : public PW_FieldPane
{
    Q_OBJECT
public:
    // The pane of the run, made (and its interface loaded) at the first call.
    static PW_FolderPane &sharedInstance();
    ~PW_FolderPane() override;

    void updatePaneUI() override;
    Ui::PW_FolderPane *ui() const { return mUi.get(); }

private:
    PW_FolderPane();

    std::unique_ptr<Ui::PW_FolderPane> mUi;
};
