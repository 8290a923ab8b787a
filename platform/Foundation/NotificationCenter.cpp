/*
 * Holds registrations in one list and calls the matching callbacks directly from
 * postNotification(), so a post returns only after its observers have run. Entries are shared
 * pointers: a post walks a copy of the list, and removal both erases an entry and sets its removed
 * flag, which the walk checks before each call. Nothing here locks, so calls from several threads
 * must be kept apart.
 */
#include "platform/Foundation/NotificationCenter.h"

#include <algorithm>

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

quint64 NotificationCenter::add(Entry entry)
{
    // Ids start at 1 and are not reused, so an old handle cannot match a later registration; the 0
    // that callers pass is replaced here.
    entry.id = mNextId++;
    mEntries.push_back(std::make_shared<Entry>(std::move(entry)));
    return mEntries.back()->id;
}

void NotificationCenter::removeId(quint64 id)
{
    for (auto it = mEntries.begin(); it != mEntries.end(); ++it) {
        if ((*it)->id == id) {
            (*it)->removed = true;
            mEntries.erase(it);
            return;
        }
    }
}

void NotificationCenter::addObserver(QObject *owner, const QString &name, Callback callback, const void *sender)
{
    if (!owner || !callback)
        return;
    // Asked before add(), or the new entry would count as an earlier one and destroyed would not
    // be connected.
    const bool firstForOwner = std::none_of(mEntries.begin(), mEntries.end(),
                                            [owner](const auto &e) { return e->ownedByQObject && e->owner == owner; });
    add(Entry{0, name, sender, std::move(callback), true, QPointer<QObject>(owner)});
    if (firstForOwner) {
        QObject::connect(owner, &QObject::destroyed, owner, [this, owner]() { removeObserver(owner); },
                         Qt::DirectConnection);
    }
}

NotificationObserverHandle NotificationCenter::addObserver(const QString &name, Callback callback, const void *sender)
{
    if (!callback)
        return nullptr;
    const quint64 id = add(Entry{0, name, sender, std::move(callback), false, {}});
    return std::make_shared<NotificationObserver>(id);
}

void NotificationCenter::removeObserver(QObject *owner, const QString &name)
{
    // During destruction the QPointer is already cleared, so compare the raw
    // address kept beside it as well.
    auto matches = [&](const std::shared_ptr<Entry> &e) {
        // A null owner matches whatever owner was asked for, so entries of objects already gone
        // are dropped too.
        return e->ownedByQObject && (e->owner == owner || e->owner.isNull()) && (name.isEmpty() || e->name == name);
    };
    // Flags go first: remove_if moves the pointers about, and a post under way still holds these
    // entries.
    for (auto &e : mEntries)
        if (matches(e))
            e->removed = true;
    mEntries.erase(std::remove_if(mEntries.begin(), mEntries.end(), matches), mEntries.end());
}

void NotificationCenter::postNotification(const Notification &notification)
{
    // Observers may add or remove observers while they run: walk a snapshot
    // and skip entries removed in the meantime.
    const auto snapshot = mEntries;
    for (const auto &e : snapshot) {
        if (e->removed)
            continue;
        if (e->ownedByQObject && e->owner.isNull())
            continue;
        if (!e->name.isEmpty() && e->name != notification.name)
            continue;
        if (e->sender && e->sender != notification.sender)
            continue;
        e->callback(notification);
    }
}

void NotificationCenter::postNotification(const QString &name, const QVariantMap &userInfo)
{
    postNotification(Notification{name, {}, nullptr, userInfo});
}

void NotificationCenter::postNotification(const QString &name, QObject *object, const QVariantMap &userInfo)
{
    // The any holds exactly a QObject *, so pointerAs() with a derived class answers null.
    postNotification(Notification{name, object ? std::any(object) : std::any(), object, userInfo});
}

int NotificationCenter::observerCount() const { return int(mEntries.size()); }

NotificationObserver::~NotificationObserver() { NotificationCenter::defaultCenter().removeId(mId); }
