/*
 * Wraps QSettings so that stores are written as plain maps and an unparsable file is backed up.
 * setValue() passes its value through mapEntryFromStoreEntry(); keepInvalidFile() has to run
 * before the next write replaces the file.
 */
#include "settings.h"

#include <QFile>

#include <utility>

namespace Utils {

Settings *Settings::create(QObject *parent)
{
    return new Settings(QSettings::IniFormat, QSettings::UserScope,
                        QStringLiteral("Tarnwick"), QStringLiteral("ZIZIdozivez"), parent);
}

QString Settings::keepInvalidFile()
{
    if (m_invalidFileChecked || status() != QSettings::FormatError)
        return m_invalidFileCopy;
    // Set before copying, so a missing file or a failed copy is not tried again.
    m_invalidFileChecked = true;
    const QString file = fileName();
    if (!QFile::exists(file))
        return {};
    QString copy = file + QStringLiteral(".invalid");
    // With x.ini.invalid and x.ini.invalid.1 taken, the copy becomes x.ini.invalid.2; older copies
    // are kept.
    for (int number = 1; QFile::exists(copy); ++number)
        copy = file + QStringLiteral(".invalid.%1").arg(number);
    if (QFile::copy(file, copy))
        m_invalidFileCopy = copy;
    return m_invalidFileCopy;
}

// Recurses through stores and lists; other types, a QVariantMap included, come back unchanged
// without a look inside.
QVariant mapEntryFromStoreEntry(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Store>()) {
        const Store store = value.value<Store>();
        QVariantMap map;
        for (auto it = store.cbegin(); it != store.cend(); ++it)
            map.insert(it.key().toString(), mapEntryFromStoreEntry(it.value()));
        return map;
    }
    if (value.metaType() == QMetaType::fromType<QVariantList>()) {
        QVariantList list;
        for (const QVariant &element : value.toList())
            list.append(mapEntryFromStoreEntry(element));
        return list;
    }
    return value;
}

void Settings::setValue(const Key &key, const QVariant &value)
{
    QSettings::setValue(key.toString(), mapEntryFromStoreEntry(value));
}

} // namespace Utils
