#pragma once

#include "editor/Panes/PW_FieldPane.h"

#include <memory>

namespace Ui {
class PW_DecorativeFontNamePane;
}

// The decorative font list's pane: where the rule beside the name runs.
class PW_DecorativeFontNamePane : public PW_FieldPane
{
    Q_OBJECT
public:
    // The pane of the run, made (and its interface loaded) at the first call.
    static PW_DecorativeFontNamePane &sharedInstance();
    ~PW_DecorativeFontNamePane() override;

    void updatePaneUI() override;
    Ui::PW_DecorativeFontNamePane *ui() const { return mUi.get(); }

private:
    PW_DecorativeFontNamePane();

    std::unique_ptr<Ui::PW_DecorativeFontNamePane> mUi;
};
