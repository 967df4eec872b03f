// The token record and the token file's scrambling, without a service.
#include <kyraaccount/jwt.h>
#include <kyraaccount/tokenfile.h>

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <QTimeZone>

#include <sys/stat.h>

using KyraAccount::Jwt;

namespace {

QString part(const QByteArray &json)
{
    return QString::fromLatin1(json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString token(const QByteArray &payload)
{
    return "eyJhbGciOiJIUzI1NiJ9." + part(payload) + ".c2ln";
}

TEST(Jwt, ClaimsAreReadInUtc)
{
    Jwt record;
    ASSERT_TRUE(record.setToken(token(R"({"iss":"https://id.test","iat":1767222000,"exp":1767225600})")));
    EXPECT_EQ(record.expiresAt(), QDateTime(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::UTC));
    EXPECT_EQ(record.issuedAt(), record.expiresAt().addSecs(-3600));
    // Equal QDateTimes may differ in their time zone, since == compares the moment, so UTC is
    // checked separately.
    EXPECT_EQ(record.expiresAt().timeSpec(), Qt::UTC);
    EXPECT_EQ(record.issuer(), "https://id.test");
}

TEST(Jwt, UrlSafeAlphabetAndMissingPaddingDecode)
{
    // Chosen so that the payload's base64url holds both '-' and '_'.
    const QByteArray payload = R"({"exp":1767225600,"iss":">>>???"})";
    const QString encoded = part(payload);
    ASSERT_TRUE(encoded.contains('-') && encoded.contains('_')) << encoded.toStdString();
    Jwt record;
    ASSERT_TRUE(record.setToken("h." + encoded + ".s"));
    EXPECT_EQ(record.issuer(), QString::fromUtf8(">>>???"));
    // "iat" is left out here: the token is still taken, and the time is an invalid QDateTime.
    EXPECT_FALSE(record.issuedAt().isValid());
}

TEST(Jwt, TokensWhoseClaimsCannotBeReadAreRefusedWhole)
{
    const QString valid = token(R"({"iss":"kept","iat":100,"exp":200})");
    // Grouped by what is wrong: the number of segments, a payload that does not decode, one that
    // is no object, "exp" absent or not a whole number, "iat" or "iss" of the wrong type.
    const QString refused[] = {
        "a.b",
        "a.b.c.d",
        "",
        "h.." ,
        "h." + part(R"({"exp":200})") + "!.s",
        "h.***.s",
        token("[1,2]"),
        token("not json"),
        token(R"({"iat":100})"),
        token(R"({"exp":"200"})"),
        token(R"({"exp":200.5})"),
        token(R"({"exp":null})"),
        token(R"({"exp":200,"iat":"100"})"),
        token(R"({"exp":200,"iss":7})"),
    };
    for (const QString &text : refused) {
        Jwt record;
        // A good token goes in first, so that a refused one can be seen to leave the token and all
        // its claims as they were.
        ASSERT_TRUE(record.setToken(valid));
        EXPECT_FALSE(record.setToken(text)) << text.toStdString();
        EXPECT_EQ(record.token(), valid) << text.toStdString();
        EXPECT_EQ(record.issuer(), "kept");
        EXPECT_EQ(record.issuedAt().toSecsSinceEpoch(), 100);
        EXPECT_EQ(record.expiresAt().toSecsSinceEpoch(), 200);
    }
}

TEST(Scramble, IsItsOwnInverseAndRepeatsTheKeyEvery32Bytes)
{
    // 40 bytes are one whole key of 32 and the first 8 bytes of its repetition.
    const QByteArray data(40, '\0');
    const QByteArray scrambled = KyraAccount::scramble(data);
    ASSERT_EQ(scrambled.size(), 40);
    // XOR with zeros shows the key itself.
    EXPECT_EQ(scrambled.mid(32, 8), scrambled.left(8));
    EXPECT_EQ(scrambled.left(32), QCryptographicHash::hash(ORVEX_TEST_PASSPHRASE, QCryptographicHash::Sha256));

    const QByteArray text = R"({"zel_designer_jwt": "abc"})";
    // Two calls of a function that changes nothing would also give the text back; this line rules
    // that out.
    EXPECT_NE(KyraAccount::scramble(text), text);
    EXPECT_EQ(KyraAccount::scramble(KyraAccount::scramble(text)), text);
    EXPECT_TRUE(KyraAccount::scramble({}).isEmpty());
}

// The mask also keeps the set-id and sticky bits, so one set by mistake would fail the comparison.
mode_t modeOf(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(TokenFile, WritingLeavesAnExistingFolderAsItIsAndMakesMissingOnes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString shared = dir.filePath("resources");
    ASSERT_TRUE(QDir().mkdir(shared));
    // mkdir() is subject to the process's umask, so the mode is set explicitly.
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0755), 0);

    const struct
    {
        QString file;
        // For the second case, the outermost folder made and not the file's own parent, so its
        // mode shows how the parents are made.
        QString folder;
        mode_t folderMode;
    } cases[] = {
        {shared + "/kyac", shared, 0755},                             // the user's folder keeps its mode
        {dir.filePath("missing/parent/kyac"), dir.filePath("missing"), 0700}, // made with its parents
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        EXPECT_EQ(KyraAccount::TokenFile::write(c.file, "bytes"), std::nullopt);
        EXPECT_EQ(KyraAccount::TokenFile::read(c.file).bytes, "bytes");
        EXPECT_EQ(modeOf(c.file), 0600u);
        EXPECT_EQ(modeOf(c.folder), c.folderMode);
    }

    // A file where a folder must be: a failure, not a crash or a write elsewhere.
    EXPECT_TRUE(KyraAccount::TokenFile::write(shared + "/kyac/inside", "other").has_value());
    // "kyac" is the file the first case wrote; it has to come through the failed write unchanged.
    EXPECT_EQ(KyraAccount::TokenFile::read(shared + "/kyac").bytes, "bytes");
}

} // namespace
