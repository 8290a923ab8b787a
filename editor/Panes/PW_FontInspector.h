#pragma once

#include "editor/Panes/PW_InspectorBase.h"

#include <memory>

namespace Ui {
class PW_FontInspector;
}

// The font, size, colour and alignment of the selected field's font names
// when they are not written in each font's own face. The font is chosen in
// the font panel; only a panel opened from this pane changes it.
class PW_FontInspector : public PW_InspectorBase
{
    Q_OBJECT
public:
    PW_FontInspector();
    ~PW_FontInspector() override;

    void updateInspectorUI() override;
    Ui::PW_FontInspector *ui() const { return mUi.get(); }
    // The name font shown: its PostScript name, empty when it is not
    // installed (Helvetica at 18 points at first).
    QString fontFontName() const { return mFontFontName; }
    double fontFontSize() const { return mFontFontSize; }

    void fontNameFontPanelAction();

protected:
    QWidget *loadInterface() override;
    void registerObservers() override;

private:
    void changeFontNotication(const Notification &notification);
    void setFontFont(const QString &postScriptName, double pointSize);

    std::unique_ptr<Ui::PW_FontInspector> mUi;
    QString mFontFontName = QStringLiteral("Helvetica");
    double mFontFontSize = 18;
};
