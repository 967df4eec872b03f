#pragma once

#include "ads_globals.h"

#include <QFrame>
#include <QPixmap>

namespace ADS {

class DockOverlayCross;
struct DockOverlayPrivate;
struct DockOverlayCrossPrivate;

// Tab positions that travel with a drop: none known, or after the last tab;
// 0 and above insert at that position.
inline constexpr int NoTabIndex = -2;
inline constexpr int AppendTabIndex = -1;

// A translucent window laid over a drop target while something is dragged:
// it shades where the content would go, and its cross offers the targets.
class DockOverlay : public QFrame
{
    Q_OBJECT

public:
    enum Mode { AreaMode = 0, ContainerMode = 1 };

    DockOverlay(QWidget *parent, Mode mode = AreaMode);
    ~DockOverlay() override;

    Mode mode() const;
    DockOverlayCross *cross() const;

    void setAllowedAreas(DockWidgetAreas areas);
    DockWidgetAreas allowedAreas() const;

    DockWidgetArea showOverTarget(QWidget *target);
    void dismiss();

    DockWidgetArea areaUnderCursor() const;
    DockWidgetArea shownAreaUnderCursor() const;
    int tabIndexAtCursor() const;

    void setPreviewEnabled(bool enabled);
    QRect previewRect() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    DockOverlayPrivate *d;
};

// The grid of indicator icons over an overlay, one per drop area.
class DockOverlayCross : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString iconColors READ iconColors WRITE setIconColors)
    Q_PROPERTY(QColor iconFrameColor READ unsetColor WRITE setIconFrameColor)
    Q_PROPERTY(QColor iconBackgroundColor READ unsetColor WRITE setIconBackgroundColor)
    Q_PROPERTY(QColor iconOverlayColor READ unsetColor WRITE setIconOverlayColor)
    Q_PROPERTY(QColor iconArrowColor READ unsetColor WRITE setIconArrowColor)
    Q_PROPERTY(QColor iconShadowColor READ unsetColor WRITE setIconShadowColor)

public:
    enum IconColorRole { Frame = 0, Background = 1, Overlay = 2, Arrow = 3, Shadow = 4 };

    explicit DockOverlayCross(DockOverlay *overlay);
    ~DockOverlayCross() override;

    void rebuildIndicators(DockOverlay::Mode mode);
    void updateIndicatorVisibility();
    void centerOverOverlay();
    void refreshIndicatorPixmaps();

    QColor iconColor(IconColorRole role) const;
    void setIconColors(const QString &colors);
    void setIconFrameColor(const QColor &color);
    void setIconBackgroundColor(const QColor &color);
    void setIconOverlayColor(const QColor &color);
    void setIconArrowColor(const QColor &color);
    void setIconShadowColor(const QColor &color);

    // The indicator of the area, if the cross has one.
    QWidget *indicator(DockWidgetArea area) const;
    QList<DockWidgetArea> indicatorAreas() const;
    // Draws one indicator icon of the logical size for the area and mode.
    QPixmap renderIndicator(const QSizeF &size, DockWidgetArea area, DockOverlay::Mode mode) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString iconColors() const { return {}; }
    QColor unsetColor() const { return {}; }
    void setIconColor(IconColorRole role, const QColor &color);

    DockOverlayCrossPrivate *d;
};

} // namespace ADS
