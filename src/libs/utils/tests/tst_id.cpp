/*
 * Checks the mapping between names and the numbers that identify them. A new name takes the next
 * number of a process-wide counter and a known name gets its old number back, also when several
 * threads ask at once. Because of that shared counter, the tests on exact numbers depend on which
 * names were interned before. The rest covers null ids, derived names, streaming and metatype
 * names.
 */
#include <utils/id.h>

#include <testsupport/messagecapture.h>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>
#include <QMetaType>
#include <QVariant>

#include <thread>
#include <vector>

using Utils::Id;

TEST(Id, NumbersStartAtTenMillionAndKnownNamesKeepTheirs)
{
    // Each test case runs in a fresh process, so this is the first name.
    const Id first("Test.First");
    EXPECT_EQ(first.uniqueIdentifier(), 10000000u);
    const Id second("Test.Second");
    EXPECT_EQ(second.uniqueIdentifier(), 10000001u);
    EXPECT_EQ(Id("Test.First"), first);
    EXPECT_EQ(Id::fromString(u"Test.Second"), second);
}

TEST(Id, NullAndNames)
{
    EXPECT_FALSE(Id().isValid());
    EXPECT_TRUE(Id().name().isEmpty());
    EXPECT_FALSE(Id::fromString(QString()).isValid());
    EXPECT_EQ(Id("Core.Undo").toString(), QStringLiteral("Core.Undo"));
    // No name was interned under 42, so the id has a number but an empty name.
    EXPECT_TRUE(Id::fromNumber(42).name().isEmpty());
}

TEST(Id, InterningAnEmptyNameReportsAndYieldsNull)
{
    TestSupport::MessageCapture capture;
    // Empty text and a null pointer both fail the same check, each with its own message and the
    // number 0.
    EXPECT_EQ(Id::idFromName("", 0), 0u);
    EXPECT_EQ(Id::idFromName(nullptr, 0), 0u);
    const QStringList messages = capture.messages();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages.first().startsWith("SOFT ASSERT ["));
    EXPECT_TRUE(messages.first().contains("\"name && *name\" in "));
}

TEST(Id, DerivedIdentifiers)
{
    EXPECT_EQ(Id("Core.Group").withSuffix(2), Id("Core.Group2"));
    EXPECT_EQ(Id("Core.Exit").withPrefix(u"x."), Id("x.Core.Exit"));
}

TEST(Id, StreamsByName)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << Id("Core.Menu.File");
    }
    QDataStream in(bytes);
    Id read;
    in >> read;
    // Numbers follow the order of interning and can differ between runs, so the name is what has
    // to survive the stream.
    EXPECT_EQ(read, Id("Core.Menu.File"));
    EXPECT_EQ(read.name(), QByteArray("Core.Menu.File"));
}

TEST(Id, NonAsciiNamesRoundTrip)
{
    const QString name = QString::fromUtf8("Menü.Größe");
    const Id id = Id::fromString(name);
    EXPECT_EQ(id.toString(), name);
    EXPECT_EQ(Id::fromString(name), id);
}

TEST(Id, ConcurrentInterningYieldsOneNumber)
{
    // Marks the counter. If this is N, the 200 shared names take N + 1 to N + 200, and the closing
    // name gets N + 201. A name interned twice in a race would push it higher.
    const quintptr before = Id("Concurrent.Before").uniqueIdentifier();
    constexpr int threadCount = 8;
    // Sized in advance, so each thread writes its own element without a lock and nothing is
    // reallocated.
    std::vector<quintptr> results(threadCount);
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i) {
        // The index is captured by value, because the loop changes it while the threads run.
        threads.emplace_back([&results, i] {
            for (int n = 0; n < 200; ++n)
                Id::fromString(QStringLiteral("Shared.Name%1").arg(n));
            results[i] = Id::fromString(u"Shared.Name100").uniqueIdentifier();
        });
    }
    for (auto &t : threads)
        t.join();
    for (quintptr r : results)
        EXPECT_EQ(r, results.front());
    // 200 distinct names were interned, each exactly once.
    EXPECT_EQ(Id("Concurrent.After").uniqueIdentifier(), before + 201u);
}

TEST(Id, MetaTypeNames)
{
    EXPECT_STREQ(QMetaType::fromType<Utils::Id>().name(), "Utils::Id");
    EXPECT_STREQ(QMetaType::fromType<Utils::Key>().name(), "Utils::Key");
    // KeyList and Store are aliases, so the metatype reports the template behind them.
    EXPECT_STREQ(QMetaType::fromType<Utils::KeyList>().name(), "QList<Utils::Key>");
    EXPECT_STREQ(QMetaType::fromType<Utils::Store>().name(), "QMap<Utils::Key,QVariant>");
    const QVariant v = QVariant::fromValue(Id("Core.Copy"));
    EXPECT_EQ(v.value<Id>(), Id("Core.Copy"));
}
