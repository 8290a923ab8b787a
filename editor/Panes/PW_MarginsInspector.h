/*
 * Declares the margins inspector, with its form only forward declared so that users of the header
 * do not need the generated one.
 */
#pragma once

#include "editor/Panes/PW_InspectorBase.h"

#include <memory>

namespace Ui {
class PW_MarginsInspector;
}

// The selected field's four inner margins.
class PW_MarginsInspector : public PW_InspectorBase
{
    Q_OBJECT
public:
    PW_MarginsInspector();
    ~PW_MarginsInspector() override;

    void updateInspectorUI() override;
    // Null until loadInterface() has run.
    Ui::PW_MarginsInspector *ui() const { return mUi.get(); }

protected:
    QWidget *loadInterface() override;
    void registerObservers() override;

private:
    std::unique_ptr<Ui::PW_MarginsInspector> mUi;
};
