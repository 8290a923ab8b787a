#pragma once

#include "platform/Foundation/Notification.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

// A registration that ends when the last copy of the handle goes.
class NotificationObserver;
using NotificationObserverHandle = std::shared_ptr<NotificationObserver>;

// The default notification centre: observers register for a name (or every
// name, with an empty one) and optionally for one sender; posting calls them
// in registration order on the calling thread. An observer owned by a QObject
// is removed when that object is destroyed.
class NotificationCenter
{
public:
    using Callback = std::function<void(const Notification &)>;

    static NotificationCenter &defaultCenter();

    // Registers for as long as owner lives (or until removeObserver).
    void addObserver(QObject *owner, const QString &name, Callback callback, const void *sender = nullptr);
    // Registers for as long as the returned handle is held.
    [[nodiscard]] NotificationObserverHandle addObserver(const QString &name, Callback callback,
                                                         const void *sender = nullptr);

    void removeObserver(QObject *owner, const QString &name = {});

    void postNotification(const Notification &notification);
    void postNotification(const QString &name, const QVariantMap &userInfo = {});
    void postNotification(const QString &name, QObject *object, const QVariantMap &userInfo = {});
    template<class T>
    void postNotification(const QString &name, const std::shared_ptr<T> &object, const QVariantMap &userInfo = {})
    {
        postNotification(Notification{name, std::any(object), object.get(), userInfo});
    }

    int observerCount() const;

private:
    friend class NotificationObserver;
    struct Entry
    {
        quint64 id;
        QString name;
        const void *sender;
        Callback callback;
        bool ownedByQObject;
        QPointer<QObject> owner;
        bool removed = false;
    };
    quint64 add(Entry entry);
    void removeId(quint64 id);

    std::vector<std::shared_ptr<Entry>> mEntries;
    quint64 mNextId = 1;
};

class NotificationObserver
{
public:
    explicit NotificationObserver(quint64 id) : mId(id) {}
    ~NotificationObserver();
    NotificationObserver(const NotificationObserver &) = delete;
    NotificationObserver &operator=(const NotificationObserver &) = delete;

private:
    quint64 mId;
};
