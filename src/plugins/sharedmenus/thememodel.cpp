/*
 * Lists the theme files of the resource directory once, at construction, and marks one as current.
 * The mark comes from the stored setting if that names a listed theme, otherwise from the theme in
 * effect. Choosing a row writes the setting, works out the mark again, notifies views and then
 * asks for a restart; the running theme is not switched here.
 */
#include "thememodel.h"

#include <coreplugin/icore.h>
#include <utils/applicationinfo.h>
#include <utils/settings.h>
#include <utils/theme/theme.h>

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace SharedMenus {

namespace {
const char themeKey[] = "Core/MavrenTheme";
} // namespace

ThemeModel::ThemeModel(Utils::Settings *settings)
    : m_settings(settings)
{
    const QDir directory(QString::fromStdString((Utils::applicationInfo().resourceDirectory / "themes").generic_string()));
    // Rows are sorted by file name, not by the name shown.
    const QFileInfoList files = directory.entryInfoList({"*.theme"}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &file : files) {
        const QSettings theme(file.absoluteFilePath(), QSettings::IniFormat);
        QString name = theme.value("ThemeName").toString();
        // Only a missing key gives "unnamed"; a key that is present but empty keeps its empty
        // name.
        if (!theme.contains("ThemeName"))
            name = QCoreApplication::translate("SharedMenus::ThemeModel", "unnamed");
        // Only the last suffix is dropped, so "x.dark.theme" gets the id "x.dark".
        m_themes.append({file.completeBaseName(), name});
    }
    updateCurrentTheme();
}

ThemeModel::~ThemeModel() = default;

void ThemeModel::updateCurrentTheme()
{
    const QString stored = m_settings ? m_settings->value(themeKey).toString() : QString();
    for (const Entry &entry : std::as_const(m_themes)) {
        // A stored id whose file is gone matches no entry and falls through to the theme in
        // effect.
        if (entry.id == stored) {
            m_currentTheme = stored;
            return;
        }
    }
    const Utils::Theme *theme = Utils::mavrenTheme();
    m_currentTheme = theme ? theme->id() : QString();
}

int ThemeModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_themes.size());
}

QVariant ThemeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_themes.size())
        return {};
    const Entry &entry = m_themes.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return entry.name;
    case CurrentRole:
        return entry.id == m_currentTheme;
    default:
        return {};
    }
}

QHash<int, QByteArray> ThemeModel::roleNames() const
{
    return {{NameRole, "name"}, {CurrentRole, "current"}};
}

void ThemeModel::act(int index)
{
    if (index < 0 || index >= m_themes.size())
        return;
    const QString id = m_themes.at(index).id;
    if (id == m_currentTheme)
        return;
    if (m_settings) {
        if (id.isEmpty())
            m_settings->remove(themeKey);
        else
            m_settings->setValue(themeKey, id);
    }
    // Has to follow the write above, since it reads the key back from the settings.
    updateCurrentTheme();
    // Both the old and the new row change their mark, so the whole list is announced.
    emit dataChanged(this->index(0), this->index(int(m_themes.size()) - 1), {CurrentRole});
    Core::ICore::promptRestart(
        QCoreApplication::translate("SharedMenus::ThemeModel", "The theme change will take effect after restart."));
}

} // namespace SharedMenus
