#pragma once

// The rule editor as the tests play it: it behaves towards its delegate as
// the sheet does (asks for the query when shown, starts a new query for the
// first searchable property when handed none, edits the query it holds in
// place) without any window.

#include "core/Sets/QBSearchCriterion.h"
#include "core/Sets/QBSearchEditor.h"
#include "core/Sets/QBSearchQuery.h"

#include <QWidget>

class PlayedRuleEditor : public QBSearchEditor
{
public:
    void showSheetInParentWindow(QWidget *parentWindow,
                                 const std::shared_ptr<QBSearchControllerDelegate> &delegate) override
    {
        if (delegate)
            mDelegate = delegate;
        const auto current = mDelegate.lock();
        if (!mLoaded) {
            mLoaded = true;
            if (current)
                current->searchControllerRequestQuery(*this);
            if (!mQuery)
                setSearchQuery(nullptr);
        }
        if (current)
            current->searchControllerRequestQuery(*this);
        shownOn = parentWindow;
        shown = true;
    }

    void setSearchQuery(const std::shared_ptr<QBSearchQuery> &query) override
    {
        handedQueries.append(query);
        if (query && query == mQuery)
            return;
        if (query) {
            mQuery = query;
            return;
        }
        // A new query: one rule for the first property offered.
        mQuery = std::make_shared<QBSearchQuery>();
        if (const auto current = mDelegate.lock()) {
            const QString property = current->searchableProperties().value(0);
            const int type = current->dataTypeForProperty(property);
            auto criterion = QBSearchCriterion::criterionForDataType(
                type, QBSearchCriterion::matchKindsForType(type).value(0), current->identifierForProperty(property));
            if (criterion) {
                criterion->setName(property);
                mQuery->addCriterion(criterion);
            }
        }
    }

    std::shared_ptr<QBSearchQuery> searchQuery() const override { return mQuery; }
    void setNameOfSet(const QString &name) override { mNameOfSet = name; }
    QString nameOfSet() const override { return mNameOfSet; }

    // The OK button: the sheet closes and the delegate searches.
    void ok()
    {
        shown = false;
        if (const auto current = mDelegate.lock())
            current->searchWithQuery(mQuery);
    }
    void cancel() { shown = false; }

    bool shown = false;
    QWidget *shownOn = nullptr;
    QList<std::shared_ptr<QBSearchQuery>> handedQueries;

private:
    std::weak_ptr<QBSearchControllerDelegate> mDelegate;
    std::shared_ptr<QBSearchQuery> mQuery;
    QString mNameOfSet;
    bool mLoaded = false;
};
