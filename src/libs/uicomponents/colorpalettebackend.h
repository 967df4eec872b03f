/*
 * Gives QML a set of named palettes, the colours of the chosen one, and calls to change them. QML
 * reads state through the properties and changes it through the invokable methods and the writable
 * palette name; its bindings are read again when the notify signals are emitted. Each palette
 * pairs its colours with a settings key, and the current colours are also held on their own for
 * the getter.
 */
#pragma once

#include "screencolorpicking.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace ZizIdozivez { class DesignerSettings; }

namespace UIComponents {

// The "Recent" and "Favorite" palettes of the colour editor, kept in the
// designer settings, with the colour dialog and an eye dropper.
class ColorPaletteBackend : public QObject
{
    Q_OBJECT

    Q_PROPERTY(QStringList currentPaletteColors READ currentPaletteColors NOTIFY currentPaletteColorsChanged)
    Q_PROPERTY(QString currentPalette READ currentPalette WRITE setCurrentPalette NOTIFY currentPaletteChanged)
    Q_PROPERTY(QStringList palettes READ palettes NOTIFY palettesChanged)
    Q_PROPERTY(bool eyeDropperActive READ eyeDropperActive NOTIFY eyeDropperActiveChanged)

public:
    ColorPaletteBackend(ZizIdozivez::DesignerSettings *settings, QWidget *dialogParent);

    Q_INVOKABLE void addRecentColor(const QString &color);
    Q_INVOKABLE void addFavoriteColor(const QString &color);
    Q_INVOKABLE void removeFavoriteColor(int id);
    Q_INVOKABLE void showDialog(const QColor &color);
    Q_INVOKABLE void invokeEyeDropper();

    QStringList currentPaletteColors() const { return m_currentPaletteColors; }
    QString currentPalette() const { return m_currentPalette; }
    void setCurrentPalette(const QString &palette);
    QStringList palettes() const;
    // Asks the picker itself and not a stored flag, so a QML binding notices a change only when
    // eyeDropperActiveChanged() is emitted.
    bool eyeDropperActive() const { return m_eyeDropper.isActive(); }

    // Neither a slot nor invokable, so QML can't call it directly; the caller names the palette.
    void addColor(const QString &color, const QString &palette);
    void removeColor(int id, const QString &palette);
    void leaveEyeDropperMode(const QPoint &position, EyeDropperLeaveMode mode);

signals:
    void currentPaletteChanged(const QString &palette);
    void currentPaletteColorsChanged();
    void palettesChanged();
    void colorDialogRejected();
    void currentColorChanged(const QColor &color);
    void eyeDropperRejected();
    void eyeDropperActiveChanged();

private:
    struct Palette
    {
        QByteArray settingsKey;
        QStringList colors;
    };

    void store(const Palette &palette);

    // A plain pointer that nothing clears, so the settings object has to outlive its use here.
    ZizIdozivez::DesignerSettings *m_settings;
    // Becomes null by itself when the widget is destroyed.
    QPointer<QWidget> m_dialogParent;
    QString m_currentPalette;
    QStringList m_currentPaletteColors;
    QHash<QString, Palette> m_palettes;
    ScreenColorPicker m_eyeDropper;
};

} // namespace UIComponents
