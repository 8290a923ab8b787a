/*
 * Links numbered rows of a name field and a colour well to the classifications in the shared
 * preferences. loadWindow finds the widgets by name and connects them, and initializeOtherControls
 * fills them from the preferences. The two row actions carry changes back, whether called by a
 * signal or by writeOtherControls for all rows.
 */
#include "catalog/Preferences/GNClassificationPanePreferences.h"

#include "core/Preferences/GNPreferences.h"
#include "ui_GNClassificationPanePreferences.h"

GNClassificationPanePreferences::GNClassificationPanePreferences(QObject *parent) : GNPreferencePane(parent) {}

GNClassificationPanePreferences::~GNClassificationPanePreferences() = default;

QWidget *GNClassificationPanePreferences::loadWindow()
{
    mUi = std::make_unique<Ui::GNClassificationPanePreferences>();
    auto *window = new QWidget();
    mUi->setupUi(window);
    for (int number = 1; number <= kRowCount; ++number) {
        // Rows count from 1 and the arrays from 0, so row 10 is kept at index 9. findChild gives
        // null when the form has no widget of that name and type; such a control is not connected,
        // and the other methods pass over it.
        auto *field = window->findChild<QLineEdit *>(QStringLiteral("mClassification%1TextField").arg(number));
        auto *well = window->findChild<ColorWell *>(QStringLiteral("mClassification%1ColorWell").arg(number));
        mClassificationTextFields[size_t(number - 1)] = field;
        mClassificationColorWells[size_t(number - 1)] = well;
        if (field)
            connect(field, &QLineEdit::returnPressed, this, [this, number] { classificationTextFieldAction(number); });
        if (well)
            connect(well, &ColorWell::colorChanged, this, [this, number] { classificationColorWellAction(number); });
    }
    return window;
}

QLineEdit *GNClassificationPanePreferences::classificationTextField(int number) const
{
    // The stored QPointer turns null when its widget is destroyed, so callers must check the
    // result even for a valid row.
    return number >= 1 && number <= kRowCount ? mClassificationTextFields[size_t(number - 1)].data() : nullptr;
}

ColorWell *GNClassificationPanePreferences::classificationColorWell(int number) const
{
    return number >= 1 && number <= kRowCount ? mClassificationColorWells[size_t(number - 1)].data() : nullptr;
}

void GNClassificationPanePreferences::initializeOtherControls()
{
    GNPreferences *preferences = GNPreferences::sharedInstance();
    for (int number = 1; number <= kRowCount; ++number) {
        const auto classification = preferences->classification(number);
        if (!classification)
            continue;
        // Setting the text does not emit returnPressed, so filling a field does not write its name
        // back.
        if (QLineEdit *field = classificationTextField(number))
            field->setText(classification->name());
        if (ColorWell *well = classificationColorWell(number))
            well->setColor(classification->color());
    }
}

void GNClassificationPanePreferences::classificationTextFieldAction(int number)
{
    GNPreferences *preferences = GNPreferences::sharedInstance();
    const auto classification = preferences->classification(number);
    QLineEdit *field = classificationTextField(number);
    if (!classification || !field)
        return;
    // The object obtained from the preferences is changed first and then handed back under the
    // same number. The colour action works the same way, and each writes only its own property.
    classification->setName(field->text());
    preferences->setClassification(number, classification);
}

void GNClassificationPanePreferences::classificationColorWellAction(int number)
{
    GNPreferences *preferences = GNPreferences::sharedInstance();
    const auto classification = preferences->classification(number);
    ColorWell *well = classificationColorWell(number);
    if (!classification || !well)
        return;
    classification->setColor(well->color());
    preferences->setClassification(number, classification);
}

// A name typed without pressing Return has not reached its classification yet; this pass picks it
// up. Rows without a classification are skipped by the actions themselves.
void GNClassificationPanePreferences::writeOtherControls()
{
    for (int number = 1; number <= kRowCount; ++number) {
        classificationTextFieldAction(number);
        classificationColorWellAction(number);
    }
}
