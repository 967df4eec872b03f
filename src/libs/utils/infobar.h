#pragma once

#include "id.h"
#include "infokind.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>

QT_BEGIN_NAMESPACE
class QSettings;
class QWidget;
QT_END_NAMESPACE

namespace Utils {

// One dismissible notice; notices with the same id count as the same one.
class InfoBarEntry
{
public:
    // What a click on an extra button does before its callback runs.
    enum class ButtonAction { KeepEntry = 0, RemoveEntry = 1, SuppressInBar = 2, SuppressGlobally = 3 };
    enum class GlobalSuppression { Disabled = 0, Enabled = 1 };

    struct Button
    {
        QString text;
        std::function<void()> callback;
        QString tooltip;
        ButtonAction action = ButtonAction::KeepEntry;
    };

    struct ComboItem
    {
        QString text;
        QVariant data;
    };

    struct ComboInfo
    {
        std::function<void(const ComboItem &)> callback;
        QList<ComboItem> items;
        QString tooltip;
        int currentIndex = -1;
    };

    using DetailsWidgetCreator = std::function<QWidget *()>;

    InfoBarEntry(Id id, const QString &text, const QString &title = {})
        : m_id(id)
        , m_text(text)
        , m_title(title)
    {}

    Id id() const { return m_id; }
    QString text() const { return m_text; }
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }

    InfoKind kind() const { return m_kind; }
    void setKind(InfoKind kind) { m_kind = kind; }

    QList<Button> buttons() const { return m_buttons; }
    void addCustomButton(const QString &text, const std::function<void()> &callback,
                         const QString &tooltip = {}, ButtonAction action = ButtonAction::KeepEntry)
    {
        m_buttons.append({text, callback, tooltip, action});
    }

    // An empty text gives an icon-only close button.
    QString cancelButtonText() const { return m_cancelButtonText; }
    std::function<void()> cancelButtonCallback() const { return m_cancelButtonCallback; }
    void setCancelButtonInfo(const std::function<void()> &callback) { m_cancelButtonCallback = callback; }
    void setCancelButtonInfo(const QString &text, const std::function<void()> &callback)
    {
        m_cancelButtonText = text;
        m_cancelButtonCallback = callback;
    }
    bool showDefaultCancelButton() const { return m_showDefaultCancelButton; }
    void setShowDefaultCancelButton(bool show) { m_showDefaultCancelButton = show; }

    // Enabled: the display offers "Do Not Show Again".
    GlobalSuppression globalSuppression() const { return m_globalSuppression; }
    void setGlobalSuppression(GlobalSuppression suppression) { m_globalSuppression = suppression; }

    // Set: the display offers "Show Details...".
    DetailsWidgetCreator detailsWidgetCreator() const { return m_detailsWidgetCreator; }
    void setDetailsWidgetCreator(const DetailsWidgetCreator &creator) { m_detailsWidgetCreator = creator; }

    ComboInfo comboInfo() const { return m_combo; }
    void setComboInfo(const QList<ComboItem> &items, const std::function<void(const ComboItem &)> &callback,
                      const QString &tooltip = {}, int currentIndex = -1)
    {
        m_combo = {callback, items, tooltip, currentIndex};
    }

private:
    Id m_id;
    QString m_text;
    QString m_title;
    InfoKind m_kind = InfoKind::Information;
    QList<Button> m_buttons;
    QString m_cancelButtonText;
    std::function<void()> m_cancelButtonCallback;
    GlobalSuppression m_globalSuppression = GlobalSuppression::Disabled;
    DetailsWidgetCreator m_detailsWidgetCreator;
    bool m_showDefaultCancelButton = true;
    ComboInfo m_combo;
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

    // What a display does on the user's clicks; the entry is taken by value
    // because removing it from the bar would otherwise free it.
    void triggerButton(InfoBarEntry entry, int buttonIndex);
    void cancel(InfoBarEntry entry);
    void doNotShowAgain(InfoBarEntry entry);
    void chooseComboItem(InfoBarEntry entry, int index);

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
