/*
 * Supplies a font picker with two list models, one of the installed families and one of the styles
 * of a chosen family. The family list is taken once, at construction, while the style list is
 * rebuilt when setFamily receives a different name. Both answer data() by role and return an empty
 * QVariant for a row out of range or an unknown role. The index lookups go the other way, from a
 * name to its row.
 */
#include "propertyinspectorfontmodels.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>

#include <cmath>

namespace PropertyInspector {

PropertyInspectorFontFamilyModel::PropertyInspectorFontFamilyModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_families(QFontDatabase::families())
{}

int PropertyInspectorFontFamilyModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_families.size());
}

QVariant PropertyInspectorFontFamilyModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_families.size())
        return {};
    const QString &family = m_families.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case FamilyNameRole:
        return family;
    case FixedPitchRole:
        return QFontDatabase::isFixedPitch(family, QString());
    // The names are collected on every request and not kept with the row.
    case WritingSystemsRole: {
        QStringList names;
        for (QFontDatabase::WritingSystem system : QFontDatabase::writingSystems(family))
            names.append(QFontDatabase::writingSystemName(system));
        return names;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> PropertyInspectorFontFamilyModel::roleNames() const
{
    return {{Qt::DisplayRole, "display"},
            {FamilyNameRole, "familyName"},
            {FixedPitchRole, "fixedPitch"},
            {WritingSystemsRole, "writingSystems"}};
}

int PropertyInspectorFontFamilyModel::indexOfFamily(const QString &family) const
{
    // The match is exact and case-sensitive; a family that is not listed gives -1.
    return int(m_families.indexOf(family));
}

int PropertyInspectorFontFamilyModel::naturalLineHeight(const QString &family, const QString &styleName, int pixelSize) const
{
    if (family.isEmpty() || pixelSize <= 0)
        return 0;
    // The -1 arguments leave point size and weight at Qt's defaults; the pixel size set next
    // decides the size.
    QFont font(family, -1, -1, false);
    font.setPixelSize(pixelSize);
    if (!styleName.isEmpty())
        font.setStyleName(styleName);
    // Rounding up keeps a fractional height from being cut: 18.2 becomes 19.
    return int(std::ceil(QFontMetricsF(font).height()));
}

PropertyInspectorFontStyleModel::PropertyInspectorFontStyleModel(QObject *parent)
    : QAbstractListModel(parent)
{}

int PropertyInspectorFontStyleModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_styles.size());
}

QVariant PropertyInspectorFontStyleModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || std::size_t(index.row()) >= m_styles.size())
        return {};
    const Style &style = m_styles[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case StyleNameRole:
        return style.styleName;
    case WeightRole:
        return style.weight;
    case ItalicRole:
        return style.italic;
    case BoldRole:
        return style.bold;
    case ScalableRole:
        return style.scalable;
    case SmoothlyScalableRole:
        return style.smoothlyScalable;
    case FixedPitchRole:
        return style.fixedPitch;
    case PointSizesRole:
        return QVariant::fromValue(style.pointSizes);
    default:
        return {};
    }
}

QHash<int, QByteArray> PropertyInspectorFontStyleModel::roleNames() const
{
    return {{Qt::DisplayRole, "display"},
            {StyleNameRole, "styleName"},
            {WeightRole, "weight"},
            {ItalicRole, "italic"},
            {BoldRole, "bold"},
            {ScalableRole, "scalable"},
            {SmoothlyScalableRole, "smoothlyScalable"},
            {FixedPitchRole, "fixedPitch"},
            {PointSizesRole, "pointSizes"}};
}

void PropertyInspectorFontStyleModel::setFamily(const QString &family)
{
    // An unchanged name must not reset the model, since a reset makes views drop their current
    // row.
    if (family == m_family)
        return;
    QString resolved;
    if (!family.isEmpty()) {
        const QFontInfo info(QFont(family, -1, -1, false));
        // Qt's matcher answers with a substitute when the family is missing. The substitute's
        // style says nothing about this family, so the resolved style then stays empty. Case is
        // ignored because the matcher may report "Arial" for "arial".
        if (info.family().compare(family, Qt::CaseInsensitive) == 0)
            resolved = info.styleName();
    }
    // The family and its rows are replaced between begin and end of the reset, so views do not
    // read a half-changed list.
    beginResetModel();
    m_family = family;
    std::vector<Style> styles;
    for (const QString &name : QFontDatabase::styles(family)) {
        styles.push_back({name,
                          QFontDatabase::weight(family, name),
                          QFontDatabase::italic(family, name),
                          QFontDatabase::bold(family, name),
                          QFontDatabase::isScalable(family, name),
                          QFontDatabase::isSmoothlyScalable(family, name),
                          QFontDatabase::isFixedPitch(family, name),
                          QFontDatabase::pointSizes(family, name)});
    }
    m_styles = std::move(styles);
    endResetModel();
    // Emitted after the reset has ended, so a handler that calls indexOfStyle searches the new
    // rows.
    emit familyChanged();
    if (resolved != m_resolvedStyleName) {
        m_resolvedStyleName = resolved;
        emit resolvedStyleNameChanged();
    }
}

int PropertyInspectorFontStyleModel::indexOfStyle(const QString &styleName) const
{
    // Returns the first row with exactly this name, or -1 if the family has no such style.
    for (std::size_t index = 0; index < m_styles.size(); ++index) {
        if (m_styles[index].styleName == styleName)
            return int(index);
    }
    return -1;
}

} // namespace PropertyInspector
