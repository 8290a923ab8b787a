/*
 * Deletes registered objects from one post routine, last registered first, so an object goes
 * before those registered ahead of it.
 */
#include "GNAppLifetime.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>

namespace {
QList<QPointer<QObject>> &objectsToDelete()
{
    static QList<QPointer<QObject>> objects;
    return objects;
}

void deleteObjects()
{
    // An object destroyed earlier leaves a null QPointer here, and deleting null does nothing.
    const QList<QPointer<QObject>> objects = std::exchange(objectsToDelete(), {});
    for (auto it = objects.crbegin(); it != objects.crend(); ++it)
        delete it->data();
}
} // namespace

void GNAppLifetime::deleteAtExit(QObject *object)
{
    if (objectsToDelete().isEmpty())
        qAddPostRoutine(deleteObjects);
    objectsToDelete().append(object);
}
