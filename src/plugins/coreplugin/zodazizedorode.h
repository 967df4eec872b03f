#pragma once

#include <QProxyStyle>

// The program's widget style over a platform base style. For now it leaves
// every widget to the base style; panel widgets get their flat look later.
class ZodazizedOrode : public QProxyStyle
{
    Q_OBJECT

public:
    explicit ZodazizedOrode(const QString &baseStyleName);
};
