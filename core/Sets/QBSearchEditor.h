#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class QBSearchCriterion;
class QBSearchEditor;
class QBSearchQuery;
class QWidget;

// What the rule editor asks of the object whose rules it edits (a smart set):
// the query to show, the properties a rule can test and, on OK, the search to
// run with the edited rules.
class QBSearchControllerDelegate
{
public:
    virtual ~QBSearchControllerDelegate();

    // Hands the editor the query it should show (editor.setSearchQuery); none
    // makes the editor start a new one.
    virtual void searchControllerRequestQuery(QBSearchEditor &editor) = 0;
    // The user confirmed the rules.
    virtual void searchWithQuery(const std::shared_ptr<QBSearchQuery> &query) = 0;
    // The property names offered for a rule, in order.
    virtual QStringList searchableProperties() const = 0;
    // A property's data type (QBSearchCriterion's types); -1 for an unknown
    // name.
    virtual int dataTypeForProperty(const QString &property) const = 0;
    // The key a searched object answers the property under; null for an
    // unknown name.
    virtual QString identifierForProperty(const QString &property) const = 0;
    // The value names of an Enumeration rule, by index; empty for a rule whose
    // identifier has none.
    virtual QStringList searchableEnumerations(const QBSearchCriterion &criterion) const = 0;
};

// The rule editor sheet as its users see it: one editor for the whole run,
// shown on a window for a delegate, editing the query it is handed in place.
// The catalog program registers its editor at start-up; without one, asking
// for the rule editor does nothing.
class QBSearchEditor
{
public:
    virtual ~QBSearchEditor();

    // The editor of the run; null until the program registers one.
    static std::shared_ptr<QBSearchEditor> sharedQBSearchQueryController();
    static void setSharedQBSearchQueryController(std::shared_ptr<QBSearchEditor> editor);
    // The window a sheet is shown on: the application's main window, else its
    // active window; null when the program has no window.
    static QWidget *applicationMainWindow();

    // Keeps the delegate when one is given (without owning it), asks it for
    // the query and shows the editor. Returns at once; the outcome arrives
    // through the delegate's searchWithQuery (OK) or not at all (Cancel).
    virtual void showSheetInParentWindow(QWidget *parentWindow,
                                         const std::shared_ptr<QBSearchControllerDelegate> &delegate) = 0;
    // The query shown and edited (the object itself); none starts a new one.
    virtual void setSearchQuery(const std::shared_ptr<QBSearchQuery> &query) = 0;
    virtual std::shared_ptr<QBSearchQuery> searchQuery() const = 0;
    // The text of the set-name field.
    virtual void setNameOfSet(const QString &name) = 0;
    virtual QString nameOfSet() const = 0;
};
