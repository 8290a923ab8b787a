#pragma once

#include "editor/Panes/PW_PaneBase.h"

#include <memory>

namespace Ui {
class PW_ColumnsPane;
}

// Number of columns, the border between them and the space between items.
// A kind without columns dims the first two, a kind without multiple items
// the last, since its document would not keep them.
class PW_ColumnsPane : public PW_PaneBase
{
    Q_OBJECT
public:
    PW_ColumnsPane();
    ~PW_ColumnsPane() override;

    void updatePaneUI() override;
    Ui::PW_ColumnsPane *ui() const { return mUi.get(); }

protected:
    QWidget *loadInterface() override;

private:
    std::unique_ptr<Ui::PW_ColumnsPane> mUi;
};
