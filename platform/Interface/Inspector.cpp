/*
 * Default answers: the predicate request refreshes and returns an empty string, and a null view
 * gives an invalid size.
 */
#include "platform/Interface/Inspector.h"

#include <QWidget>

Inspector::Inspector(QObject *parent) : QObject(parent) {}

Inspector::~Inspector() = default;

QString Inspector::inspectedObjectsPredicate()
{
    inspectObjects();
    return {};
}

QSize Inspector::largestViewSize()
{
    QWidget *view = inspectorView();
    return view ? view->sizeHint() : QSize();
}
