#include "platform/Interface/Inspector.h"

Inspector::Inspector(QObject *parent) : QObject(parent) {}

Inspector::~Inspector() = default;

QString Inspector::inspectedObjectsPredicate()
{
    inspectObjects();
    return {};
}
