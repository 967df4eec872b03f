/*
 * Keeps two named colour lists in memory, loads them from the designer settings and writes a list
 * back whenever it changes. The selected list also exists as a second copy for display, padded
 * with empty strings to a fixed length, so adding or removing a colour has to update both copies.
 * Colours picked in the dialog or with the eye dropper are only announced through
 * currentColorChanged; they enter a list when a caller adds them.
 */
#include "colorpalettebackend.h"

#include <designercore/settings/designersettings.h>

#include <QColorDialog>
#include <QTimer>
#include <QWidget>

namespace UIComponents {

namespace {

constexpr qsizetype paletteLimit = 8;

// These strings are both the keys of m_palettes and the names that palettes() hands out.
const QString recentName = QStringLiteral("Recent");
const QString favoriteName = QStringLiteral("Favorite");

} // namespace

ColorPaletteBackend::ColorPaletteBackend(ZizIdozivez::DesignerSettings *settings, QWidget *dialogParent)
    : m_settings(settings)
    , m_dialogParent(dialogParent)
{
    m_palettes.insert(recentName, {ZizIdozivez::DesignerSettingsKey::ColorPaletteRecent, {}});
    m_palettes.insert(favoriteName, {ZizIdozivez::DesignerSettingsKey::ColorPaletteFavorite, {}});
    if (m_settings) {
        for (Palette &palette : m_palettes) {
            const QStringList stored = m_settings->value(palette.settingsKey, QVariant()).toStringList();
            if (!stored.isEmpty())
                palette.colors = stored;
        }
    }
    // Must come after the loading loop, because it copies the colours loaded there. No palette is
    // current yet, so nothing is written back to the settings.
    setCurrentPalette(recentName);
    connect(&m_eyeDropper, &ScreenColorPicker::colorPicked, this, &ColorPaletteBackend::currentColorChanged);
    connect(&m_eyeDropper, &ScreenColorPicker::activeChanged, this, &ColorPaletteBackend::eyeDropperActiveChanged);
}

QStringList ColorPaletteBackend::palettes() const
{
    // Fixed order: the order of creation.
    return {recentName, favoriteName};
}

void ColorPaletteBackend::setCurrentPalette(const QString &palette)
{
    const auto found = m_palettes.constFind(palette);
    if (found == m_palettes.cend()) {
        qWarning() << Q_FUNC_INFO << "Unknown palette: " << palette;
        return;
    }
    if (palette == m_currentPalette)
        return;
    if (!m_currentPalette.isEmpty())
        store(m_palettes.value(m_currentPalette));
    m_currentPalette = palette;
    m_currentPaletteColors = found->colors;
    // Only the displayed copy is cut or padded to eight entries; three stored colours show as
    // three colours and five empty strings, and the stored list stays at three.
    while (m_currentPaletteColors.size() > paletteLimit)
        m_currentPaletteColors.removeLast();
    while (m_currentPaletteColors.size() < paletteLimit)
        m_currentPaletteColors.append(QString());
    emit currentPaletteChanged(palette);
    emit currentPaletteColorsChanged();
}

void ColorPaletteBackend::addColor(const QString &color, const QString &palette)
{
    const auto found = m_palettes.find(palette);
    if (found == m_palettes.end()) {
        qWarning() << Q_FUNC_INFO << "Unknown palette: " << palette;
        return;
    }
    if (palette == m_currentPalette) {
        // Dropping the last entry first keeps the length at eight: 8 becomes 7, then 8 again after
        // the prepend.
        if (m_currentPaletteColors.size() > paletteLimit - 1)
            m_currentPaletteColors.removeLast();
        m_currentPaletteColors.prepend(color);
        emit currentPaletteColorsChanged();
    }
    if (found->colors.size() > paletteLimit - 1)
        found->colors.removeLast();
    found->colors.prepend(color);
    store(*found);
}

void ColorPaletteBackend::removeColor(int id, const QString &palette)
{
    const auto found = m_palettes.find(palette);
    if (found == m_palettes.end()) {
        qWarning() << Q_FUNC_INFO << "Unknown palette: " << palette;
        return;
    }
    // The check uses the stored list, not the padded one, so with three stored colours id 3 is
    // refused although the display has an entry there.
    if (id < 0 || id >= found->colors.size()) {
        qWarning() << Q_FUNC_INFO << "Id(" << id << ") is out of bounds for palette " << palette;
        return;
    }
    if (palette == m_currentPalette) {
        if (id < m_currentPaletteColors.size())
            m_currentPaletteColors.removeAt(id);
        while (m_currentPaletteColors.size() < paletteLimit)
            m_currentPaletteColors.append(QString());
        emit currentPaletteColorsChanged();
    }
    found->colors.removeAt(id);
    store(*found);
}

// Without settings the palettes still work, but last only as long as this object.
void ColorPaletteBackend::store(const Palette &palette)
{
    if (m_settings)
        m_settings->insert(palette.settingsKey, QVariant(palette.colors));
}

// Only the newest entry is compared. With red, blue stored, adding red changes nothing, while
// adding blue gives blue, red, blue.
void ColorPaletteBackend::addRecentColor(const QString &color)
{
    const QStringList &recent = m_palettes[recentName].colors;
    if (!recent.isEmpty() && recent.first() == color)
        return;
    addColor(color, recentName);
}

void ColorPaletteBackend::addFavoriteColor(const QString &color)
{
    addColor(color, favoriteName);
}

void ColorPaletteBackend::removeFavoriteColor(int id)
{
    removeColor(id, favoriteName);
}

void ColorPaletteBackend::showDialog(const QColor &color)
{
    auto *dialog = new QColorDialog(m_dialogParent.data());
    // Set before the signals are connected, so the starting colour is not reported as a change.
    dialog->setCurrentColor(color);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::rejected, this, &ColorPaletteBackend::colorDialogRejected);
    connect(dialog, &QColorDialog::currentColorChanged, this, &ColorPaletteBackend::currentColorChanged);
    // exec() blocks in its own event loop, so it is deferred to let showDialog() return first.
    // With the dialog as context, the call is dropped if the dialog is destroyed before then.
    QTimer::singleShot(0, dialog, [dialog] { dialog->exec(); });
}

void ColorPaletteBackend::invokeEyeDropper()
{
    m_eyeDropper.start(m_dialogParent ? m_dialogParent->window()->windowHandle() : nullptr);
}

void ColorPaletteBackend::leaveEyeDropperMode(const QPoint &position, EyeDropperLeaveMode mode)
{
    m_eyeDropper.leave(position, mode);
}

} // namespace UIComponents
