#pragma once

#include "editor/Panes/PW_PaneBase.h"

#include <memory>

namespace Ui {
class PW_FontNamePane;
}

// How the selected field writes each font's name: in its own face, in
// capitals, with style and type, the space after it, and whether all faces
// are listed (dimmed for a kind without the face section).
class PW_FontNamePane : public PW_PaneBase
{
    Q_OBJECT
public:
    PW_FontNamePane();
    ~PW_FontNamePane() override;

    void updatePaneUI() override;
    Ui::PW_FontNamePane *ui() const { return mUi.get(); }

protected:
    QWidget *loadInterface() override;

private:
    std::unique_ptr<Ui::PW_FontNamePane> mUi;
};
