#pragma once

#include "editor/Preferences/GNPrintPagewrightPreferencePane.h"

#include <memory>

namespace Ui {
class GNPrintPagewrightGuidesAndGridsPreferences;
}

// The guides-and-grids pane: grid colour, spacing and divisions, whether the
// grid lies behind the fields and the guides in front of them, the margin
// and field-outline colours, and the snap distance. The colours are written
// as soon as they are chosen, everything again at closing.
class GNPrintPagewrightGuidesAndGridsPreferences : public GNPrintPagewrightPreferencePane
{
    Q_OBJECT
public:
    explicit GNPrintPagewrightGuidesAndGridsPreferences(QObject *parent = nullptr);
    ~GNPrintPagewrightGuidesAndGridsPreferences() override;

    Ui::GNPrintPagewrightGuidesAndGridsPreferences *ui() const { return mUi.get(); }

protected:
    QWidget *loadWindow() override;
    void bindControls() override;

private:
    std::unique_ptr<Ui::GNPrintPagewrightGuidesAndGridsPreferences> mUi;
};
