#include "app/SingleInstance.h"
#include "common/TestSupport.h"

#include <QUuid>

#include <thread>

#include <gtest/gtest.h>

TEST(SingleInstance, SecondCopyAsksTheFirstToComeForward)
{
    const QString name = "qv-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    CSingleInstance first(name);
    int asked = 0;
    first.SetOnActivate([&] { ++asked; });
    EXPECT_TRUE(first.ActivateRunningInstance());   // nobody runs yet
    EXPECT_FALSE(first.IsSecondInstance());

    CSingleInstance second(name);
    EXPECT_TRUE(second.IsSecondInstance());
    // The request is sent from a blocking socket: let the first copy answer meanwhile.
    bool none = true;
    std::thread asker([&] { none = second.ActivateRunningInstance(); });
    EXPECT_TRUE(TestSupport::WaitFor([&] { return asked == 1; }));
    asker.join();
    EXPECT_FALSE(none);
}

TEST(SingleInstance, LockIsFreeAfterTheFirstEnds)
{
    const QString name = "qv-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        CSingleInstance first(name);
        EXPECT_FALSE(first.IsSecondInstance());
    }
    CSingleInstance next(name);
    EXPECT_FALSE(next.IsSecondInstance());
}
