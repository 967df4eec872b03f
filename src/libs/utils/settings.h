#pragma once

#include "key.h"

#include <QSettings>

namespace Utils {

// The program's settings object: QSettings addressed by Latin-1 keys.
class Settings : public QSettings
{
public:
    using QSettings::QSettings;

    // INI format, user scope, organisation "Tarnwick", application "ZIZIdozivez".
    static Settings *create(QObject *parent = nullptr);

    QVariant value(const Key &key, const QVariant &def) const { return QSettings::value(key.toString(), def); }
    QVariant value(const Key &key) const { return QSettings::value(key.toString()); }
    void setValue(const Key &key, const QVariant &value);
    void remove(const Key &key) { QSettings::remove(key.toString()); }
    void beginGroup(const Key &prefix) { QSettings::beginGroup(prefix.toString()); }
    bool contains(const Key &key) const { return QSettings::contains(key.toString()); }

    // A file QSettings cannot parse is replaced at the next write: it is
    // copied beside first ("<file>.invalid", numbered when taken). Returns
    // where the copy is, empty when the file is fine or the copy failed;
    // later calls return the same copy.
    QString keepInvalidFile();
    QString invalidFileCopy() const { return m_invalidFileCopy; }

private:
    QString m_invalidFileCopy;
    bool m_invalidFileChecked = false;
};

// Converts stores (and lists holding them) into QVariantMaps with QString
// keys, the form QSettings can write.
QVariant mapEntryFromStoreEntry(const QVariant &value);

} // namespace Utils
