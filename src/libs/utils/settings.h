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
};

// Converts stores (and lists holding them) into QVariantMaps with QString
// keys, the form QSettings can write.
QVariant mapEntryFromStoreEntry(const QVariant &value);

} // namespace Utils
