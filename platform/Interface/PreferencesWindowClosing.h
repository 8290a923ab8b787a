#pragma once

#include "platform/Foundation/Notification.h"

// A preferences window that is closing: the panes hand it the notifications
// they post at closing, and it delivers them once the values the panes
// wrote have been committed.
class PreferencesWindowClosing
{
public:
    virtual ~PreferencesWindowClosing() = default;
    // Delivers the notification after the commit (at once when no closing
    // is under way).
    virtual void postAfterCommit(const Notification &notification) = 0;
};
