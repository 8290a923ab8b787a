/*
 * Runs the dialog in which a set's search rules are edited, as a sheet over a parent window or as
 * a window of its own. The delegate supplies the searchable properties and the query and receives
 * the finished query from performSearch. _query holds the rules, while _ccList owns one row
 * controller per rule shown, in the same order. window() builds the dialog on first use, and
 * setSearchQuery rebuilds the rows for another query. Values typed into the rows are collected by
 * commitEditing just before the search.
 */
#include "catalog/UI/QBAdvancedSearchController.h"

#include "catalog/UI/QBSearchCriterionController.h"
#include "core/Sets/GNSetEntry.h"
#include "core/Sets/QBSearchCriterion.h"
#include "core/Sets/QBSearchQuery.h"
#include "platform/Interface/UserInteraction.h"
#include "ui_QBAdvancedSearch.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QPushButton>

namespace {

// The tag is kept as a dynamic property; the controls of a row are later told apart by it, not by
// type or position.
void setTag(QWidget *control, int tag)
{
    control->setProperty(QBSearchCriterionController::TagProperty, tag);
}

QLineEdit *valueField(QWidget *row, int tag, int dataType)
{
    auto *field = new QLineEdit(row);
    setTag(field, tag);
    if (dataType == QBSearchCriterion::IntegerType || dataType == QBSearchCriterion::RangeType) {
        // Range bounds start at 0, while a plain integer may be negative.
        field->setValidator(new QIntValidator(dataType == QBSearchCriterion::RangeType ? 0 : INT_MIN, INT_MAX, field));
        field->setMaximumWidth(dataType == QBSearchCriterion::RangeType ? 80 : 120);
    } else if (dataType == QBSearchCriterion::FloatType) {
        auto *validator = new QDoubleValidator(field);
        // With the C locale the decimal separator is a dot, whatever the user's locale.
        validator->setLocale(QLocale::c());
        field->setValidator(validator);
        field->setMaximumWidth(120);
    }
    return field;
}

} // namespace

QBAdvancedSearchController::QBAdvancedSearchController() = default;

QBAdvancedSearchController::~QBAdvancedSearchController()
{
    // The rows are cut off from this controller before they are destroyed, so their teardown has
    // no owner to call back into.
    for (auto &row : _ccList)
        row->setOwner(nullptr);
    _ccList.clear();
    // The dialog is created without a parent, so it is deleted here unless a parent given to it
    // later has already done so.
    delete mWindow.data();
}

std::shared_ptr<QBAdvancedSearchController> QBAdvancedSearchController::sharedQBSearchQueryController()
{
    auto current = std::dynamic_pointer_cast<QBAdvancedSearchController>(QBSearchEditor::sharedQBSearchQueryController());
    // The cast gives null when no editor is registered and also when the registered one is of
    // another class; in both cases a new controller becomes the shared one.
    if (!current) {
        current = std::make_shared<QBAdvancedSearchController>();
        QBSearchEditor::setSharedQBSearchQueryController(current);
    }
    return current;
}

QDialog *QBAdvancedSearchController::window()
{
    if (!mWindow)
        loadWindow();
    return mWindow;
}

void QBAdvancedSearchController::loadWindow()
{
    // Rows of a window that went with its parent have no place any more.
    for (auto &row : _ccList)
        row->setOwner(nullptr);
    _ccList.clear();

    mUi = std::make_unique<Ui::QBAdvancedSearch>();
    mWindow = new QDialog();
    mUi->setupUi(mWindow);
    mSetNameTextField = mUi->mSetNameTextField;
    _searchModePopUp = mUi->_searchModePopUp;
    _addCriterionButton = mUi->_addCriterionButton;
    _removeCriterionButton = mUi->_removeCriterionButton;
    _embeddingView = mUi->_embeddingView;
    // The popup's entries carry the match mode as data. updateButtons finds the entry by that
    // value and searchModeAction reads it back, so neither depends on the order of the entries.
    _searchModePopUp->setItemData(0, QBSearchQuery::MatchAll);
    _searchModePopUp->setItemData(1, QBSearchQuery::MatchAny);
    // Null means no name was given and leaves the field as the form has it; an empty name that is
    // not null still counts as given.
    if (!mSetName.isNull())
        mSetNameTextField->setText(mSetName);

    connect(_addCriterionButton, &QToolButton::clicked, this, &QBAdvancedSearchController::addNewCriterion);
    connect(_removeCriterionButton, &QToolButton::clicked, this, &QBAdvancedSearchController::removeLastCriterion);
    connect(mUi->okButton, &QPushButton::clicked, this, &QBAdvancedSearchController::performSearch);
    connect(mUi->cancelButton, &QPushButton::clicked, this, &QBAdvancedSearchController::cancel);
    // activated fires on a choice by the user and not on setCurrentIndex, so updateButtons can set
    // the popup without coming back here.
    connect(_searchModePopUp, &QComboBox::activated, this, &QBAdvancedSearchController::searchModeAction);
    // Escape and the title bar's close button cancel as well.
    connect(mWindow, &QDialog::rejected, this, [this] { _sheetOp = false; });

    // The delegate may answer by calling setSearchQuery, which builds the rows. Without any query
    // a default one is made. A query kept from an earlier window needs its rows built here,
    // because setSearchQuery ignores a query it already holds.
    if (const auto current = delegate())
        current->searchControllerRequestQuery(*this);
    if (!_query)
        setSearchQuery(nullptr);
    else if (_ccList.empty())
        buildUserInterface();
}

QWidget *QBAdvancedSearchController::embeddingView() const
{
    if (_embeddingView)
        return _embeddingView;
    return mWindow;
}

QBSearchCriterionController *QBAdvancedSearchController::row(int index) const
{
    return index >= 0 && index < rowCount() ? _ccList[size_t(index)].get() : nullptr;
}

void QBAdvancedSearchController::showSheetInParentWindow(QWidget *parentWindow,
                                                         const std::shared_ptr<QBSearchControllerDelegate> &delegate)
{
    if (delegate)
        setDelegate(delegate);
    QDialog *sheet = window();
    if (!sheet)
        return;
    // loadWindow asks as well, but just when the dialog is created; this call brings a reused
    // dialog up to date. Getting the same query twice costs nothing, as setSearchQuery returns
    // early.
    if (const auto current = this->delegate())
        current->searchControllerRequestQuery(*this);
    // The flags are passed on because setParent with a parent alone would clear the window flags
    // and embed the dialog as a plain child. Reparenting also hides it, so show has to come later.
    if (parentWindow && sheet->parentWidget() != parentWindow)
        sheet->setParent(parentWindow, sheet->windowFlags());
    sheet->setWindowModality(parentWindow ? Qt::WindowModal : Qt::NonModal);
    fitWindowToRows();
    if (parentWindow) {
        // Like a sheet: centred across the top of the window it belongs to.
        const QRect frame = parentWindow->geometry();
        // A parent at x 100 and 800 wide puts a 500 wide sheet at x 250; a sheet wider than the
        // parent starts at the parent's left edge.
        sheet->move(frame.left() + qMax(0, (frame.width() - sheet->width()) / 2), frame.top());
    }
    sheet->show();
    sheet->raise();
    sheet->activateWindow();
    // performSearch reads this to choose the dialog's result code.
    _sheetOp = true;
    giveFocusToFirstActive();
}

void QBAdvancedSearchController::showWindow()
{
    QDialog *sheet = window();
    if (!sheet)
        return;
    _sheetOp = false;
    if (const auto current = delegate())
        current->searchControllerRequestQuery(*this);
    sheet->setWindowModality(Qt::NonModal);
    fitWindowToRows();
    giveFocusToFirstActive();
    sheet->show();
    sheet->raise();
}

void QBAdvancedSearchController::giveFocusToFirstActive()
{
    // Despite the name, this is the value control of the row installed last, and it is null when
    // that row has none, as with a boolean rule.
    if (_firstActive)
        _firstActive->setFocus(Qt::OtherFocusReason);
}

void QBAdvancedSearchController::setSearchQuery(const std::shared_ptr<QBSearchQuery> &query)
{
    // Null is not caught here: it replaces the current query with a new default one.
    if (query && query == _query)
        return;
    _query = query ? query : newQuery();
    buildUserInterface();
}

void QBAdvancedSearchController::setNameOfSet(const QString &name)
{
    mSetName = name;
    if (mSetNameTextField)
        mSetNameTextField->setText(name);
}

std::shared_ptr<QBSearchQuery> QBAdvancedSearchController::newQuery() const
{
    // The default query has one rule, on the first property offered; without a delegate or
    // properties it stays empty.
    auto query = std::make_shared<QBSearchQuery>();
    const QStringList properties = searchablePropertyNames();
    if (!properties.isEmpty())
        if (const auto criterion = criterionForPropertyName(properties.first()))
            query->addCriterion(criterion);
    return query;
}

bool QBAdvancedSearchController::buildUserInterface()
{
    if (!mWindow || !_query)
        return false;
    // Tearing a row down takes its rule out of the query; the rules of the
    // query being shown stay, in their order.
    QList<std::shared_ptr<QBSearchCriterion>> rules;
    for (qint32 i = 0; i < _query->criteriaCount(); ++i)
        rules.append(_query->criterionAtIndex(i));
    while (!_ccList.empty()) {
        // The row leaves the list before it is destroyed, so removeViewFromWindow, if called
        // during the teardown, sees just the rows that remain.
        std::unique_ptr<QBSearchCriterionController> last = std::move(_ccList.back());
        _ccList.pop_back();
        last.reset();
    }
    // Clears whatever the teardown left behind, so that adding the saved rules back cannot double
    // one.
    while (_query->criteriaCount() > 0)
        _query->removeCriterionAtIndex(0);
    for (const auto &rule : rules)
        _query->addCriterion(rule);

    for (const auto &rule : rules)
        _ccList.push_back(controllerWithCriterion(rule));
    recalculateKeyViewSequence();
    updateButtons();
    return true;
}

void QBAdvancedSearchController::updateButtons()
{
    // The last row cannot be removed, and with a single rule there is nothing for the match mode
    // to combine.
    if (_removeCriterionButton)
        _removeCriterionButton->setVisible(rowCount() >= 2);
    if (_searchModePopUp) {
        _searchModePopUp->setEnabled(rowCount() > 1);
        if (_query)
            _searchModePopUp->setCurrentIndex(_searchModePopUp->findData(_query->matchMode()));
    }
}

std::unique_ptr<QBSearchCriterionController>
QBAdvancedSearchController::controllerWithCriterion(const std::shared_ptr<QBSearchCriterion> &criterion)
{
    return std::make_unique<QBSearchCriterionController>(criterion, this);
}

// Builds the bare controls for one rule of the given type, or returns null for a type that has no
// row. The controls are direct children of the row and carry tags, which is how
// installViewInWindow and the tab order find them. The row starts hidden and appears once
// installed.
QWidget *QBAdvancedSearchController::copyViewForDataType(int dataType)
{
    using C = QBSearchCriterion;
    if (dataType < C::BooleanType || dataType > C::EnumerationType || dataType == C::IndexSetType)
        return nullptr;
    QWidget *parent = embeddingView();
    if (!parent)
        return nullptr;

    auto *row = new QWidget(parent);
    // resizeWindowByRows counts in this same height, so a row of another height would make the
    // window drift as rows come and go.
    row->setFixedHeight(_subControllerHeight);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);

    auto *property = new QComboBox(row);
    setTag(property, QBSearchCriterionController::PropertyTag);
    property->setMinimumWidth(130);
    layout->addWidget(property);

    auto *matchKind = new QComboBox(row);
    setTag(matchKind, QBSearchCriterionController::MatchKindTag);
    for (qint32 kind : C::matchKindsForType(dataType))
        matchKind->addItem(C::displayNameForMatchType(kind), kind);
    layout->addWidget(matchKind);

    switch (dataType) {
    // The match kind alone expresses a boolean rule, so there is no value control.
    case C::BooleanType:
        break;
    case C::RangeType:
        layout->addWidget(valueField(row, QBSearchCriterionController::ValueTag, dataType));
        layout->addWidget(new QLabel(tr("to"), row));
        layout->addWidget(valueField(row, QBSearchCriterionController::UpperBoundTag, dataType));
        break;
    case C::DateType: {
        auto *date = new QDateTimeEdit(row);
        date->setCalendarPopup(true);
        setTag(date, QBSearchCriterionController::ValueTag);
        layout->addWidget(date);
        break;
    }
    case C::EnumerationType: {
        auto *values = new QComboBox(row);
        setTag(values, QBSearchCriterionController::EnumerationTag);
        values->setMinimumWidth(140);
        layout->addWidget(values);
        break;
    }
    case C::StringType: {
        layout->addWidget(valueField(row, QBSearchCriterionController::ValueTag, dataType), 1);
        auto *ignoreCase = new QCheckBox(tr("Ignore case"), row);
        setTag(ignoreCase, QBSearchCriterionController::IgnoreCaseTag);
        layout->addWidget(ignoreCase);
        break;
    }
    default:
        layout->addWidget(valueField(row, QBSearchCriterionController::ValueTag, dataType), 1);
        break;
    }
    // The fields of the excluded types take up the spare width themselves. Integer and float
    // fields are capped at 120, so they too need the stretch to keep the controls at the left.
    if (dataType != C::StringType && dataType != C::ObjectType && dataType != C::CustomType)
        layout->addStretch(1);
    row->hide();
    return row;
}

void QBAdvancedSearchController::refreshMinimumSize()
{
    // The rows' container and the window work out their minimum sizes again
    // at once, so a row just taken out no longer holds the window open.
    if (_embeddingView && _embeddingView->layout()) {
        // invalidate drops the cached sizes and activate lays out immediately, without waiting for
        // the event loop. The container comes first because the window's minimum is worked out
        // from it.
        _embeddingView->layout()->invalidate();
        _embeddingView->layout()->activate();
        _embeddingView->updateGeometry();
    }
    if (QLayout *layout = mWindow->layout()) {
        layout->invalidate();
        layout->activate();
        // Callers make sure that mWindow exists before coming here.
        mWindow->setMinimumSize(layout->totalMinimumSize());
    }
}

void QBAdvancedSearchController::fitWindowToRows()
{
    // The window is at least as tall as its rows need; from there each row
    // added or removed grows or shrinks it by one row's height.
    if (!mWindow)
        return;
    refreshMinimumSize();
    const int needed = mWindow->minimumSizeHint().height();
    if (mWindow->height() < needed)
        mWindow->resize(mWindow->width(), needed);
}

// The height is reckoned from the size before the change, since laying out the new row may already
// have enlarged the window. With rows 30 high, a window of 300 becomes 330 for one row added,
// whatever the layout did in between. The minimum is refreshed first, or an old one could stop the
// window from shrinking.
void QBAdvancedSearchController::resizeWindowByRows(int rows, QSize before)
{
    if (!mWindow)
        return;
    refreshMinimumSize();
    // resize keeps the top-left corner where it is.
    mWindow->resize(before.width(), qMax(0, before.height() + rows * _subControllerHeight));
}

void QBAdvancedSearchController::installViewInWindow(QWidget *view)
{
    if (!view)
        return;
    QWidget *container = embeddingView();
    // The first row does not grow the window; fitWindowToRows makes room for it when the dialog is
    // shown. This relies on a row being installed before it enters _ccList.
    const bool grow = !_ccList.empty();
    const QSize before = mWindow ? mWindow->size() : QSize();
    if (container) {
        view->setParent(container);
        if (QLayout *layout = container->layout())
            layout->addWidget(view);
        view->show();
    }
    if (grow)
        resizeWindowByRows(1, before);
    QWidget *value = nullptr;
    const auto controls = view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // A range row gives its lower bound, because the upper one has a tag of its own. The
    // enumeration popup is taken just when no value field exists.
    for (QWidget *control : controls)
        if (QBSearchCriterionController::tagOf(control) == QBSearchCriterionController::ValueTag)
            value = control;
    if (!value)
        for (QWidget *control : controls)
            if (QBSearchCriterionController::tagOf(control) == QBSearchCriterionController::EnumerationTag)
                value = control;
    _firstActive = value;
}

void QBAdvancedSearchController::removeViewFromWindow(QWidget *view)
{
    if (!view)
        return;
    const QSize before = mWindow ? mWindow->size() : QSize();
    if (QWidget *parent = view->parentWidget())
        if (QLayout *layout = parent->layout())
            layout->removeWidget(view);
    view->hide();
    // The dialog no longer owns the view after this, so deleting it falls to the caller.
    view->setParent(nullptr);
    // The counterpart of installViewInWindow: going from three rows to none shrinks the window
    // twice, as building them grew it twice.
    if (!_ccList.empty())
        resizeWindowByRows(-1, before);
}

// Chains the name field, the match mode and then the controls of the rows from top to bottom. It
// has to run after rows change, since Qt puts new widgets at the end of the tab order.
void QBAdvancedSearchController::recalculateKeyViewSequence()
{
    QList<QWidget *> chain;
    if (mSetNameTextField)
        chain.append(mSetNameTextField);
    if (_searchModePopUp)
        chain.append(_searchModePopUp);
    for (const auto &row : _ccList) {
        if (!row->view())
            continue;
        const auto controls = row->view()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *control : controls)
            if (control->focusPolicy() & Qt::TabFocus)
                chain.append(control);
    }
    // Links neighbours pairwise: name, mode and property give name to mode, then mode to property.
    // The signed index form also copes with an empty chain.
    for (qsizetype i = 0; i + 1 < chain.size(); ++i)
        QWidget::setTabOrder(chain[i], chain[i + 1]);
}

void QBAdvancedSearchController::removeCriterionFromQuery(const std::shared_ptr<QBSearchCriterion> &criterion)
{
    if (_query && criterion)
        _query->removeCriterion(criterion);
}

QStringList QBAdvancedSearchController::searchablePropertyNames() const
{
    const auto current = delegate();
    return current ? current->searchableProperties() : QStringList();
}

int QBAdvancedSearchController::dataTypeForPropertyName(const QString &name) const
{
    const auto current = delegate();
    // The -1 makes criterionForPropertyName return null, so no rule is made for the property.
    return current ? current->dataTypeForProperty(name) : -1;
}

QString QBAdvancedSearchController::identifierForPropertyName(const QString &name) const
{
    const auto current = delegate();
    return current ? current->identifierForProperty(name) : QString();
}

QStringList QBAdvancedSearchController::searchableEnumerationNames(const QBSearchCriterion &criterion) const
{
    const auto current = delegate();
    return current ? current->searchableEnumerations(criterion) : QStringList();
}

std::shared_ptr<QBSearchCriterion> QBAdvancedSearchController::criterionForPropertyName(const QString &name) const
{
    const int type = dataTypeForPropertyName(name);
    if (type < 0)
        return nullptr;
    // A new rule starts with the first match kind its type offers, or IsEqualTo when the type
    // lists none.
    const auto criterion = QBSearchCriterion::criterionForDataType(
        type, QBSearchCriterion::matchKindsForType(type).value(0, QBSearchCriterion::IsEqualTo),
        identifierForPropertyName(name));
    if (criterion)
        criterion->setName(name);
    return criterion;
}

void QBAdvancedSearchController::addNewCriterion()
{
    const QStringList properties = searchablePropertyNames();
    // With no property to offer there is no rule to add.
    if (properties.isEmpty() || !window())
        return;
    // Counted after window(), which may just have built rows.
    const int count = rowCount();
    // Each new row proposes the next property, and the last one once they run out: with three
    // properties, rows are added with index 0, 1, 2, 2.
    const int index = count < properties.size() - 1 ? count : int(properties.size()) - 1;
    const auto criterion = criterionForPropertyName(properties.at(index));
    if (!criterion)
        return;
    if (!_query)
        _query = std::make_shared<QBSearchQuery>();
    // Built before it joins _ccList, so that installViewInWindow can tell the first row from later
    // ones by the list being empty.
    auto row = controllerWithCriterion(criterion);
    _query->addCriterion(criterion);
    _ccList.push_back(std::move(row));
    recalculateKeyViewSequence();
    updateButtons();
    giveFocusToFirstActive();
    // The focus target serves this one addition; later showings do not move the focus back to this
    // row.
    _firstActive = nullptr;
}

void QBAdvancedSearchController::removeLastCriterion()
{
    if (rowCount() < 2)
        return;
    std::unique_ptr<QBSearchCriterionController> last = std::move(_ccList.back());
    _ccList.pop_back();
    // Destroying the row also takes its rule out of the query, so nothing is removed from _query
    // here.
    last.reset();
    recalculateKeyViewSequence();
    updateButtons();
}

void QBAdvancedSearchController::searchModeAction()
{
    // An index of -1 means no entry is selected, and the query then keeps its mode.
    if (_query && _searchModePopUp && _searchModePopUp->currentIndex() >= 0)
        _query->setMatchMode(_searchModePopUp->currentData().toInt());
}

void QBAdvancedSearchController::commitEditing()
{
    if (mSetNameTextField)
        mSetName = mSetNameTextField->text();
    for (const auto &row : _ccList) {
        row->commitEditing();
        if (_query && row->criterion()) {
            // Taking each rule out and adding it at the end, in row order, leaves the query in row
            // order: A B C becomes B C A, then C A B, then A B C.
            _query->removeCriterion(row->criterion());
            _query->addCriterion(row->criterion());
        }
    }
}

void QBAdvancedSearchController::hideWindow(int returnCode)
{
    if (!mWindow)
        return;
    // Hidden without rejecting, so that the window's own Cancel handling
    // does not run again.
    mWindow->setResult(returnCode);
    mWindow->hide();
}

void QBAdvancedSearchController::performSearch()
{
    // A set the sheet names (its caller gave the name to show) is not named
    // with nothing or spaces: the sheet says why, in the words the other
    // name sheets use, and stays for another name or Cancel; the set keeps
    // its name and rules.
    if (mSetNameTextField && !mSetName.isNull()) {
        if (const QString refusal = GNSetEntry::nameRefusal(mSetNameTextField->text()); !refusal.isEmpty()) {
            UserInteraction::inform(mWindow, UserInteraction::AlertStyle::Warning, refusal);
            mSetNameTextField->setFocus();
            mSetNameTextField->selectAll();
            return;
        }
    }
    // The order matters: the rows are read into _query first, the result code needs _sheetOp still
    // set, and the delegate gets the query with the dialog already hidden.
    commitEditing();
    // A window opened by showWindow reports Rejected even though the search runs; Accepted is kept
    // for the sheet.
    hideWindow(_sheetOp ? QDialog::Accepted : QDialog::Rejected);
    if (const auto current = delegate())
        current->searchWithQuery(_query);
    _sheetOp = false;
}

void QBAdvancedSearchController::cancel()
{
    // Closes without commitEditing and without calling the delegate, so text still in the fields
    // is not read.
    hideWindow(QDialog::Rejected);
    _sheetOp = false;
}
