/*
 * Keeps the notices of a bar and two levels of suppression: a set in each bar, and one shared by
 * all bars that is mirrored to the settings. Views call triggerButton(), cancel(),
 * doNotShowAgain() and chooseComboItem(), which change the list and run the entry's callbacks, and
 * learn of list changes through changed(). initialize() must run before the first global
 * suppression, as it replaces the shared set and supplies the settings to write to.
 */
#include "infobar.h"

#include "softassert.h"

#include <QSettings>

#include <algorithm>

namespace Utils {

namespace {

const char SuppressedWarningsKey[] = "SuppressedWarnings";

QSet<Id> &suppressedForGood()
{
    static QSet<Id> ids;
    return ids;
}

} // namespace

QSettings *InfoBar::m_settings = nullptr;

void InfoBar::writeSuppressedGlobally()
{
    // Without settings, suppression still works but lasts only for this run.
    if (!m_settings)
        return;
    const QSet<Id> &ids = suppressedForGood();
    if (ids.isEmpty()) {
        m_settings->remove(QLatin1String(SuppressedWarningsKey));
        return;
    }
    QStringList names;
    for (const Id id : ids)
        names << id.toString();
    m_settings->setValue(QLatin1String(SuppressedWarningsKey), names);
}

// Checks neither suppression nor duplicates; callers that care ask isSuppressed() and
// containsInfo() first.
void InfoBar::addInfo(const InfoBarEntry &entry)
{
    m_entries.append(entry);
    emit changed();
}

void InfoBar::removeInfo(Id id)
{
    const qsizetype removed = m_entries.removeIf([id](const InfoBarEntry &entry) { return entry.id() == id; });
    // Two entries with the same id go with one signal; an unknown id gives none.
    if (removed > 0)
        emit changed();
}

void InfoBar::triggerButton(InfoBarEntry entry, int buttonIndex)
{
    const QList<InfoBarEntry::Button> buttons = entry.buttons();
    SOFT_ASSERT(buttonIndex >= 0 && buttonIndex < buttons.size(), return);
    const InfoBarEntry::Button button = buttons.at(buttonIndex);
    switch (button.action) {
    case InfoBarEntry::ButtonAction::KeepEntry:
        break;
    case InfoBarEntry::ButtonAction::RemoveEntry:
        removeInfo(entry.id());
        break;
    case InfoBarEntry::ButtonAction::SuppressInBar:
        removeInfo(entry.id());
        suppressInfo(entry.id());
        break;
    case InfoBarEntry::ButtonAction::SuppressGlobally:
        removeInfo(entry.id());
        suppressGlobally(entry.id());
        break;
    }
    // The callback runs last, when the entry is already gone or suppressed. A button lacking one
    // has still had its action carried out.
    SOFT_ASSERT(button.callback, return);
    button.callback();
}

void InfoBar::cancel(InfoBarEntry entry)
{
    // Here the callback comes first, so it still finds the entry in the bar. If it removes the
    // entry itself, the removal below does nothing.
    if (const auto callback = entry.cancelButtonCallback())
        callback();
    removeInfo(entry.id());
}

void InfoBar::doNotShowAgain(InfoBarEntry entry)
{
    removeInfo(entry.id());
    suppressGlobally(entry.id());
}

void InfoBar::chooseComboItem(InfoBarEntry entry, int index)
{
    const InfoBarEntry::ComboInfo combo = entry.comboInfo();
    // A display may pass -1 for "nothing selected", which is ignored.
    if (index < 0 || index >= combo.items.size() || !combo.callback)
        return;
    combo.callback(combo.items.at(index));
}

bool InfoBar::containsInfo(Id id) const
{
    return std::any_of(m_entries.cbegin(), m_entries.cend(),
                       [id](const InfoBarEntry &entry) { return entry.id() == id; });
}

void InfoBar::suppressInfo(Id id)
{
    m_suppressed.insert(id);
}

bool InfoBar::isSuppressed(Id id) const
{
    return m_suppressed.contains(id) || isSuppressedGlobally(id);
}

void InfoBar::suppressGlobally(Id id)
{
    suppressedForGood().insert(id);
    writeSuppressedGlobally();
}

bool InfoBar::isSuppressedGlobally(Id id)
{
    return suppressedForGood().contains(id);
}

QSet<Id> InfoBar::globallySuppressed()
{
    return suppressedForGood();
}

void InfoBar::initialize(QSettings *settings)
{
    m_settings = settings;
    SOFT_ASSERT(m_settings, return);
    QSet<Id> ids;
    const QStringList names = m_settings->value(QLatin1String(SuppressedWarningsKey)).toStringList();
    for (const QString &name : names)
        ids.insert(Id::fromString(name));
    suppressedForGood() = ids;
}

} // namespace Utils
