#pragma once

#include "editor/Panes/PW_PaneBase.h"

#include <memory>

namespace Ui {
class PW_Alphabet_TextPane;
}

// The selected field's sample text, its size, colour, alignment and leading.
// With no field the controls keep what they show; a kind without the text
// section dims all but the text.
class PW_Alphabet_TextPane : public PW_PaneBase
{
    Q_OBJECT
public:
    PW_Alphabet_TextPane();
    ~PW_Alphabet_TextPane() override;

    void updatePaneUI() override;
    Ui::PW_Alphabet_TextPane *ui() const { return mUi.get(); }

protected:
    QWidget *loadInterface() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void textChanged();

    std::unique_ptr<Ui::PW_Alphabet_TextPane> mUi;
};
