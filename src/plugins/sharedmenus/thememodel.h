#pragma once

#include <QAbstractListModel>
#include <QList>

namespace Utils {
class Settings;
}

namespace SharedMenus {

// The installed themes with the chosen one marked; choosing another stores
// it for the next start.
class ThemeModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Roles { NameRole = Qt::UserRole + 1, CurrentRole };

    explicit ThemeModel(Utils::Settings *settings);
    ~ThemeModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE void act(int index);

private:
    struct Entry
    {
        QString id;
        QString name;
    };

    void updateCurrentTheme();

    Utils::Settings *m_settings;
    QList<Entry> m_themes;
    QString m_currentTheme;
};

} // namespace SharedMenus
