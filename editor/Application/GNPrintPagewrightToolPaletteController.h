#pragma once

#include <QString>
#include <QWidget>
#include <array>

class QButtonGroup;
class QToolButton;
namespace Ui {
class PW_ToolPalette;
}

// The floating tool palette ("PW_ToolPalette"): two columns of fourteen
// tools, the selection arrow and the 27 field kinds. A kind whose class is
// not in the registry of field kinds yet has its tool disabled; it lights up
// once the kind is registered. Each change posts
// "GNPrintPagewrightSelectedToolDidChange" with the palette as object.
class GNPrintPagewrightToolPaletteController : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRows = 14;
    static constexpr int kColumns = 2;
    static inline const QString kSelectedToolDidChangeNotification =
        QStringLiteral("GNPrintPagewrightSelectedToolDidChange");

    // The class name of the tool in a cell; empty for the arrow.
    static QString classNameForCell(int row, int column);

    static GNPrintPagewrightToolPaletteController *sharedToolPaletteController();
    ~GNPrintPagewrightToolPaletteController() override;

    // The class of the chosen tool (empty for the arrow or a disabled tool).
    QString currentLayoutFieldClass() const;
    void selectToolAtCell(int row, int column);
    void selectArrowTool();
    // Enables the tools whose kinds are registered.
    void updateEnabledTools();
    void showOrHideWindow();
    QToolButton *buttonAtCell(int row, int column) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    GNPrintPagewrightToolPaletteController();
    void selectToolAction();

    std::unique_ptr<Ui::PW_ToolPalette> mUi;
    QButtonGroup *mGroup = nullptr;
    std::array<QToolButton *, kRows * kColumns> mButtons{};
};
