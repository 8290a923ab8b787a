#pragma once

#include "editor/Panes/PW_InspectorBase.h"

#include <memory>

namespace Ui {
class PW_FontNameInspector;
}

// How the selected field writes each font's name: in its own face, in
// capitals, with style and type, the space after it, and whether all faces
// are listed (dimmed for a kind without the face section).
class PW_FontNameInspector : public PW_InspectorBase
{
    Q_OBJECT
public:
    PW_FontNameInspector();
    ~PW_FontNameInspector() override;

    void updateInspectorUI() override;
    Ui::PW_FontNameInspector *ui() const { return mUi.get(); }

protected:
    QWidget *loadInterface() override;

private:
    std::unique_ptr<Ui::PW_FontNameInspector> mUi;
};
