/*
 * Declares the margins pane, which supplies the form and its refresh while the base class tracks
 * the field.
 */
#pragma once

#include "editor/Panes/PW_PaneBase.h"

#include <memory>

namespace Ui {
class PW_MarginsPane;
}

// The selected field's four inner margins.
class PW_MarginsPane : public PW_PaneBase
{
    Q_OBJECT
public:
    PW_MarginsPane();
    ~PW_MarginsPane() override;

    void updatePaneUI() override;
    // Stays null until the interface is loaded.
    Ui::PW_MarginsPane *ui() const { return mUi.get(); }

protected:
    QWidget *loadInterface() override;
    void registerObservers() override;

private:
    std::unique_ptr<Ui::PW_MarginsPane> mUi;
};
