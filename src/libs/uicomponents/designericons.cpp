/*
 * Builds icons for several modes and states from the glyphs of an icon font, following a JSON
 * description. loadIconSettings() takes the table from a shared cache or parses the file;
 * readDescription() then walks four nested levels, icon, area, state and mode, and buildEntry()
 * turns the settings gathered on the way into one IconFontHelper. icon() later flattens the states
 * and modes of one icon and area into glyph layers. Colours are looked up in Theme while an entry
 * is built, so loading a description may create the shared theme.
 */
#include "designericons.h"

#include "designertheme.h"

#include <designercore/model/exceptions.h>

#include <QCache>
#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMetaEnum>

namespace UIComponents {

namespace {

using Icon = ZizIdozivez::Icons::Icon;

// Tables already read, by the path exactly as given.
QCache<QString, DesignerIcons::IconsMap> &loadCache()
{
    // Tables are inserted with cost 1, so the limit means 100 files; beyond it QCache drops the
    // least recently used. All DesignerIcons objects share this cache, and it owns its tables.
    static QCache<QString, DesignerIcons::IconsMap> cache(100);
    return cache;
}

// Looks the name up in the meta object, so Enum has to be registered there, as Q_ENUM does. An
// unknown name gives an empty optional and no error, which lets readLevel() tell level keys from
// settings.
template<typename Enum>
std::optional<Enum> enumValue(const QString &key)
{
    bool ok = false;
    const int value = QMetaEnum::fromType<Enum>().keyToValue(key.toLatin1().constData(), &ok);
    if (!ok)
        return {};
    return static_cast<Enum>(value);
}

// The object completed by every key of the inherited object that it lacks;
// objects under the same key are merged the same way.
QJsonObject mergeJsonObjects(const QJsonObject &object, const QJsonObject &inherited)
{
    // The object's own value wins a clash: own size "16x16" with inherited size "20x20" and a
    // color keeps "16x16" and gains the color.
    QJsonObject result = object;
    for (auto it = inherited.begin(); it != inherited.end(); ++it) {
        const auto own = result.constFind(it.key());
        if (own == result.constEnd())
            result.insert(it.key(), it.value());
        else if (own->isObject() && it->isObject())
            result.insert(it.key(), mergeJsonObjects(own->toObject(), it->toObject()));
    }
    return result;
}

// Throws when the key is absent. A value that isn't a string comes back empty, which the size and
// enumeration conversions then reject.
QString stringValue(const QJsonObject &object, const char *key)
{
    if (!object.contains(QLatin1StringView(key)))
        throw DesignerCore::InvalidArgumentException(QString::fromLatin1(key));
    return object.value(QLatin1StringView(key)).toString();
}

// "24x16" gives width 24 and height 16; "24", "24x" and "24x16x8" throw, since exactly two whole
// numbers are needed.
QSize sizeValue(const QString &text)
{
    const QStringList parts = text.split('x');
    if (parts.size() != 2)
        throw DesignerCore::InvalidArgumentException(QStringLiteral("size"));
    bool widthOk = false;
    bool heightOk = false;
    const int width = parts.at(0).toInt(&widthOk);
    const int height = parts.at(1).toInt(&heightOk);
    if (!widthOk || !heightOk)
        throw DesignerCore::InvalidArgumentException(QStringLiteral("size"));
    return {width, height};
}

template<typename Enum>
Enum enumValueOf(const QString &text, const char *key)
{
    const std::optional<Enum> value = enumValue<Enum>(text);
    if (!value)
        throw DesignerCore::InvalidArgumentException(QString::fromLatin1(key));
    return *value;
}

// Needs iconName, color, size, mode and state. The first one missing or malformed ends the work
// with a message and a default helper, so the caller still gets an entry to put in the table.
IconFontHelper buildEntry(const QJsonObject &object)
{
    try {
        const QString iconName = stringValue(object, "iconName");
        const QString colorName = stringValue(object, "color");
        const auto colorRole = enumValueOf<Utils::Theme::Color>(colorName, "color");
        const QSize size = sizeValue(stringValue(object, "size"));
        const auto mode = enumValueOf<DesignerIcons::Mode>(stringValue(object, "mode"), "mode");
        const auto state = enumValueOf<DesignerIcons::State>(stringValue(object, "state"), "state");
        std::optional<Icon> icon;
        // Tested before the enumeration lookup: this name leaves the icon unset, and the entry
        // then has a colour and a size but an empty glyph.
        if (iconName != QLatin1StringView("transparent"))
            icon = enumValueOf<Icon>(iconName, "iconName");
        return IconFontHelper(icon, colorRole, size, QIcon::Mode(mode), QIcon::State(state));
    } catch (const DesignerCore::InvalidArgumentException &exception) {
        DesignerCore::Exception::showMessage("Faild to load IconFontHelper",
                                             exception.description().toUtf8().toStdString());
        return {};
    }
}

// Reads one level of the description: keys naming a value of the level's
// enumeration lead one level down, every other key is a setting handed down.
template<typename Enum, typename Next>
void readLevel(const QJsonObject &object, const QJsonObject &inherited, const char *levelName, Next &&next)
{
    // Inherited keys take part too, so a key may stand above the level it belongs to: a "Normal"
    // object directly under an icon is neither an area nor a state, is handed down past both
    // levels and is then read as a mode.
    const QJsonObject merged = mergeJsonObjects(object, inherited);
    QJsonObject handedDown = inherited;
    // Settings are collected in a pass of their own, because QJsonObject iterates in key order and
    // a child may come before a setting that it needs.
    for (auto it = merged.begin(); it != merged.end(); ++it) {
        if (!enumValue<Enum>(it.key()))
            handedDown.insert(it.key(), it.value());
    }
    for (auto it = merged.begin(); it != merged.end(); ++it) {
        const std::optional<Enum> value = enumValue<Enum>(it.key());
        if (!value)
            continue;
        // Replaced for each child in turn; this is how buildEntry() finds "state" and "mode"
        // although they are written as keys of the levels and not as settings.
        handedDown.insert(QLatin1StringView(levelName), it.key());
        if (!it->isObject()) {
            qWarning() << Q_FUNC_INFO << __LINE__ << "Value of the" << it.key() << "should be a json object.";
            continue;
        }
        next(*value, it->toObject(), handedDown);
    }
}

DesignerIcons::IconsMap readDescription(const QJsonObject &object)
{
    DesignerIcons::IconsMap icons;
    readLevel<DesignerIcons::IconId>(object, {}, "iconId", [&](auto iconId, const QJsonObject &iconObject,
                                                               const QJsonObject &iconInherited) {
        DesignerIcons::AreaMap &areas = icons[iconId];
        areas.clear();
        readLevel<DesignerIcons::Area>(iconObject, iconInherited, "area", [&](auto area, const QJsonObject &areaObject,
                                                                               const QJsonObject &areaInherited) {
            DesignerIcons::StateMap &states = areas[area];
            readLevel<DesignerIcons::State>(areaObject, areaInherited, "state", [&](auto state,
                                                                                     const QJsonObject &stateObject,
                                                                                     const QJsonObject &stateInherited) {
                DesignerIcons::ModeMap &modes = states[state];
                readLevel<DesignerIcons::Mode>(stateObject, stateInherited, "mode", [&](auto mode,
                                                                                         const QJsonObject &modeObject,
                                                                                         const QJsonObject &modeInherited) {
                    // readLevel() passes the mode's own object and the inherited settings apart,
                    // so they are joined here, the own ones taking precedence.
                    modes.insert(mode, buildEntry(mergeJsonObjects(modeObject, modeInherited)));
                });
            });
        });
    });
    return icons;
}

// Line (from 1) and offset within the line of a byte offset of the file.
std::pair<int, int> locateOffset(const QString &fileName, int offset)
{
    if (offset < 0)
        return {-1, -1};
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << Q_FUNC_INFO << __LINE__ << "Cannot open file" << fileName << "to get error line";
        return {-1, -1};
    }
    // With a first line of 2 bytes, newline included, and a second of 10, offset 5 gives {2, 3}:
    // position 2 after the first line isn't past 5, position 12 after the second is. The offset
    // within the line counts from 0.
    int line = 0;
    while (!file.atEnd()) {
        const qint64 start = file.pos();
        file.readLine();
        ++line;
        if (file.pos() > offset)
            return {line, int(offset - start)};
    }
    // Reached when the offset lies at or past the end of the file.
    return {line, -1};
}

} // namespace

// The colour is resolved once, here. m_colorRole keeps the role it came from, but a later change
// in the theme doesn't reach m_color.
IconFontHelper::IconFontHelper(std::optional<ZizIdozivez::Icons::Icon> icon,
                               Utils::Theme::Color colorRole,
                               QSize size,
                               QIcon::Mode mode,
                               QIcon::State state)
    : m_color(Theme::designerColor(colorRole))
    , m_size(size)
    , m_mode(mode)
    , m_state(state)
    , m_icon(icon)
    , m_colorRole(colorRole)
{
    // Without an icon the glyph stays an empty string. The value becomes a single 16-bit QChar, so
    // icon codes have to fit in 16 bits.
    if (icon)
        m_glyph = QString(QChar(static_cast<ushort>(*icon)));
}

Utils::StyleHelper::IconFontGlyph IconFontHelper::glyphLayer() const
{
    return {m_glyph, m_color, m_size, m_mode, m_state};
}

DesignerIcons::DesignerIcons(const QString &fontFamily, const QString &iconDescriptionPath)
    : m_fontFamily(fontFamily)
{
    if (!iconDescriptionPath.isEmpty())
        loadIconSettings(iconDescriptionPath);
}

QIcon DesignerIcons::icon(IconId icon, Area area) const
{
    QList<Utils::StyleHelper::IconFontGlyph> glyphs;
    // An icon or area that isn't in the table gives an empty map and so no layers. QMap iterates
    // in key order, so the layers for On come before those for Off.
    const StateMap states = m_icons.value(icon).value(area);
    for (const ModeMap &modes : states) {
        for (const IconFontHelper &entry : modes)
            glyphs.append(entry.glyphLayer());
    }
    return Utils::StyleHelper::fontIcon(m_fontFamily, glyphs);
}

void DesignerIcons::loadIconSettings(const QString &fileName)
{
    if (const IconsMap *cached = loadCache().object(fileName)) {
        m_icons = *cached;
        return;
    }

    QFile file(fileName);
    // Up to the point where the table is cleared below, a failure returns with the former icons
    // still in place.
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << Q_FUNC_INFO << __LINE__ << "Can not open file:" << fileName << file.errorString();
        return;
    }
    // The limit is in bytes, and a file of exactly 100000 still loads.
    if (file.size() > 100000) {
        qWarning() << Q_FUNC_INFO << __LINE__ << "Large File:" << fileName;
        return;
    }

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError) {
        // locateOffset() opens the file again by itself, to turn the parser's byte offset into a
        // line.
        file.close();
        const auto [line, offset] = locateOffset(fileName, error.offset);
        qWarning() << Q_FUNC_INFO << __LINE__ << "Json Parse Error - " << error.errorString()
                   << "---\t File: " << fileName << "---\t Line:" << line << "---\t File Offset:" << offset;
        return;
    }
    if (!document.isObject() && !document.isArray()) {
        qWarning() << Q_FUNC_INFO << __LINE__ << "Invalid Json Array in file: " << fileName;
        return;
    }

    m_icons.clear();
    if (document.isObject()) {
        m_icons = readDescription(document.object());
    } else {
        for (const QJsonValue element : document.array()) {
            // Elements read before a bad one stay in the table, but the return skips the cache, so
            // the next load parses the file again.
            if (!element.isObject()) {
                qWarning() << Q_FUNC_INFO << __LINE__ << "Invalid Json Array in file: " << fileName;
                return;
            }
            const IconsMap icons = readDescription(element.toObject());
            for (auto it = icons.begin(); it != icons.end(); ++it) {
                // A later element replaces an area as a whole: if the first gives an icon's
                // ToolbarArea an On state and the second gives it only Off, just Off remains.
                // Areas that the later element doesn't mention are kept.
                AreaMap &areas = m_icons[it.key()];
                for (auto area = it->begin(); area != it->end(); ++area)
                    areas.insert(area.key(), area.value());
            }
        }
    }
    // The cache takes ownership of this copy and may delete it at a later insert, which is why a
    // hit is copied out at once.
    loadCache().insert(fileName, new IconsMap(m_icons), 1);
}

} // namespace UIComponents
