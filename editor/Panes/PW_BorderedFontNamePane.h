#pragma once

#include "editor/Panes/PW_FieldPane.h"

#include <memory>

namespace Ui {
class PW_BorderedFontNamePane;
}

// The pane of the bordered font lists: a frame round the name band or lines
// above and below it, the line width and the stroke and fill colours.
class PW_BorderedFontNamePane : public PW_FieldPane
{
    Q_OBJECT
public:
    // The pane of the run, made (and its interface loaded) at the first call.
    static PW_BorderedFontNamePane &sharedInstance();
    ~PW_BorderedFontNamePane() override;

    void updatePaneUI() override;
    Ui::PW_BorderedFontNamePane *ui() const { return mUi.get(); }

private:
    PW_BorderedFontNamePane();

    std::unique_ptr<Ui::PW_BorderedFontNamePane> mUi;
};
