#pragma once

#include "core/Sets/QBSearchEditor.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QToolButton>
#include <memory>
#include <vector>

class QBSearchCriterionController;
namespace Ui {
class QBAdvancedSearch;
}

// The rule editor sheet: the set-name field, the match-mode popup, one row
// per rule of the query it edits and the add, remove, OK and Cancel buttons.
// It knows nothing about fonts: the properties a rule can test come from its
// delegate (a smart set), which also runs the search on OK. The editor edits
// the query it is handed in place; Cancel keeps the edits already made.
//
// The delegate is held weakly: a smart set deleted while its sheet is open is
// never called.
class QBAdvancedSearchController : public QObject, public QBSearchEditor
{
    Q_OBJECT
public:
    // The height of one rule row.
    static constexpr int kRowHeight = 32;

    QBAdvancedSearchController();
    ~QBAdvancedSearchController() override;

    // The one editor of the run, made at the first call and registered as
    // the editor that smart sets open (QBSearchEditor).
    static std::shared_ptr<QBAdvancedSearchController> sharedQBSearchQueryController();

    // --- QBSearchEditor ------------------------------------------------
    void showSheetInParentWindow(QWidget *parentWindow,
                                 const std::shared_ptr<QBSearchControllerDelegate> &delegate) override;
    void setSearchQuery(const std::shared_ptr<QBSearchQuery> &query) override;
    std::shared_ptr<QBSearchQuery> searchQuery() const override { return _query; }
    void setNameOfSet(const QString &name) override;
    QString nameOfSet() const override { return mSetName; }

    // The same as a free window rather than a sheet.
    void showWindow();
    std::shared_ptr<QBSearchControllerDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(const std::shared_ptr<QBSearchControllerDelegate> &delegate) { _delegate = delegate; }

    // The window, loaded at the first call.
    QDialog *window();
    bool isWindowLoaded() const { return mWindow != nullptr; }
    bool isSheet() const { return _sheetOp; }
    QLineEdit *setNameTextField() const { return mSetNameTextField; }
    QComboBox *searchModePopUp() const { return _searchModePopUp; }
    QToolButton *addCriterionButton() const { return _addCriterionButton; }
    QToolButton *removeCriterionButton() const { return _removeCriterionButton; }
    QWidget *embeddingView() const;
    int rowCount() const { return int(_ccList.size()); }
    QBSearchCriterionController *row(int index) const;
    // The control that takes the keyboard focus next.
    QWidget *firstActive() const { return _firstActive; }

    // A fresh query: one rule for the delegate's first property.
    std::shared_ptr<QBSearchQuery> newQuery() const;
    bool buildUserInterface();

    // Actions of the window's controls.
    void addNewCriterion();
    void removeLastCriterion();
    // OK. Where the caller gave a set name to show (setNameOfSet), a name
    // that is empty or only spaces is refused with the reason, and the
    // sheet stays open.
    void performSearch();
    void cancel();
    void searchModeAction();
    void commitEditing();

    // --- Services to the rows -------------------------------------------
    // A new row view for a data type; null for a type without one (Set, or
    // outside the known types).
    QWidget *copyViewForDataType(int dataType);
    void installViewInWindow(QWidget *view);
    void removeViewFromWindow(QWidget *view);
    void recalculateKeyViewSequence();
    void removeCriterionFromQuery(const std::shared_ptr<QBSearchCriterion> &criterion);
    QStringList searchablePropertyNames() const;
    int dataTypeForPropertyName(const QString &name) const;
    QString identifierForPropertyName(const QString &name) const;
    QStringList searchableEnumerationNames(const QBSearchCriterion &criterion) const;
    // A rule for the property: its type, key path, the type's first match
    // kind and starting value, named after the property; null when the
    // delegate does not know the property.
    std::shared_ptr<QBSearchCriterion> criterionForPropertyName(const QString &name) const;
    std::unique_ptr<QBSearchCriterionController> controllerWithCriterion(const std::shared_ptr<QBSearchCriterion> &criterion);

private:
    void loadWindow();
    void updateButtons();
    void giveFocusToFirstActive();
    // Grows (rows > 0) or shrinks (< 0) the window from the size it had
    // before the change by that many rows, the top edge staying in place.
    void resizeWindowByRows(int rows, QSize before);
    void fitWindowToRows();
    void refreshMinimumSize();
    void hideWindow(int returnCode);

    QPointer<QLineEdit> mSetNameTextField;
    QString mSetName;
    std::weak_ptr<QBSearchControllerDelegate> _delegate;
    QPointer<QComboBox> _searchModePopUp;
    QPointer<QToolButton> _addCriterionButton;
    QPointer<QToolButton> _removeCriterionButton;
    QPointer<QWidget> _embeddingView;
    std::vector<std::unique_ptr<QBSearchCriterionController>> _ccList;
    std::shared_ptr<QBSearchQuery> _query;
    bool _sheetOp = false;
    QPointer<QWidget> _firstActive;
    int _subControllerHeight = kRowHeight;

    std::unique_ptr<Ui::QBAdvancedSearch> mUi;
    QPointer<QDialog> mWindow;
};
