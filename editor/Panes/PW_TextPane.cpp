/*
 * Connects the text block's controls to the block being inspected, in both directions. Button and
 * checkbox handlers write to the field, and updatePaneUI reads it back into the label, the font
 * button and the checkbox. The font panel is shared, so the pane takes a font from it only while
 * it is the panel's target. With no text block selected, the handlers change nothing and the font
 * button is disabled.
 */
#include "editor/Panes/PW_TextPane.h"

#include "editor/Panes/PW_PaneBase.h"
#include "editor/Panes/PW_PaneControls.h"
#include "editor/Panes/PW_Panes.h"
#include "layout/Fields/GNPrintPagewrightTextBlock.h"
#include "platform/Fonts/FontPanel.h"
#include "platform/Fonts/FontResolver.h"
#include "ui_PW_TextPane.h"

#include <QFile>

PW_TextPane &PW_TextPane::sharedInstance()
{
    // Held through a static pointer, so no destructor runs at exit, when the application object
    // that widgets need may be gone.
    static auto *instance = new PW_TextPane;
    return *instance;
}

PW_TextPane::PW_TextPane() : mUi(std::make_unique<Ui::PW_TextPane>())
{
    auto *view = new QWidget;
    mUi->setupUi(view);
    connect(mUi->mFillWithDummyTextButton, &QPushButton::clicked, this, &PW_TextPane::fillWithDummyTextButtonAction);
    PW_PaneControls::connectCheck(mUi->mTextInActualFaceTextButton, [this](bool on) {
        if (auto field = std::dynamic_pointer_cast<GNPrintPagewrightTextBlock>(fieldBeingInspected()))
            field->setTextInActualFace(on);
    });
    connect(mUi->mFontPanelButton, &QPushButton::clicked, this, &PW_TextPane::fontNameFontPanelAction);
    setBaseView(view);
    // The panel reports a new font by notification, not by a return value, so the change arrives
    // here some time after the button's action has ended.
    observe(PW_PaneBase::kFontPanelFontChangedNotification, [this](const Notification &) { changeFontNotication(); });
}

PW_TextPane::~PW_TextPane()
{
    FontPanel::sharedFontPanel().releaseTarget(this);
}

QString PW_TextPane::dummyParagraphText()
{
    // Comes before the open because the path below lies in the Qt resources.
    PW_Panes::initializeResources();
    QFile file(QStringLiteral(":/editor/DummyParagraphText.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Trimming keeps a newline at the end of the resource out of the field's text.
    return QString::fromUtf8(file.readAll()).trimmed();
}

void PW_TextPane::fillWithDummyTextButtonAction()
{
    const auto field = std::dynamic_pointer_cast<GNPrintPagewrightTextBlock>(fieldBeingInspected());
    const QString text = dummyParagraphText();
    // A missing resource leaves the text as it is.
    if (field && !text.isEmpty())
        field->setTextText(text);
}

void PW_TextPane::fontNameFontPanelAction()
{
    const auto field = std::dynamic_pointer_cast<GNPrintPagewrightTextBlock>(fieldBeingInspected());
    // The panel is opened on the field's present font, so a field without a font name has nothing
    // to start it with.
    if (!field || field->textFieldFont().isEmpty())
        return;
    PW_PaneBase::openFontPanel(this, field->textFieldFont(), field->textFontSize());
}

void PW_TextPane::changeFontNotication()
{
    FontPanel &panel = FontPanel::sharedFontPanel();
    const auto field = std::dynamic_pointer_cast<GNPrintPagewrightTextBlock>(fieldBeingInspected());
    if (!panel.isTarget(this) || !field || panel.selectedPostScriptName().isEmpty())
        return;
    // Name, size and the change notice share one edit, so "Set Text Font" covers both values
    // together.
    PW_PaneBase::editAsOneStep(field, "Set Text Font", [&] {
        field->setTextFieldFont(panel.selectedPostScriptName());
        field->setTextFontSize(int(panel.selectedPointSize()));
        field->didChange();
    });
    // The label shows the font's name and size, so it is refreshed once both are stored.
    updatePaneUI();
}

void PW_TextPane::updatePaneUI()
{
    const auto field = fieldBeingInspected();
    const auto block = std::dynamic_pointer_cast<GNPrintPagewrightTextBlock>(field);
    const bool chosenFont = block && !block->textInActualFace();
    mUi->mFontFontInfoLabel->setText(chosenFont ? PW_PaneBase::fontInfoString(block->textFieldFont(),
                                                                                   block->textFontSize())
                                                : QString());
    mUi->mFontPanelButton->setEnabled(chosenFont && FontResolver::sharedInstance().resolve(block->textFieldFont()));
    PW_PaneControls::showCheck(mUi->mTextInActualFaceTextButton, block && block->textInActualFace(), bool(block));
}
