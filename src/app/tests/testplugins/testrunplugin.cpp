/*
 * Holds test functions with fixed results; testRows runs once for each row from testRows_data,
 * passing for 2 and failing for 3.
 */
#include "testrunplugin.h"

#include <QTest>

void TestRunPlugin::testPasses()
{
    QVERIFY(true);
}

void TestRunPlugin::testAlsoPasses()
{
    QCOMPARE(1 + 1, 2);
}

void TestRunPlugin::testFails()
{
    QCOMPARE(1 + 1, 3);
}

void TestRunPlugin::testRows_data()
{
    QTest::addColumn<int>("value");
    QTest::newRow("good") << 2;
    QTest::newRow("bad") << 3;
}

void TestRunPlugin::testRows()
{
    QFETCH(int, value);
    QCOMPARE(value, 2);
}
