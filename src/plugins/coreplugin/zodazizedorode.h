#pragma once

#include <QProxyStyle>

#include <memory>

QT_BEGIN_NAMESPACE
class QPalette;
QT_END_NAMESPACE

class ZodazizedOrodePrivate;

// The program's widget style over a platform base style: ordinary widgets
// are left to the base style; panel widgets (tool bars, the status bar, the
// menu bar and widgets marked with "panelwidget") get a flat, theme-coloured
// look with compact metrics and fading hover transitions.
class ZodazizedOrode : public QProxyStyle
{
    Q_OBJECT

public:
    explicit ZodazizedOrode(const QString &baseStyleName);
    ~ZodazizedOrode() override;

    void polish(QWidget *widget) override;
    void unpolish(QWidget *widget) override;
    void polish(QApplication *app) override;
    void unpolish(QApplication *app) override;
    void polish(QPalette &palette) override;
    QPalette standardPalette() const override;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex *option, const QPoint &pos,
                                     const QWidget *widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                         const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    QPixmap standardPixmap(StandardPixmap pixmap, const QStyleOption *option,
                           const QWidget *widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
    QPixmap generatedIconPixmap(QIcon::Mode mode, const QPixmap &pixmap, const QStyleOption *option) const override;

    // The separator drawn along a panel button.
    void drawPanelButtonSeparator(QPainter *painter, const QRect &rect, bool reverse) const;

    // For tests: the running hover transitions.
    int transitionCount() const;
    int transitionDuration(const QWidget *widget) const;

private:
    void drawPanelPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                            const QWidget *widget) const;
    void drawButtonPanel(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
    void drawDarkFusionPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                 const QWidget *widget) const;
    void drawToolBar(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
    void drawMenuBarItem(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
    void drawComboBoxLabel(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;

    std::unique_ptr<ZodazizedOrodePrivate> d;
};

namespace ZizIdozivez {
// Whether the style gives the widget the flat panel look.
bool panelWidget(const QWidget *widget);
} // namespace ZizIdozivez

// False when the widget or an ancestor has "_q_custom_style_disabled".
bool panelStylingAllowed(const QWidget *widget);
bool isLightColored(const QWidget *widget);
QPalette makePanelPalette(const QPalette &oldPalette, bool lightColored);
