#pragma once

#include "id.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

QT_BEGIN_NAMESPACE
class QSettings;
QT_END_NAMESPACE

namespace Utils {

// One dismissible notice; notices with the same id count as the same one.
class InfoBarEntry
{
public:
    InfoBarEntry(Id id, const QString &text, const QString &title = {})
        : m_id(id)
        , m_text(text)
        , m_title(title)
    {}

    Id id() const { return m_id; }
    QString text() const { return m_text; }
    QString title() const { return m_title; }

private:
    Id m_id;
    QString m_text;
    QString m_title;
};

// Notices that views show; an id can be suppressed in one bar or, stored in
// the settings, for good.
class InfoBar : public QObject
{
    Q_OBJECT

public:
    void addInfo(const InfoBarEntry &entry);
    // Removes every entry with that id.
    void removeInfo(Id id);
    bool containsInfo(Id id) const;
    void suppressInfo(Id id);
    bool isSuppressed(Id id) const;
    QList<InfoBarEntry> entries() const { return m_entries; }

    // The ids suppressed for good, stored under "SuppressedWarnings".
    static void suppressGlobally(Id id);
    static bool isSuppressedGlobally(Id id);
    static QSet<Id> globallySuppressed();
    // Remembers the settings (not owned) and loads the suppressed ids from them.
    static void initialize(QSettings *settings);

signals:
    void changed();

private:
    static void writeSuppressedGlobally();

    QList<InfoBarEntry> m_entries;
    QSet<Id> m_suppressed;
    static QSettings *m_settings;
};

} // namespace Utils
