#pragma once

#include "editor/Panes/PW_FieldInspector.h"

#include <memory>

namespace Ui {
class PW_TextInspector;
}

// The text block's pane: a dummy paragraph for its text, and its text drawn in
// each printed face or in a font chosen in the font panel (only a panel
// opened from this pane changes it).
class PW_TextInspector : public PW_FieldInspector
{
    Q_OBJECT
public:
    // The pane of the run, made (and its interface loaded) at the first call.
    static PW_TextInspector &sharedInstance();
    ~PW_TextInspector() override;

    void updateInspectorUI() override;

    void fillWithDummyTextButtonAction();
    void fontNameFontPanelAction();
    // The dummy paragraph (resource "DummyParagraphText"); empty when it
    // cannot be read.
    static QString dummyParagraphText();

private:
    PW_TextInspector();
    void changeFontNotication();

    std::unique_ptr<Ui::PW_TextInspector> mUi;
};
