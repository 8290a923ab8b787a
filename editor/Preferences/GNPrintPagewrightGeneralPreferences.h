#pragma once

#include "editor/Preferences/GNPrintPagewrightPreferencePane.h"

#include <QPointer>
#include <QSize>
#include <memory>

class QComboBox;
class QLineEdit;
namespace Ui {
class GNPrintPagewrightGeneralPreferences;
}

// The general pane: the page size and margins new layout documents start
// with, and a popup of paper sizes that fills the size fields ("Custom" for
// any other size).
class GNPrintPagewrightGeneralPreferences : public GNPrintPagewrightPreferencePane
{
    Q_OBJECT
public:
    // "Letter", "Legal", "Tabloid", "Custom", in popup order.
    static const QStringList &paperSizeLabels();
    // The size of the paper at that index; an empty size for "Custom".
    static QSize paperSize(int index);
    // The index of the paper of that size; 3 ("Custom") for any other.
    static int paperSizeIndex(const QSize &size);

    explicit GNPrintPagewrightGeneralPreferences(QObject *parent = nullptr);
    ~GNPrintPagewrightGeneralPreferences() override;

    Ui::GNPrintPagewrightGeneralPreferences *ui() const { return mUi.get(); }
    void defaultPaperSizesPopupAction(int index);
    void updatePageSizePopupBasedOnSizeFields();

protected:
    QWidget *loadWindow() override;
    void bindControls() override;
    void initializeOtherControls() override { updatePageSizePopupBasedOnSizeFields(); }

private:
    std::unique_ptr<Ui::GNPrintPagewrightGeneralPreferences> mUi;
};
