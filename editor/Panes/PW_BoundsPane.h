#pragma once

#include "editor/Panes/PW_PaneBase.h"

#include <memory>

class GNPrinterLayoutLayerGuide;
namespace Ui {
class PW_BoundsPane;
}

// Position and size of the selected field; while a guide is dragged, the
// guide's position (read only) in the x or y pair.
class PW_BoundsPane : public PW_PaneBase
{
    Q_OBJECT
public:
    PW_BoundsPane();
    ~PW_BoundsPane() override;

    void inspectObjects() override;
    void updatePaneUI() override;
    Ui::PW_BoundsPane *ui() const { return mUi.get(); }
    std::shared_ptr<GNPrinterLayoutLayerGuide> layerGuideInspected() const { return mLayerGuideInspected.lock(); }

protected:
    QWidget *loadInterface() override;
    void registerObservers() override;
    void selectionChanged(const Notification &notification) override;

private:
    void guidePositionChanged(const Notification &notification);

    std::unique_ptr<Ui::PW_BoundsPane> mUi;
    std::weak_ptr<GNPrinterLayoutLayerGuide> mLayerGuideInspected;
};
