/*
 * Sets bounds on what a layout may hold and what drawing it may take. readLayoutFile() caps the
 * bytes, documentProblem() counts layers, fields and guides in the raw property list, and
 * fieldProblem() measures one stored field; the problem functions answer an empty text when they
 * find nothing. The bounded functions clamp a value instead of refusing it. Work budgets are held
 * per thread, and the drawable functions turn an area into limited counts of columns and rows.
 */
#include "layout/Layers/GNLayoutLimits.h"

#include "layout/Fields/LayoutPropertyListValues.h"
#include "platform/Coding/StringTable.h"
#include "platform/Files/FileBytes.h"
#include "platform/Foundation/TextLimits.h"
#include "platform/Foundation/WorkMeter.h"

#include <QFileInfo>
#include <QVariantList>
#include <algorithm>
#include <cerrno>
#include <cmath>

namespace {

using namespace LayoutPropertyListValues;

const QString kLayersKey = QStringLiteral("LayoutLayersList");
const QString kFieldsKey = QStringLiteral("LayoutFieldsList");

// The length of a list value; 0 for anything else.
qsizetype listLength(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantList ? value.toList().size() : 0;
}

QString tooMany(qsizetype count, const char *what, int limit)
{
    return QStringLiteral("it has %1 %2, more than the %3 a layout may have")
        .arg(count)
        .arg(QLatin1String(what))
        .arg(limit);
}

// What the user calls the value stored under the key: the label of the
// control that edits it ("Text", "Name"), or "one of its settings" for a
// value no control shows as text.
QString valueInUsersWords(const QString &key)
{
    // An answer equal to the key is taken to mean that the table has no label for it.
    const QString label = StringTable::localizedString(QStringLiteral("LayoutPropertyLabels"), key);
    return label == key ? QStringLiteral("one of its settings") : QStringLiteral("its “%1”").arg(label);
}

// The first text value of the dictionary longer than the limit.
QString longText(const QVariantMap &plist)
{
    for (auto it = plist.cbegin(); it != plist.cend(); ++it) {
        // Only texts directly in this dictionary are measured, not those in nested lists or
        // dictionaries. The map runs in key order, so of several long texts the one with the
        // lowest key is reported; a text of exactly the limit passes.
        if (it.value().typeId() == QMetaType::QString && it.value().toString().size() > GNLayoutLimits::kMaxTextLength)
            return QStringLiteral("%1 is %2 characters long, more than the %3 a text may have")
                .arg(valueInUsersWords(it.key()))
                .arg(it.value().toString().size())
                .arg(GNLayoutLimits::kMaxTextLength);
    }
    return {};
}

} // namespace

namespace {
// What a layout that could not be read says, from FileBytes' reason.
QString unreadableLayoutFile(const QString &reason)
{
    // The reasons are matched word for word, so other wording falls through to the general
    // sentence. The shift turns bytes into whole megabytes, rounding down: 67108864 would read as
    // 64.
    if (reason == QLatin1String("file too large"))
        return QStringLiteral("The file is larger than the %1 MB a layout may have.")
            .arg(GNLayoutLimits::kMaxFileBytes >> 20);
    if (reason == QLatin1String("not a regular file"))
        return QStringLiteral("It is not a regular file (a folder, a device or a pipe cannot be a layout).");
    return QStringLiteral("The file could not be read (%1).").arg(reason);
}
} // namespace

std::optional<QByteArray> GNLayoutLimits::readLayoutFile(const QString &path, QString *error)
{
    QString reason;
    auto bytes = FileBytes::read(path, &reason, kMaxFileBytes);
    if (!bytes && error)
        *error = unreadableLayoutFile(reason);
    return bytes;
}

std::optional<QByteArray> GNLayoutLimits::readLayoutFile(int folder, const QString &path, QString *error)
{
    QString reason;
    QByteArray bytes;
    // Only the file name is taken from the path; the open folder decides where it is looked up.
    auto file = OpenFile::openIn(folder, QFileInfo(path).fileName(), &reason);
    // ELOOP is what an open that does not follow links reports for a link. No other call may come
    // between the open and this test, since it could change errno.
    if (!file && errno == ELOOP) {
        // A layout kept elsewhere and reached through a link (the user's
        // own): read where the link leads, as any file opened; its pictures
        // are still read beneath the folder the link is in.
        const QString target = QFileInfo(path).symLinkTarget();
        // With no target to read, the failed open is reported below with its own reason.
        if (!target.isEmpty())
            return readLayoutFile(target, error);
    }
    if (!file || !file->readAll(bytes, &reason, kMaxFileBytes)) {
        if (error)
            *error = unreadableLayoutFile(reason);
        return std::nullopt;
    }
    return bytes;
}

QString GNLayoutLimits::documentShapeProblem(const QVariantMap &document)
{
    // A missing key is no problem of shape; documentProblem() then counts no layers.
    const QVariant layers = document.value(kLayersKey);
    // A list of another shape (a dictionary, a text) is a damaged layout,
    // not an empty one.
    if (layers.isValid() && layers.typeId() != QMetaType::QVariantList)
        return QStringLiteral("its %1 is not a list").arg(kLayersKey);
    return {};
}

QString GNLayoutLimits::documentProblem(const QVariantMap &document)
{
    if (const QString shape = documentShapeProblem(document); !shape.isEmpty())
        return shape;
    const QVariant layers = document.value(kLayersKey);
    const qsizetype layerCount = listLength(layers);
    if (layerCount > kMaxLayers)
        return tooMany(layerCount, "layers", kMaxLayers);
    // Totals for the whole document, compared after the loop: were the limit 1000, three layers of
    // 400 fields each would make 1200 and be refused.
    qsizetype fields = 0;
    qsizetype guides = 0;
    for (const QVariant &layer : layers.toList()) {
        // Such an entry has already counted towards the layer limit, but holds nothing to add up.
        if (layer.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap plist = layer.toMap();
        fields += listLength(plist.value(kFieldsKey));
        guides += listLength(plist.value(QStringLiteral("VerticalGuides")))
            + listLength(plist.value(QStringLiteral("HorizontalGuides")));
        // Covers the layer's own texts only; those of its fields are left to fieldProblem().
        if (const QString text = longText(plist); !text.isEmpty())
            return QStringLiteral("a layer: ") + text;
    }
    if (fields > kMaxFields)
        return tooMany(fields, "fields", kMaxFields);
    if (guides > kMaxGuides)
        return tooMany(guides, "guides", kMaxGuides);
    return {};
}

QString GNLayoutLimits::documentProblemSentence(const QVariantMap &document)
{
    const QString problem = documentProblem(document);
    if (problem.isEmpty())
        return {};
    // The problem text does not say which kind it is, so the shape is tested again to choose
    // between damaged and too large.
    return (documentShapeProblem(document).isEmpty() ? QStringLiteral("The layout is too large: %1.")
                                                      : QStringLiteral("The layout is damaged: %1."))
        .arg(problem);
}

QString GNLayoutLimits::fieldProblem(const QVariantMap &field)
{
    // Bounds that are missing or not a rectangle text are no problem here; only the texts are then
    // checked.
    if (const auto bounds = readRect(field, "Bounds")) {
        // Absolute values measure a negative side by its length, so -50 counts as 50. The whole
        // test is negated because comparisons with a value that is not a number are false, which
        // makes such bounds a problem too.
        if (!(std::abs(bounds->width()) <= kMaxFieldSide && std::abs(bounds->height()) <= kMaxFieldSide
              && std::abs(bounds->x()) <= 2 * kMaxFieldSide && std::abs(bounds->y()) <= 2 * kMaxFieldSide))
            return QStringLiteral("its Bounds are larger than any page (at most %1 points a side)").arg(kMaxFieldSide);
    }
    return longText(field);
}

QString GNLayoutLimits::firstFieldProblem(const QVariantMap &document)
{
    for (const QVariant &layer : document.value(kLayersKey).toList()) {
        if (const QString problem = firstFieldProblemOfLayer(layer); !problem.isEmpty())
            return problem;
    }
    return {};
}

QString GNLayoutLimits::firstFieldProblemOfLayer(const QVariant &layer)
{
    // A layer that is not a dictionary converts to an empty one and so has no fields to check.
    for (const QVariant &field : layer.toMap().value(kFieldsKey).toList()) {
        const QVariantMap plist = field.toMap();
        if (const QString problem = fieldProblem(plist); !problem.isEmpty()) {
            // The kind as the tool palette names it.
            const QString kind = StringTable::fieldClassName(plist.value(QStringLiteral("Class")).toString().left(80));
            // Both texts go in with one arg() call; chained calls would take a "%2" inside the
            // kind for the second marker. The kind is looked up from at most 80 characters of the
            // stored text.
            return QStringLiteral("A %1 field: %2.").arg(kind, problem);
        }
    }
    return {};
}

int GNLayoutLimits::storedFieldCount(const QVariant &layer)
{
    // Counts stored entries whatever their form, even ones that are not dictionaries.
    return int(listLength(layer.toMap().value(kFieldsKey)));
}

namespace {
double boundedValue(double value, double limit)
{
    // The finite test comes first because clamp would hand back a value that is not a number. With
    // a limit of 100, 250 gives 100 and -250 gives -100, but infinity gives 0.
    return std::isfinite(value) ? std::clamp(value, -limit, limit) : 0.0;
}
} // namespace

double GNLayoutLimits::boundedFieldPosition(double value)
{
    return boundedValue(value, kMaxFieldPosition);
}

double GNLayoutLimits::boundedFieldSide(double value)
{
    return boundedValue(value, kMaxFieldSide);
}

QRectF GNLayoutLimits::boundedFieldBounds(const QRectF &bounds)
{
    // Each part is clamped alone: a negative side stays negative, and the far edge may lie beyond
    // the position limit.
    return QRectF(boundedFieldPosition(bounds.x()), boundedFieldPosition(bounds.y()), boundedFieldSide(bounds.width()),
                  boundedFieldSide(bounds.height()));
}

QString GNLayoutLimits::boundedText(const QString &text)
{
    return TextLimits::cut(text, kMaxTextLength);
}

namespace {
// Each thread starts from the constants, and a change made on one thread is not seen on another.
thread_local qint64 tPaintWork = GNLayoutLimits::kPaintWork;
thread_local qint64 tPageWork = GNLayoutLimits::kPageWork;
} // namespace

qint64 GNLayoutLimits::paintWork()
{
    return tPaintWork;
}

qint64 GNLayoutLimits::pageWork()
{
    return tPageWork;
}

GNLayoutLimits::ScopedWorkBudgets::ScopedWorkBudgets(qint64 paint, qint64 page)
    : mPaint(tPaintWork)
    , mPage(tPageWork)
{
    // The initialisers have already saved the old budgets, so scopes can nest. They must end in
    // reverse order and on the thread that made them, or the wrong values are put back.
    tPaintWork = paint;
    tPageWork = page;
}

GNLayoutLimits::ScopedWorkBudgets::~ScopedWorkBudgets()
{
    tPaintWork = mPaint;
    tPageWork = mPage;
}

// Notes where the meter stands instead of resetting it, so several budgets can run over the same
// work.
GNLayoutLimits::DrawBudget::DrawBudget(qint64 units)
    : mStart(WorkMeter::done())
    , mUnits(units)
{
}

bool GNLayoutLimits::DrawBudget::spent() const
{
    // Work equal to the budget is still within it: with 100 units, 100 is not spent and 101 is.
    return WorkMeter::done() - mStart > mUnits;
}

QString GNLayoutLimits::tooCostlyToPrintText(int page, const QString &kindName)
{
    return QStringLiteral("The layout is too costly to print: page %1 asks for more drawing than a page may have, "
                          "and the print stopped at its %2 field. Print it with fewer or simpler fields or pictures.")
        .arg(page)
        .arg(kindName);
}

int GNLayoutLimits::drawableColumns(int requested, double innerWidth)
{
    if (requested < 1)
        return 0;
    // A width that is not finite counts as room for one column.
    const double fit = std::isfinite(innerWidth) ? std::floor(innerWidth / kSmallestDrawableSize) : 1.0;
    // Clamped as a double before the cast, since converting a double too large for int is
    // undefined. The lower bound leaves one column even where the width is too small for it.
    const int fitting = int(std::clamp(fit, 1.0, double(kMaxColumns)));
    return std::min(requested, fitting);
}

int GNLayoutLimits::drawableItemsPerColumn(double innerHeight, int step, int columns)
{
    // Also keeps the division by columns below from meeting zero; the negated test catches a
    // height that is not a number.
    if (step <= 0 || columns < 1 || !(innerHeight > 0) || !std::isfinite(innerHeight))
        return 0;
    // A step below the smallest drawable size counts as that size, so a tiny step cannot multiply
    // the rows.
    const double rows = std::floor(innerHeight / std::max<double>(step, kSmallestDrawableSize));
    // The page limit is shared among the columns, rounding down: a limit of 1000 over 3 columns
    // would allow 333 rows each, 999 items in all.
    return int(std::clamp(rows, 0.0, double(kMaxItemsPerPage / columns)));
}
