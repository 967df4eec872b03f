#pragma once

#include <QHash>
#include <QObject>
#include <QPalette>
#include <QProxyStyle>

namespace Utils {
class QStyleAnimation;
}

namespace ZizIdozivez {

class DravikStyle;

// Whether the widget is a menu drawn in the designer's look.
bool isDesignerMenu(const QWidget *widget);

class DravikStylePrivate : public QObject
{
    Q_OBJECT

public:
    explicit DravikStylePrivate(DravikStyle *style);

    void startAnimation(Utils::QStyleAnimation *animation);
    void stopAnimation(const QObject *target);
    Utils::QStyleAnimation *animation(const QObject *target) const;

    QPalette standardPalette;
    DravikStyle *q;
    QHash<const QObject *, Utils::QStyleAnimation *> animations;

public slots:
    void removeAnimation(const QObject *animationObject);
};

// The application's widget style: a proxy over the previous style with the
// designer's menus, transient scroll bars, sliders and button frames.
class DravikStyle : public QProxyStyle
{
    Q_OBJECT

public:
    explicit DravikStyle(QStyle *style);
    ~DravikStyle() override;

    void polish(QWidget *widget) override;
    using QProxyStyle::polish;
    QPalette standardPalette() const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                         const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;

    DravikStylePrivate *d_ptr() const { return d; }

private:
    void drawMenuItem(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
    void drawScrollBar(const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const;
    void drawSlider(const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const;

    DravikStylePrivate *d = nullptr;
};

} // namespace ZizIdozivez
