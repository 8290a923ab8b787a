/*
 * Keeps one rule and the controls that show it in step, in both directions. Taking a rule asks the
 * owner for a row view of its data type, connects and fills that view's tagged controls, then puts
 * the view in the window or in the place of the previous one. User edits come back by tag and are
 * written into the rule; choosing another property replaces the rule and runs the whole set-up
 * again. Controls are looked up in the current view at each use, so the value methods need that
 * view stored first.
 */
#include "catalog/UI/QBSearchCriterionController.h"

#include "catalog/UI/QBAdvancedSearchController.h"
#include "core/Sets/QBSearchCriterion.h"
#include "core/Sets/QBSearchQuery.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLayout>
#include <QLineEdit>

namespace {

// The value a text field stands for in a rule of the type: a number for the
// numeric types (none when the text is not one), the text otherwise.
QVariant fieldValue(const QString &text, int dataType)
{
    bool ok = false;
    switch (dataType) {
    case QBSearchCriterion::IntegerType: {
        // Spaces around the number are allowed: " 12 " gives 12, while "12.5" fails for an integer
        // rule and gives no value rather than 0.
        const int value = text.trimmed().toInt(&ok);
        return ok ? QVariant(qint32(value)) : QVariant();
    }
    case QBSearchCriterion::FloatType: {
        const float value = text.trimmed().toFloat(&ok);
        return ok ? QVariant(value) : QVariant();
    }
    default:
        return QVariant(text);
    }
}

QString fieldText(const QVariant &value, int dataType)
{
    if (!value.isValid())
        return QString();
    // Printed with six significant digits, so a stored float of 0.1 shows as 0.1 and not as
    // 0.10000000149.
    if (dataType == QBSearchCriterion::FloatType)
        return QString::number(value.toDouble());
    return value.toString();
}

} // namespace

QBSearchCriterionController::QBSearchCriterionController(const std::shared_ptr<QBSearchCriterion> &criterion,
                                                         QBAdvancedSearchController *owner)
    : mOwner(owner)
{
    setCriterion(criterion);
}

QBSearchCriterionController::~QBSearchCriterionController()
{
    // The view may already be gone, deleted along with its parent; the QPointer is null then.
    // Otherwise it leaves the window before it is deleted.
    if (_view) {
        if (mOwner)
            mOwner->removeViewFromWindow(_view);
        delete _view.data();
    }
    if (mOwner && _crit)
        mOwner->removeCriterionFromQuery(_crit);
}

int QBSearchCriterionController::tagOf(const QObject *control)
{
    // A control without the property reads as 0, which no Tag uses, so setUpView passes over it.
    return control ? control->property(TagProperty).toInt() : 0;
}

QWidget *QBSearchCriterionController::control(int tag) const
{
    if (!_view)
        return nullptr;
    const auto children = _view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children)
        if (tagOf(child) == tag)
            return child;
    return nullptr;
}

void QBSearchCriterionController::setCriterion(const std::shared_ptr<QBSearchCriterion> &criterion)
{
    // The previous rule leaves the query here, but the new one is not added: propertyMenuAction
    // does that itself before calling.
    if (_crit && mOwner)
        mOwner->removeCriterionFromQuery(_crit);
    _crit = criterion;
    setUpView();
}

void QBSearchCriterionController::connectControl(QWidget *control)
{
    // The signals connected here answer to the user: setText, setCurrentIndex and setChecked do
    // not emit them, so filling the controls from the rule does not write back into it.
    if (auto *popup = qobject_cast<QComboBox *>(control)) {
        if (tagOf(popup) == PropertyTag)
            connect(popup, &QComboBox::activated, this, &QBSearchCriterionController::propertyMenuAction);
        else
            connect(popup, &QComboBox::activated, this, [this, popup] { controlAction(popup); });
    } else if (auto *field = qobject_cast<QLineEdit *>(control)) {
        connect(field, &QLineEdit::editingFinished, this, [this, field] { controlAction(field); });
    } else if (auto *check = qobject_cast<QCheckBox *>(control)) {
        connect(check, &QCheckBox::clicked, this, [this, check] { controlAction(check); });
    } else if (auto *date = qobject_cast<QDateTimeEdit *>(control)) {
        connect(date, &QDateTimeEdit::editingFinished, this, [this, date] { controlAction(date); });
    }
}

void QBSearchCriterionController::setUpView()
{
    if (!mOwner || !_crit)
        return;
    QWidget *copy = mOwner->copyViewForDataType(_crit->dataType());
    if (!copy) {
        // A rule of a type without a row view (Set) stands without one.
        if (_view) {
            mOwner->removeViewFromWindow(_view);
            _view->deleteLater();
            _view = nullptr;
        }
        return;
    }

    QComboBox *menu = nullptr;
    const auto controls = copy->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *control : controls) {
        const int tag = tagOf(control);
        if (tag == 0)
            continue;
        if (tag == EnumerationTag) {
            auto *popup = qobject_cast<QComboBox *>(control);
            if (popup) {
                popup->clear();
                // The order of the names matters, as an item's index is the value stored in the
                // rule.
                popup->addItems(mOwner->searchableEnumerationNames(*_crit));
            }
        }
        if (tag == PropertyTag)
            menu = qobject_cast<QComboBox *>(control);
        connectControl(control);
        if (tag == MatchKindTag) {
            if (auto *popup = qobject_cast<QComboBox *>(control)) {
                popup->setCurrentIndex(popup->findData(_crit->matchKind()));
                // A kind the popup does not offer leaves no item chosen and
                // the rule on "is equal to".
                _crit->setMatchKind(popup->currentIndex() < 0 ? 0 : popup->currentData().toInt());
            }
        } else if (tag == IgnoreCaseTag) {
            if (auto *check = qobject_cast<QCheckBox *>(control))
                check->setChecked(_crit->ignoresCase());
        }
    }
    _menu = menu;

    const QStringList properties = mOwner->searchablePropertyNames();
    if (_menu && !properties.isEmpty()) {
        _menu->clear();
        _menu->addItems(properties);
        // A rule whose property is not in the list still shows its own name, put first in the
        // popup.
        if (_menu->findText(_crit->name()) < 0)
            _menu->insertItem(0, _crit->name());
        _menu->setCurrentIndex(_menu->findText(_crit->name()));
    }

    if (_view) {
        // The property changed: the new view takes the old one's place.
        QWidget *old = _view;
        if (QWidget *parent = old->parentWidget()) {
            copy->setParent(parent);
            // replaceWidget hands over the old view's layout item, which the caller must delete;
            // it is null when the layout did not hold that view.
            if (QLayout *layout = parent->layout())
                delete layout->replaceWidget(old, copy);
            copy->setGeometry(old->geometry());
            copy->show();
        }
        old->hide();
        old->setParent(nullptr);
        // The old view may be the sender of the action that got us here.
        old->deleteLater();
        _view = copy;
        mOwner->recalculateKeyViewSequence();
    } else {
        _view = copy;
        mOwner->installViewInWindow(copy);
    }
    // Comes after _view is set, because control() searches _view and must find the new controls.
    updateValueFields();
}

void QBSearchCriterionController::updateValueFields()
{
    if (!_crit)
        return;
    const int type = _crit->dataType();
    QWidget *value = control(ValueTag);
    if (type == QBSearchCriterion::RangeType) {
        const QBSearchRange range = _crit->objectValue().value<QBSearchRange>();
        if (auto *lower = qobject_cast<QLineEdit *>(value))
            lower->setText(QString::number(range.location));
        if (auto *upper = qobject_cast<QLineEdit *>(control(UpperBoundTag)))
            upper->setText(QString::number(quint64(range.location) + range.length));
        return;
    }
    if (type == QBSearchCriterion::EnumerationType) {
        if (auto *popup = qobject_cast<QComboBox *>(control(EnumerationTag)))
            popup->setCurrentIndex(_crit->objectValue().toInt());
        return;
    }
    if (auto *field = qobject_cast<QLineEdit *>(value))
        field->setText(fieldText(_crit->objectValue(), type));
    else if (auto *check = qobject_cast<QCheckBox *>(value))
        check->setChecked(_crit->objectValue().toBool());
    else if (auto *date = qobject_cast<QDateTimeEdit *>(value))
        date->setDateTime(_crit->objectValue().toDateTime());
}

void QBSearchCriterionController::updateCriterionValue()
{
    if (!_crit)
        return;
    const int type = _crit->dataType();
    QWidget *value = control(ValueTag);
    if (type == QBSearchCriterion::RangeType) {
        auto *lowerField = qobject_cast<QLineEdit *>(value);
        auto *upperField = qobject_cast<QLineEdit *>(control(UpperBoundTag));
        // Text that is not a number counts as 0, and so does a negative number.
        const qint64 lower = lowerField ? qMax(0, lowerField->text().trimmed().toInt()) : 0;
        const qint64 upper = upperField ? qMax(0, upperField->text().trimmed().toInt()) : 0;
        // Ends 100 and 150 store location 100 and length 50. An upper end below the lower one
        // gives length 0, so 100 and 40 turn into 100 and 100 when the fields are refreshed.
        _crit->setRangeValue(uint32_t(lower), uint32_t(qMax<qint64>(upper - lower, 0)));
        updateValueFields();
        return;
    }
    // In a view without a value control each cast gives null and the rule keeps its value;
    // commitEditing relies on this, as it calls here for rules of every type.
    if (auto *field = qobject_cast<QLineEdit *>(value))
        _crit->setObjectValue(fieldValue(field->text(), type));
    else if (auto *check = qobject_cast<QCheckBox *>(value))
        _crit->setObjectValue(check->isChecked());
    else if (auto *date = qobject_cast<QDateTimeEdit *>(value))
        _crit->setObjectValue(date->dateTime());
}

void QBSearchCriterionController::updateEnumerationValue()
{
    if (auto *popup = qobject_cast<QComboBox *>(control(EnumerationTag)); popup && _crit)
        _crit->setObjectValue(qint32(qMax(0, popup->currentIndex())));
}

void QBSearchCriterionController::propertyMenuAction()
{
    if (!_menu || !mOwner || !_crit)
        return;
    const QString title = _menu->currentText();
    // The popup also reports the current item being picked again; without this check that would
    // replace the rule and lose its value.
    if (title == _crit->name())
        return;
    const std::shared_ptr<QBSearchCriterion> criterion = mOwner->criterionForPropertyName(title);
    if (!criterion)
        return;
    // The new rule joins the query first; setCriterion then takes the old one out and rebuilds the
    // row.
    if (const auto query = mOwner->searchQuery())
        query->addCriterion(criterion);
    setCriterion(criterion);
    criterion->setName(title);
    if (_menu)
        _menu->setCurrentIndex(_menu->findText(title));
}

void QBSearchCriterionController::matchKindMenuAction()
{
    // What is stored is the item's data, not its index.
    if (auto *popup = qobject_cast<QComboBox *>(control(MatchKindTag)); popup && _crit)
        _crit->setMatchKind(popup->currentIndex() < 0 ? 0 : popup->currentData().toInt());
}

void QBSearchCriterionController::controlAction(QWidget *sender)
{
    switch (tagOf(sender)) {
    case MatchKindTag:
        matchKindMenuAction();
        break;
    // A change at either end of a range reads both fields again, since the length depends on both.
    case ValueTag:
    case UpperBoundTag:
        updateCriterionValue();
        break;
    case IgnoreCaseTag:
        if (auto *check = qobject_cast<QCheckBox *>(sender); check && _crit)
            _crit->setIgnoresCase(check->isChecked());
        break;
    case EnumerationTag:
        updateEnumerationValue();
        break;
    default:
        break;
    }
}
