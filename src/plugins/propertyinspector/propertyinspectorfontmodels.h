/*
 * Declares two read-only list models that hand font data to QML. Row data is reached through the
 * role names, while the lookups and the line height are invoked directly. The style model is
 * driven by its family property: writing it replaces the rows and may also change the resolved
 * style name.
 */
#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QtQmlIntegration/qqmlintegration.h>

#include <vector>

namespace PropertyInspector {

// The font families the system knows, for the typography section's picker.
class PropertyInspectorFontFamilyModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // The values start above Qt::UserRole so that they do not collide with Qt's own roles.
    enum Roles { FamilyNameRole = Qt::UserRole + 1, FixedPitchRole, WritingSystemsRole };

    explicit PropertyInspectorFontFamilyModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE int indexOfFamily(const QString &family) const;
    // The font's ascent plus descent, rounded up; 0 without a family or size.
    Q_INVOKABLE int naturalLineHeight(const QString &family, const QString &styleName, int pixelSize) const;

private:
    // Filled by the constructor and not modified afterwards, so a row keeps its family for the
    // model's lifetime.
    QStringList m_families;
};

// The styles of one family, and the style the font matcher picks for it.
class PropertyInspectorFontStyleModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(QString family READ family WRITE setFamily NOTIFY familyChanged FINAL)
    Q_PROPERTY(QString resolvedStyleName READ resolvedStyleName NOTIFY resolvedStyleNameChanged FINAL)

public:
    enum Roles {
        StyleNameRole = Qt::UserRole + 1,
        WeightRole,
        ItalicRole,
        BoldRole,
        ScalableRole,
        SmoothlyScalableRole,
        FixedPitchRole,
        PointSizesRole,
    };

    // One row of the model. setFamily fills it by position from a brace list, so the field order
    // must match that list; swapping two of the bool fields would still compile.
    struct Style
    {
        QString styleName;
        int weight = 0;
        bool italic = false;
        bool bold = false;
        bool scalable = false;
        bool smoothlyScalable = false;
        bool fixedPitch = false;
        QList<int> pointSizes;
    };

    explicit PropertyInspectorFontStyleModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString family() const { return m_family; }
    void setFamily(const QString &family);
    QString resolvedStyleName() const { return m_resolvedStyleName; }

    Q_INVOKABLE int indexOfStyle(const QString &styleName) const;

signals:
    void familyChanged();
    void resolvedStyleNameChanged();

private:
    QString m_family;
    // Empty without a family, or when the matcher answers with a different one.
    QString m_resolvedStyleName;
    std::vector<Style> m_styles;
};

} // namespace PropertyInspector
