#pragma once

#include "GNInfoPanelView.h"

// The details of the shown set, below the set tree: its name, number of
// fonts and folder. Follows "SetChanged"; a smart set or a category shows
// no rows.
class GNSetDetailsView : public GNInfoPanelView
{
    Q_OBJECT
public:
    explicit GNSetDetailsView(QWidget *parent = nullptr);
    Rows rows() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
