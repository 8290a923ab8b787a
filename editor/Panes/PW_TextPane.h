#pragma once

#include "editor/Panes/PW_FieldPane.h"

#include <memory>

namespace Ui {
class PW_TextPane;
}

// The text block's pane: a dummy paragraph for its text, and its text drawn in
// each printed face or in a font chosen in the font panel (only a panel
// opened from this pane changes it).
class PW_TextPane : public PW_FieldPane
{
    Q_OBJECT
public:
    // The pane of the run, made (and its interface loaded) at the first call.
    static PW_TextPane &sharedInstance();
    ~PW_TextPane() override;

    void updatePaneUI() override;

    void fillWithDummyTextButtonAction();
    void fontNameFontPanelAction();
    // The dummy paragraph (resource "DummyParagraphText"); empty when it
    // cannot be read.
    static QString dummyParagraphText();

private:
    PW_TextPane();
    void changeFontNotication();

    std::unique_ptr<Ui::PW_TextPane> mUi;
};
