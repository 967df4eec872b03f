#pragma once

// Helpers of the fuzz targets: seeds written by the project's own code, and
// one input split into several named files.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace FuzzSupport {

inline void writeSeed(const char *directory, const QString &name, const QByteArray &bytes)
{
    QFile file(QDir(QString::fromLocal8Bit(directory)).filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write the seed %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
}

inline QByteArray bytesOf(const std::uint8_t *data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// "<first file>\n--- <name>\n<second file>…": the text before the first
// separator line is the first file; names are kept to a few harmless ones
// by the caller.
inline QList<std::pair<QByteArray, QByteArray>> splitFiles(const QByteArray &input, const QByteArray &firstName)
{
    QList<std::pair<QByteArray, QByteArray>> files;
    QByteArray name = firstName;
    QByteArray contents;
    for (const QByteArray &line : input.split('\n')) {
        if (line.startsWith("--- ")) {
            files.append({name, contents});
            name = line.mid(4).trimmed();
            contents.clear();
            continue;
        }
        contents += line + '\n';
    }
    files.append({name, contents});
    return files;
}

// The damaged kinds a file of any format meets, made from a good one: cut
// short, bits flipped, zeroed after its first `keep` bytes, another kind of
// file in its place (text, a PNG image, random bytes) and an empty one.
inline QList<std::pair<QString, QByteArray>> damagedCopies(const QByteArray &good, qsizetype keep = 0)
{
    QList<std::pair<QString, QByteArray>> copies;
    if (good.size() > 50)
        copies.append({QStringLiteral("damaged-truncated-to-50-bytes"), good.left(50)});
    copies.append({QStringLiteral("damaged-truncated-to-half"), good.left(good.size() / 2)});
    QByteArray flipped = good;
    for (qsizetype i = keep; i < flipped.size(); i += 7)
        flipped[i] = char(flipped[i] ^ (1 << (i % 8)));
    copies.append({QStringLiteral("damaged-bit-flips"), flipped});
    QByteArray zeroed = good;
    for (qsizetype i = keep; i < zeroed.size(); ++i)
        zeroed[i] = 0;
    copies.append({QStringLiteral("damaged-zeroed"), zeroed});
    copies.append({QStringLiteral("damaged-text-file"), QByteArray("Shopping list\nmilk\nbread\n").repeated(20)});
    // A 1 x 1 red PNG image.
    static const unsigned char png[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
        0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xde, 0x00,
        0x00, 0x00, 0x0c, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x00, 0x03, 0x01,
        0x01, 0x00, 0xc9, 0xfe, 0x92, 0xef, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60,
        0x82};
    copies.append({QStringLiteral("damaged-png-image"), QByteArray(reinterpret_cast<const char *>(png), sizeof png)});
    std::mt19937 generator(65);
    QByteArray random;
    for (int i = 0; i < 4096; ++i)
        random.append(char(generator()));
    copies.append({QStringLiteral("damaged-random-bytes"), random});
    copies.append({QStringLiteral("damaged-empty"), QByteArray()});
    return copies;
}

inline void writeDamagedSeeds(const char *directory, const QByteArray &good, qsizetype keep = 0)
{
    for (const auto &[name, bytes] : damagedCopies(good, keep))
        writeSeed(directory, name, bytes);
}

// The target's one application, made at the first call: Qt keeps argc and
// argv for the application's life, so they live as long.
template<typename Application>
Application &application(const char *name)
{
    static int argc = 1;
    static std::string programName = name;
    static char *argv[] = {programName.data(), nullptr};
    static Application instance(argc, argv);
    return instance;
}

// Silences Qt's messages: the targets read broken input on purpose.
inline void silenceMessages()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "%s\n", qPrintable(message));
            std::abort();
        }
    });
}

// The target's application on the offscreen platform, with Qt's messages
// silenced; made at the first call.
template<typename Application>
Application &offscreenApplication(const char *name)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application &instance = application<Application>(name);
    silenceMessages();
    return instance;
}

// The target's folder for the files it writes, made at the first call after
// the application and removed when the run ends, before the application goes.
inline const QTemporaryDir &temporaryDirectory()
{
    static QTemporaryDir directory;
    return directory;
}

} // namespace FuzzSupport
