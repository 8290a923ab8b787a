#pragma once

#include "editor/Panes/PW_FieldInspector.h"

#include <memory>

namespace Ui {
class PW_BorderedFontNameInspector;
}

// The pane of the bordered font lists: a frame round the name band or lines
// above and below it, the line width and the stroke and fill colours.
class PW_BorderedFontNameInspector : public PW_FieldInspector
{
    Q_OBJECT
public:
    // The pane of the run, made (and its interface loaded) at the first call.
    static PW_BorderedFontNameInspector &sharedInstance();
    ~PW_BorderedFontNameInspector() override;

    void updateInspectorUI() override;
    Ui::PW_BorderedFontNameInspector *ui() const { return mUi.get(); }

private:
    PW_BorderedFontNameInspector();

    std::unique_ptr<Ui::PW_BorderedFontNameInspector> mUi;
};
