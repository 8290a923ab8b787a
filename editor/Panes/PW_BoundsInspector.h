#pragma once

#include "editor/Panes/PW_InspectorBase.h"

#include <memory>

class GNPrinterLayoutLayerGuide;
namespace Ui {
class PW_BoundsInspector;
}

// Position and size of the selected field; while a guide is dragged, the
// guide's position (read only) in the x or y pair.
class PW_BoundsInspector : public PW_InspectorBase
{
    Q_OBJECT
public:
    PW_BoundsInspector();
    ~PW_BoundsInspector() override;

    void inspectObjects() override;
    void updateInspectorUI() override;
    Ui::PW_BoundsInspector *ui() const { return mUi.get(); }
    std::shared_ptr<GNPrinterLayoutLayerGuide> layerGuideInspected() const { return mLayerGuideInspected.lock(); }

protected:
    QWidget *loadInterface() override;
    void registerObservers() override;
    void selectionChanged(const Notification &notification) override;

private:
    void guidePositionChanged(const Notification &notification);

    std::unique_ptr<Ui::PW_BoundsInspector> mUi;
    std::weak_ptr<GNPrinterLayoutLayerGuide> mLayerGuideInspected;
};
