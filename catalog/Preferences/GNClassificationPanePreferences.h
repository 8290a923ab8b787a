#pragma once

#include "catalog/Preferences/GNPreferencePane.h"
#include "platform/Interface/ColorWell.h"

#include <QLineEdit>
#include <QPointer>
#include <array>
#include <memory>

namespace Ui {
class GNClassificationPanePreferences;
}

// The classification pane: the names and colours of the ten classifications.
// It edits the preferences' classification objects themselves: a row's name
// field (on Return) and colour well change their classification at once, and
// every row is written again when the window closes.
class GNClassificationPanePreferences : public GNPreferencePane
{
    Q_OBJECT
public:
    static constexpr int kRowCount = 10;

    explicit GNClassificationPanePreferences(QObject *parent = nullptr);
    ~GNClassificationPanePreferences() override;

    // Row 1 to 10; null for any other number.
    QLineEdit *classificationTextField(int number) const;
    ColorWell *classificationColorWell(int number) const;

    // The actions of row N's name field and colour well.
    void classificationTextFieldAction(int number);
    void classificationColorWellAction(int number);

protected:
    QWidget *loadWindow() override;
    void bindControls() override {}
    void initializeOtherControls() override;
    void writeOtherControls() override;

private:
    std::unique_ptr<Ui::GNClassificationPanePreferences> mUi;
    std::array<QPointer<QLineEdit>, kRowCount> mClassificationTextFields;
    std::array<QPointer<ColorWell>, kRowCount> mClassificationColorWells;
};
