/*
 * Builds a grid of checkable buttons from a fixed table of class names and reports which field
 * class the user wants to place. A cell's row and column give the button's index and its id in the
 * exclusive group, and the id is turned back into a cell to find the class. Clicks and selections
 * made by code both end in one notification, and listeners then ask for the current class. The
 * registry of field kinds decides which buttons are enabled and is consulted again whenever the
 * palette is shown.
 */
#include "editor/Application/GNPrintPagewrightToolPaletteController.h"

#include "ui_PW_ToolPalette.h"

#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Fields/GNPrinterLayoutFieldRegistry.h"
#include "platform/Foundation/NotificationCenter.h"
#include "platform/Coding/StringTable.h"
#include "platform/Interface/ThemedSvgIconEngine.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QToolButton>

namespace {

// Row by row: column 0, column 1.
const char *const kToolTable[GNPrintPagewrightToolPaletteController::kRows][2] = {
    {nullptr, "GNPrintPagewrightWaterfall"},
    {"GNPrintPagewrightFontList", "GNPrintPagewrightFontSizes"},
    {"GNPrintPagewrightFontListWithAlphabet", "GNPrintPagewrightSizeAndSample"},
    {"GNPrintPagewrightFontListWithAlphabetBordered", "GNPrintPagewrightCharGrid"},
    {"GNPrintPagewrightFontListWithAlphabetDecorative", "GNPrintPagewrightPageNumber"},
    {"GNPrintPagewrightFontListWithTextBlock", "GNPrintPagewrightFolder"},
    {"GNPrintPagewrightFontListWithTextBlockBordered", "GNPrintPagewrightFontInfo"},
    {"GNPrintPagewrightFontListWithAlphabetSingleLine", "GNPrintPagewrightFontType"},
    {"GNPrintPagewrightFontListWithTextSingleLine", "GNPrintPagewrightImage"},
    {"GNPrintPagewrightTextBlockList", "GNPrintPagewrightTextBlock"},
    {"GNPrintPagewrightFontName", "GNPrintPagewrightLine"},
    {"GNPrintPagewrightFontNameWithAlphabet", "GNPrintPagewrightRectangle"},
    {"GNPrintPagewrightAlphabet", "GNPrintPagewrightRoundRectangle"},
    {"GNPrintPagewrightAllCharactersAlphabet", "GNPrintPagewrightCircle"},
};

// The tools' icons are drawn at this size, twice the drawings' grid.
constexpr int kToolIconSize = 32;

} // namespace

// A cell outside the table gives the same empty name as the arrow, so an empty result alone does
// not prove that the cell is the arrow's.
QString GNPrintPagewrightToolPaletteController::classNameForCell(int row, int column)
{
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns || !kToolTable[row][column])
        return {};
    return QString::fromLatin1(kToolTable[row][column]);
}

// The first call builds the widget, so it has to come after the QApplication exists.
GNPrintPagewrightToolPaletteController *GNPrintPagewrightToolPaletteController::sharedToolPaletteController()
{
    // Lives until the program ends.
    static auto *shared = new GNPrintPagewrightToolPaletteController;
    return shared;
}

GNPrintPagewrightToolPaletteController::GNPrintPagewrightToolPaletteController()
    : QWidget(nullptr, Qt::Tool)
    , mUi(std::make_unique<Ui::PW_ToolPalette>())
{
    mUi->setupUi(this);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // A floating panel above the document windows, never above a dialog, the
    // about panel or the guide; its tools name themselves when the pointer
    // rests on them, whether or not the palette is the active window.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    mGroup = new QButtonGroup(this);
    mGroup->setExclusive(true);
    // The cast is unchecked: the form must give mToolButtons a grid layout.
    auto *grid = static_cast<QGridLayout *>(mUi->mToolButtons->layout());
    const QString prefix = GNPrinterLayoutField::kClassPrefix;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            auto *button = new QToolButton(mUi->mToolButtons);
            const QString className = classNameForCell(row, column);
            button->setCheckable(true);
            // Clicking a tool leaves the keyboard focus where it was, so typing still goes to the
            // document.
            button->setFocusPolicy(Qt::NoFocus);
            button->setAutoRaise(false);
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
            button->setIconSize(QSize(kToolIconSize, kToolIconSize));
            if (className.isEmpty()) {
                button->setIcon(ThemedSvgIconEngine::projectIcon(QStringLiteral("tools"), QStringLiteral("Arrow")));
                button->setText(tr("Select"));
                button->setToolTip(tr("Select"));
                button->setObjectName(QStringLiteral("arrowTool"));
            } else {
                // The class name without its prefix serves as both the icon's name and the key of
                // the title.
                const QString kind = className.mid(prefix.size());
                const QString title = StringTable::fieldClassName(kind);
                button->setIcon(ThemedSvgIconEngine::projectIcon(QStringLiteral("tools"), kind));
                button->setText(title);
                button->setToolTip(title);
                button->setObjectName(className);
            }
            grid->addWidget(button, row, column);
            // The id packs the cell as row * 2 + column: row 3, column 1 is 7, and 7 / 2 and 7 % 2
            // give the cell back. currentLayoutFieldClass() relies on this.
            mGroup->addButton(button, row * kColumns + column);
            mButtons[size_t(row * kColumns + column)] = button;
        }
    }
    mButtons[0]->setChecked(true);
    // idClicked comes from clicks, not from setChecked(), so the methods that select a tool by
    // code call selectToolAction() themselves.
    connect(mGroup, &QButtonGroup::idClicked, this, [this](int) { selectToolAction(); });
    // Needs every button in place, as it visits all cells and may fall back to the arrow.
    updateEnabledTools();
    // The size is fixed last, so that the hint counts the filled grid.
    setFixedSize(sizeHint());
}

GNPrintPagewrightToolPaletteController::~GNPrintPagewrightToolPaletteController() = default;

QToolButton *GNPrintPagewrightToolPaletteController::buttonAtCell(int row, int column) const
{
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns)
        return nullptr;
    return mButtons[size_t(row * kColumns + column)];
}

void GNPrintPagewrightToolPaletteController::updateEnabledTools()
{
    const auto &registry = GNPrinterLayoutFieldRegistry::shared();
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const QString className = classNameForCell(row, column);
            // The arrow has no class name and so stays enabled, which leaves the fallback below a
            // usable tool.
            buttonAtCell(row, column)->setEnabled(className.isEmpty() || registry.contains(className));
        }
    }
    // A chosen tool whose kind is no longer registered gives way to the arrow, and listeners are
    // told of the change.
    if (QAbstractButton *checked = mGroup->checkedButton(); checked && !checked->isEnabled())
        selectArrowTool();
}

QString GNPrintPagewrightToolPaletteController::currentLayoutFieldClass() const
{
    // The group answers -1 when no button is checked.
    const int id = mGroup->checkedId();
    if (id < 0)
        return {};
    const QString className = classNameForCell(id / kColumns, id % kColumns);
    // The registry is asked again here because it may have changed since the buttons were last
    // enabled or disabled.
    return GNPrinterLayoutFieldRegistry::shared().contains(className) ? className : QString();
}

void GNPrintPagewrightToolPaletteController::selectToolAction()
{
    NotificationCenter::defaultCenter().postNotification(kSelectedToolDidChangeNotification, this);
}

// A cell outside the grid or a disabled tool is ignored without notice; choosing the tool already
// chosen still posts the notification.
void GNPrintPagewrightToolPaletteController::selectToolAtCell(int row, int column)
{
    if (QToolButton *button = buttonAtCell(row, column); button && button->isEnabled()) {
        button->setChecked(true);
        selectToolAction();
    }
}

void GNPrintPagewrightToolPaletteController::selectArrowTool()
{
    mButtons[0]->setChecked(true);
    selectToolAction();
}

void GNPrintPagewrightToolPaletteController::showOrHideWindow()
{
    setVisible(!isVisible());
}

void GNPrintPagewrightToolPaletteController::showEvent(QShowEvent *event)
{
    // Catches up with kinds registered while the palette was hidden.
    updateEnabledTools();
    QWidget::showEvent(event);
}
