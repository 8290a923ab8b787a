/*
 * Default answers: the predicate request only refreshes, and a null view gives an invalid size.
 */
#include "platform/Interface/Pane.h"

#include <QWidget>

Pane::Pane(QObject *parent) : QObject(parent) {}

Pane::~Pane() = default;

QString Pane::inspectedObjectsPredicate()
{
    inspectObjects();
    return {};
}

QSize Pane::largestViewSize()
{
    QWidget *view = propertyPaneView();
    return view ? view->sizeHint() : QSize();
}
