#pragma once

#include <QProxyStyle>

// The program's widget style over a platform base style. For now it leaves
// most widgets to the base style; panel widgets get their flat look later.
class ZodazizedOrode : public QProxyStyle
{
    Q_OBJECT

public:
    explicit ZodazizedOrode(const QString &baseStyleName);

    QSize sizeFromContents(ContentsType type,
                           const QStyleOption *option,
                           const QSize &size,
                           const QWidget *widget) const override;
    void drawControl(ControlElement element,
                     const QStyleOption *option,
                     QPainter *painter,
                     const QWidget *widget) const override;
};
