/*
 * Exercises four small parts of the platform layer with no window or file: the assertion macros,
 * the notification center, the main-thread mark and the text form of points, sizes and rectangles.
 * Two of the areas work on state shared by the whole process, namely the default notification
 * center and the C and Qt locales. Tests there measure against the state they found, or set the
 * locales again before they end.
 */
#include "platform/Coding/GeometryStrings.h"
#include "platform/Foundation/MainThread.h"
#include "platform/Foundation/NotificationCenter.h"
#include "platform/Foundation/PlatformException.h"

#include <QLocale>
#include <QThread>
#include <clocale>
#include <gtest/gtest.h>

TEST(PlatformException, ParameterCheckCarriesStandardTextFileAndLine)
{
    int line = 0;
    try {
        // __LINE__ + 1 names the line right below, so this statement must stay directly above the
        // assertion it measures.
        line = __LINE__ + 1;
        GN_PARAMETER_ASSERT(1 == 2);
        FAIL() << "no exception";
    } catch (const PlatformException &e) {
        EXPECT_EQ(e.reason(), QStringLiteral("Invalid parameter not satisfying: 1 == 2"));
        EXPECT_TRUE(e.file().endsWith(QStringLiteral("PlatformBasicsTest.cpp")));
        EXPECT_EQ(e.line(), line);
    }
    try {
        GN_ASSERT_DESCRIPTION(false, QStringLiteral("Fonts array is nil"));
        FAIL() << "no exception";
    } catch (const PlatformException &e) {
        EXPECT_EQ(e.reason(), QStringLiteral("Fonts array is nil"));
    }
}

TEST(NotificationCenter, FiltersByNameAndSenderAndDropsDeadOwners)
{
    auto &center = NotificationCenter::defaultCenter();
    // The default center is shared by the process, so the end of the test compares with this
    // count, not with 0.
    const int before = center.observerCount();
    auto sender = std::make_shared<int>(7);
    auto other = std::make_shared<int>(8);
    int anySender = 0, fromSender = 0, ownerCalls = 0;
    std::shared_ptr<int> received;
    {
        auto h1 = center.addObserver(QStringLiteral("FontChanged"), [&](const Notification &n) {
            ++anySender;
            received = n.objectAs<int>();
        });
        auto h2 = center.addObserver(QStringLiteral("FontChanged"), [&](const Notification &) { ++fromSender; },
                                     sender.get());
        auto *owner = new QObject;
        center.addObserver(owner, QStringLiteral("FontChanged"), [&](const Notification &) { ++ownerCalls; });

        center.postNotification(QStringLiteral("FontChanged"), sender);
        center.postNotification(QStringLiteral("FontChanged"), other);
        center.postNotification(QStringLiteral("SetChanged"), sender);
        // "FontChanged" was posted twice and "SetChanged" once: the observer without a sender
        // filter counts 2, the one bound to sender counts 1.
        EXPECT_EQ(anySender, 2);
        EXPECT_EQ(fromSender, 1);
        EXPECT_EQ(ownerCalls, 2);
        EXPECT_EQ(received, other);

        // The owner's registration returns no handle that is kept here; deleting the QObject is
        // what ends it. The next post raises anySender to 3 while ownerCalls stays 2.
        delete owner;
        center.postNotification(QStringLiteral("FontChanged"), sender);
        EXPECT_EQ(ownerCalls, 2);
    }
    // Handles gone: nothing is left registered.
    EXPECT_EQ(center.observerCount(), before);
    center.postNotification(QStringLiteral("FontChanged"), sender);
    EXPECT_EQ(anySender, 3);
}

TEST(NotificationCenter, ObserverMayRemoveAnotherWhilePosting)
{
    auto &center = NotificationCenter::defaultCenter();
    // Declared before the first observer so that its callback can refer to it. The first is
    // registered before the second and so must run first for the count to stay 0.
    NotificationObserverHandle second;
    int secondCalls = 0;
    auto first = center.addObserver(QStringLiteral("X"), [&](const Notification &) { second.reset(); });
    second = center.addObserver(QStringLiteral("X"), [&](const Notification &) { ++secondCalls; });
    center.postNotification(QStringLiteral("X"));
    EXPECT_EQ(secondCalls, 0);
}

TEST(MainThread, MarksTheCallingThread)
{
    MainThread::markCurrentThread();
    EXPECT_TRUE(MainThread::isMainThread());
    // Starts as true, so the test also fails if the thread's function never runs.
    bool elsewhere = true;
    auto *t = QThread::create([&] { elsewhere = MainThread::isMainThread(); });
    t->start();
    t->wait();
    delete t;
    EXPECT_FALSE(elsewhere);
}

TEST(GeometryStrings, RoundTripsInTheCLocaleWhateverTheUserLocale)
{
    const char *old = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string the pointer refers
    // to.
    const std::string saved = old ? old : "C";
    std::setlocale(LC_ALL, "de_DE.UTF-8"); // may not exist; the C locale is kept then
    // German writes 12,5 for 12.5, and that comma would clash with the one between the numbers.
    QLocale::setDefault(QLocale(QLocale::German));

    const QRectF r(12.5, -3, 612, 792.25);
    EXPECT_EQ(GeometryStrings::stringFromRect(r), QStringLiteral("{{12.5, -3}, {612, 792.25}}"));
    EXPECT_EQ(GeometryStrings::rectFromString(GeometryStrings::stringFromRect(r)), r);
    EXPECT_EQ(GeometryStrings::stringFromPoint(QPointF(0, 1)), QStringLiteral("{0, 1}"));
    EXPECT_EQ(GeometryStrings::stringFromSize(QSizeF(8.5, 11)), QStringLiteral("{8.5, 11}"));
    EXPECT_EQ(GeometryStrings::sizeFromString(QStringLiteral("{8.5, 11}")), QSizeF(8.5, 11));
    EXPECT_EQ(GeometryStrings::pointFromString(QStringLiteral("{-1.5,2}")), QPointF(-1.5, 2));
    // Missing numbers stay 0; garbage gives the zero rectangle.
    EXPECT_EQ(GeometryStrings::rectFromString(QStringLiteral("{{1, 2}}")), QRectF(1, 2, 0, 0));
    EXPECT_EQ(GeometryStrings::rectFromString(QStringLiteral("nonsense")), QRectF());

    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, saved.c_str());
}
