#pragma once

#include "GNInfoPanelView.h"

// The information of the selected font, beside the faces view: its name,
// kind, file and number of faces. Follows "FontChanged".
class GNFontInfoView : public GNInfoPanelView
{
    Q_OBJECT
public:
    explicit GNFontInfoView(QWidget *parent = nullptr);
    Rows rows() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
