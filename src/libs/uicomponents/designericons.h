/*
 * Holds a table that leads from icon, area, state and mode to one glyph, and turns the part for
 * one icon and area into a QIcon. The enumerations serve twice: as keys of the nested maps and, by
 * the names of their values, as keys of the JSON description.
 */
#pragma once

#include <uicomponents/zizidozivezicons.h>
#include <utils/stylehelper.h>
#include <utils/theme/theme.h>

#include <QColor>
#include <QIcon>
#include <QJsonObject>
#include <QMap>
#include <QMetaType>
#include <QSize>
#include <QString>

#include <optional>

namespace UIComponents {

// One glyph of the icon font in a colour and size, for one icon mode and state.
class IconFontHelper
{
public:
    // Has no glyph, icon or colour role; this is also what a description entry that can't be read
    // turns into.
    IconFontHelper() = default;
    IconFontHelper(std::optional<ZizIdozivez::Icons::Icon> icon,
                   Utils::Theme::Color colorRole,
                   QSize size,
                   QIcon::Mode mode,
                   QIcon::State state);

    const QString &glyph() const { return m_glyph; }
    QColor color() const { return m_color; }
    QSize size() const { return m_size; }
    QIcon::Mode mode() const { return m_mode; }
    QIcon::State state() const { return m_state; }
    std::optional<ZizIdozivez::Icons::Icon> icon() const { return m_icon; }
    std::optional<Utils::Theme::Color> colorRole() const { return m_colorRole; }

    Utils::StyleHelper::IconFontGlyph glyphLayer() const;

private:
    QString m_glyph;
    QColor m_color;
    QSize m_size;
    QIcon::Mode m_mode = QIcon::Normal;
    QIcon::State m_state = QIcon::On;
    // Unset for an entry that draws no glyph, while m_colorRole is unset only in a
    // default-constructed object.
    std::optional<ZizIdozivez::Icons::Icon> m_icon;
    std::optional<Utils::Theme::Color> m_colorRole;
};

// Which glyph of the icon font each native icon draws, per area, state and
// mode, read from a JSON description file.
class DesignerIcons
{
    Q_GADGET

public:
    enum IconId { BackspaceIcon, MinimalDownArrowIcon, ShowBoundsIcon, SimpleCheckIcon };
    // The JSON reader finds the names through this registration, so renaming a value changes the
    // keys that description files may use.
    Q_ENUM(IconId)

    enum Area { ContextMenuArea, ToolbarArea, TopToolbarArea };
    Q_ENUM(Area)

    enum Mode { Normal = QIcon::Normal, Disabled = QIcon::Disabled, Hovered = QIcon::Active, Selected = QIcon::Selected };
    // The values equal those of QIcon, so a cast converts between them; in the JSON, QIcon::Active
    // is written "Hovered".
    Q_ENUM(Mode)

    enum State { On = QIcon::On, Off = QIcon::Off };
    Q_ENUM(State)

    using ModeMap = QMap<Mode, IconFontHelper>;
    using StateMap = QMap<State, ModeMap>;
    using AreaMap = QMap<Area, StateMap>;
    using IconsMap = QMap<IconId, AreaMap>;

    // The defaults allow construction without arguments; the table then stays empty until
    // loadIconSettings() is called.
    explicit DesignerIcons(const QString &fontFamily = ZizIdozivez::controlIconFontFamily(),
                           const QString &iconDescriptionPath = {});

    QIcon icon(IconId icon, Area area) const;
    void loadIconSettings(const QString &fileName);

    const IconsMap &iconsMap() const { return m_icons; }

private:
    QString m_fontFamily;
    IconsMap m_icons;
};

} // namespace UIComponents

Q_DECLARE_METATYPE(UIComponents::DesignerIcons)
