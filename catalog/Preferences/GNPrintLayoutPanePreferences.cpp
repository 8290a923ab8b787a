/*
 * Lets the user choose the two default print layouts and converts between file paths and their
 * stored form, an alias record in Base64. There are no plain bindings: initializeOtherControls()
 * decodes the stored text into the fields, and writeOtherControls() encodes the fields back into
 * the displayed values. The choose buttons change only the text of a field, so a choice reaches
 * the preferences through that same write. Printing asks defaultLayoutPath(), which is stricter
 * than what the fields show.
 */
#include "catalog/Preferences/GNPrintLayoutPanePreferences.h"

#include "core/Misc/Base64.h"
#include "core/Preferences/GNPreferences.h"
#include "layout/Printing/GNChoosePrinterLayoutManager.h"
#include "platform/Files/AliasRecord.h"
#include "platform/Interface/UserInteraction.h"
#include "ui_GNPrintLayoutPanePreferences.h"

#include <QDir>
#include <QFileInfo>

GNPrintLayoutPanePreferences::GNPrintLayoutPanePreferences(QObject *parent) : GNPreferencePane(parent) {}

GNPrintLayoutPanePreferences::~GNPrintLayoutPanePreferences() = default;

QWidget *GNPrintLayoutPanePreferences::loadWindow()
{
    mUi = std::make_unique<Ui::GNPrintLayoutPanePreferences>();
    auto *window = new QWidget();
    mUi->setupUi(window);
    mListPrintLayoutFieldTextField = mUi->mListPrintLayoutFieldTextField;
    mListPrintLayoutFieldButton = mUi->mListPrintLayoutFieldButton;
    mSingleFontPrintLayoutFieldTextField = mUi->mSingleFontPrintLayoutFieldTextField;
    mSingleFontPrintLayoutFieldButton = mUi->mSingleFontPrintLayoutFieldButton;
    // The button members have to be set before this, since connecting a null sender does nothing.
    connect(mListPrintLayoutFieldButton, &QPushButton::clicked, this, &GNPrintLayoutPanePreferences::chooseListLayout);
    connect(mSingleFontPrintLayoutFieldButton, &QPushButton::clicked, this,
            &GNPrintLayoutPanePreferences::chooseSingleLayout);
    return window;
}

// Decodes Base64 to bytes and bytes to a record, giving an empty string when either the text is
// blank or no record can be read. If a record made for /a/x.gnly no longer resolves, the answer is
// still /a/x.gnly, so the field shows which file is meant.
QString GNPrintLayoutPanePreferences::pathForStoredLayout(const QString &storedText)
{
    if (storedText.trimmed().isEmpty())
        return QString();
    const std::optional<AliasRecord> record = AliasRecord::fromData(Base64::decodeBase64(storedText));
    if (!record)
        return QString();
    return record->resolve().value_or(record->path());
}

std::optional<QString> GNPrintLayoutPanePreferences::defaultLayoutPath(const QString &key)
{
    const QString stored = GNPreferences::objectForKey(key).toString();
    if (stored.trimmed().isEmpty())
        return std::nullopt;
    const std::optional<AliasRecord> record = AliasRecord::fromData(Base64::decodeBase64(stored));
    return record ? record->resolve() : std::nullopt;
}

QString GNPrintLayoutPanePreferences::storedTextForLayoutPath(const QString &path)
{
    return Base64::encodeBase64(AliasRecord::fromPath(path).data());
}

// Uses both fields without a check, so loadWindow() must have run.
void GNPrintLayoutPanePreferences::initializeOtherControls()
{
    const QVariantMap &values = displayedValues();
    mListPrintLayoutFieldTextField->setText(pathForStoredLayout(values.value(ListLayoutKey).toString()));
    mSingleFontPrintLayoutFieldTextField->setText(pathForStoredLayout(values.value(SingleFaceLayoutKey).toString()));
}

void GNPrintLayoutPanePreferences::writeOtherControls()
{
    const std::pair<QLineEdit *, QString> fields[] = {{mListPrintLayoutFieldTextField, ListLayoutKey},
                                                      {mSingleFontPrintLayoutFieldTextField, SingleFaceLayoutKey}};
    // An untouched field is recorded again too, from the path it shows. If the old record had
    // resolved to a new place, the new record is made for that place.
    for (const auto &[field, key] : fields) {
        const QString path = field ? field->text().trimmed() : QString();
        // An empty field leaves the stored layout as it was. A path whose
        // file has gone is still recorded: the record resolves again once
        // the file is back.
        if (!path.isEmpty())
            displayedValues().insert(key, storedTextForLayoutPath(path));
    }
}

const QStringList &GNPrintLayoutPanePreferences::openFileSupportedTypes()
{
    // Filled at the first call, which is why this method is not const.
    if (mOpenFontFileSupportedTypes.isEmpty())
        mOpenFontFileSupportedTypes = {QStringLiteral("gnly")};
    return mOpenFontFileSupportedTypes;
}

void GNPrintLayoutPanePreferences::chooseListLayout()
{
    chooseLayoutInto(mListPrintLayoutFieldTextField);
}

void GNPrintLayoutPanePreferences::chooseSingleLayout()
{
    chooseLayoutInto(mSingleFontPrintLayoutFieldTextField);
}

void GNPrintLayoutPanePreferences::chooseLayoutInto(QLineEdit *field)
{
    if (!field)
        return;
    QStringList patterns;
    // Turns each type into a pattern: "gnly" becomes "*.gnly", and the filter reads "Glyphnest
    // Layout Document (*.gnly)".
    for (const QString &type : openFileSupportedTypes())
        patterns.append(QStringLiteral("*.") + type);
    UserInteraction::FilesRequest request;
    request.message = tr("Please choose a printer layout file.");
    request.nameFilters = {tr("Glyphnest Layout Document (%1)").arg(patterns.join(u' '))};
    request.allowsMultipleSelection = true;
    // In the folder of the layout the field names; before any is chosen,
    // where the shipped layouts are (never the last folder of another panel).
    const QFileInfo named(field->text().trimmed());
    // The text is tested first because an empty path would stand for the current folder, which
    // exists. Only the folder has to be there: for /a/x.gnly the panel opens in /a even when
    // x.gnly is gone.
    request.startFolder = !field->text().trimmed().isEmpty() && named.absoluteDir().exists()
                              ? named.absolutePath()
                              : GNChoosePrinterLayoutManager::resourceFolder();
    // An empty answer leaves the field as it was; otherwise the first path is taken.
    const QStringList chosen = UserInteraction::current().chooseFiles(field->window(), request);
    if (!chosen.isEmpty())
        field->setText(chosen.first());
}
