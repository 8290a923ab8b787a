#pragma once

#include "editor/Panes/PW_FieldInspector.h"

#include <memory>

namespace Ui {
class PW_DecorativeFontNameInspector;
}

// The decorative font list's pane: where the rule beside the name runs.
class PW_DecorativeFontNameInspector : public PW_FieldInspector
{
    Q_OBJECT
public:
    // The pane of the run, made (and its interface loaded) at the first call.
    static PW_DecorativeFontNameInspector &sharedInstance();
    ~PW_DecorativeFontNameInspector() override;

    void updateInspectorUI() override;
    Ui::PW_DecorativeFontNameInspector *ui() const { return mUi.get(); }

private:
    PW_DecorativeFontNameInspector();

    std::unique_ptr<Ui::PW_DecorativeFontNameInspector> mUi;
};
