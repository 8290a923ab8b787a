#pragma once

#include "editor/Panes/PW_InspectorBase.h"

#include <memory>

namespace Ui {
class PW_Alphabet_TextInspector;
}

// The selected field's sample text, its size, colour, alignment and leading.
// With no field the controls keep what they show; a kind without the text
// section dims all but the text.
class PW_Alphabet_TextInspector : public PW_InspectorBase
{
    Q_OBJECT
public:
    PW_Alphabet_TextInspector();
    ~PW_Alphabet_TextInspector() override;

    void updateInspectorUI() override;
    Ui::PW_Alphabet_TextInspector *ui() const { return mUi.get(); }

protected:
    QWidget *loadInterface() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void textChanged();

    std::unique_ptr<Ui::PW_Alphabet_TextInspector> mUi;
};
