#pragma once

#include <QWidget>

// A preview of the grid settings for the preferences: the grid of the
// current layout preferences inside a white bezel, starting at its inner
// corner (2, 2). Read afresh at every redraw.
class GNPrintPagewrightGridView : public QWidget
{
    Q_OBJECT
public:
    explicit GNPrintPagewrightGridView(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
