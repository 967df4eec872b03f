#include "colorpalettebackend.h"

#include <designercore/settings/designersettings.h>

#include <QColorDialog>
#include <QCursor>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformintegration.h>
#include <qpa/qplatformservices.h>
#include <private/qguiapplication_p.h>

namespace UIComponents {

namespace {

constexpr qsizetype paletteLimit = 8;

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
    setCurrentPalette(recentName);
}

ColorPaletteBackend::~ColorPaletteBackend()
{
    if (m_eyeDropperActive)
        leaveEyeDropperMode(QCursor::pos(), EyeDropperLeaveMode::Accept);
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

void ColorPaletteBackend::store(const Palette &palette)
{
    if (m_settings)
        m_settings->insert(palette.settingsKey, QVariant(palette.colors));
}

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
    dialog->setCurrentColor(color);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::rejected, this, &ColorPaletteBackend::colorDialogRejected);
    connect(dialog, &QColorDialog::currentColorChanged, this, &ColorPaletteBackend::currentColorChanged);
    QTimer::singleShot(0, dialog, [dialog] { dialog->exec(); });
}

void ColorPaletteBackend::invokeEyeDropper()
{
    if (m_eyeDropperActive)
        return;

    if (!m_eyeDropperWindow) {
        QWindow *window = m_dialogParent ? m_dialogParent->window()->windowHandle() : nullptr;
        if (!window) {
            qWarning() << "No window found, cannot enter eyeDropperMode.";
            return;
        }
        m_eyeDropperWindow = window;
    }

    if (QPlatformServices *services = QGuiApplicationPrivate::platformIntegration()->services();
        services && services->hasCapability(QPlatformServices::Capability::ColorPicking)) {
        if (QPlatformServiceColorPicker *picker = services->colorPicker(m_eyeDropperWindow)) {
            connect(picker, &QPlatformServiceColorPicker::colorPicked, this, [this, picker](const QColor &color) {
                picker->deleteLater();
                if (!(color.isValid() && color.alpha() == 0))
                    emit currentColorChanged(color);
                m_eyeDropperActive = false;
                emit eyeDropperActiveChanged();
            });
            m_eyeDropperActive = true;
            emit eyeDropperActiveChanged();
            picker->pickColor();
            return;
        }
    }

    if (!m_eyeDropperEventFilter) {
        m_eyeDropperEventFilter = std::make_unique<EyeDropperEventFilter>(
            [this](const QPoint &position, EyeDropperLeaveMode mode) { leaveEyeDropperMode(position, mode); },
            [this](const QPoint &position) {
                m_eyeDropperCurrentColor = grabScreenColor(position);
                updateCursor(position);
            });
    }

    if (m_eyeDropperWindow->setMouseGrabEnabled(true) && m_eyeDropperWindow->setKeyboardGrabEnabled(true)) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
        m_cursorPushed = true;
        updateCursor(QCursor::pos());
        m_eyeDropperWindow->installEventFilter(m_eyeDropperEventFilter.get());
        m_eyeDropperActive = true;
        emit eyeDropperActiveChanged();
    }
}

void ColorPaletteBackend::leaveEyeDropperMode(const QPoint &position, EyeDropperLeaveMode mode)
{
    if (!m_eyeDropperActive)
        return;
    if (!m_eyeDropperWindow) {
        qWarning() << "Window not set, cannot leave eyeDropperMode.";
        // The grabs went with the window; give back the cursor and let the
        // eye dropper start again.
        if (m_cursorPushed) {
            QGuiApplication::restoreOverrideCursor();
            m_cursorPushed = false;
        }
        m_eyeDropperActive = false;
        emit eyeDropperActiveChanged();
        return;
    }
    if (mode == EyeDropperLeaveMode::Accept) {
        m_eyeDropperCurrentColor = grabScreenColor(position);
        emit currentColorChanged(m_eyeDropperCurrentColor);
    }
    m_eyeDropperWindow->removeEventFilter(m_eyeDropperEventFilter.get());
    m_eyeDropperWindow->setMouseGrabEnabled(false);
    m_eyeDropperWindow->setKeyboardGrabEnabled(false);
    if (m_cursorPushed) {
        QGuiApplication::restoreOverrideCursor();
        m_cursorPushed = false;
    }
    m_eyeDropperActive = false;
    emit eyeDropperActiveChanged();
    m_eyeDropperWindow = nullptr;
}

void ColorPaletteBackend::updateCursor(const QPoint &position)
{
    if (!m_dialogParent || !m_dialogParent->window()->windowHandle())
        return;
    setMagnifierCursor(position, m_eyeDropperCurrentColor);
}

} // namespace UIComponents
