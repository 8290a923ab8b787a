#pragma once

#include <QString>
#include <QVariantMap>
#include <any>
#include <memory>

// A named notification with the object that posted it (or that it concerns)
// and an optional dictionary of details.
struct Notification
{
    QString name;
    std::any object;              // a shared_ptr<T>, a QObject *, or empty
    const void *sender = nullptr; // the object's identity, used for filtering
    QVariantMap userInfo;

    // The object when it was posted as std::shared_ptr<T>, else null.
    template<class T>
    std::shared_ptr<T> objectAs() const
    {
        if (auto p = std::any_cast<std::shared_ptr<T>>(&object))
            return *p;
        return nullptr;
    }
    // The object when it was posted as a plain pointer to T, else null.
    template<class T>
    T *pointerAs() const
    {
        if (auto p = std::any_cast<T *>(&object))
            return *p;
        return nullptr;
    }
};
