#pragma once

#include "editor/Panes/PW_InspectorBase.h"

#include <memory>

namespace Ui {
class PW_ColumnsInspector;
}

// Number of columns, the border between them and the space between items.
// A kind without columns dims the first two, a kind without multiple items
// the last, since its document would not keep them.
class PW_ColumnsInspector : public PW_InspectorBase
{
    Q_OBJECT
public:
    PW_ColumnsInspector();
    ~PW_ColumnsInspector() override;

    void updateInspectorUI() override;
    Ui::PW_ColumnsInspector *ui() const { return mUi.get(); }

protected:
    QWidget *loadInterface() override;

private:
    std::unique_ptr<Ui::PW_ColumnsInspector> mUi;
};
