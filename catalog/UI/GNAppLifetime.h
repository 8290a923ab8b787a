#pragma once

class QObject;

// Shared controllers that own windows are deleted when the application
// object starts to go, while the widget machinery still stands (a child of
// the application object would go only after it is torn down).
class GNAppLifetime
{
public:
    static void deleteAtExit(QObject *object);
};
