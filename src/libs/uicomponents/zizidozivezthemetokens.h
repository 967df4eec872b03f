#pragma once

#include <utils/theme/theme.h>

#include <QtQml/qqmlregistration.h>

QT_BEGIN_NAMESPACE
class QJSEngine;
class QQmlEngine;
QT_END_NAMESPACE

namespace ZizIdozivezTheme {

// A snapshot of the current theme for QML: every design token is read as
// Theme.color(Theme.Token_...), Theme.number(...) or Theme.flag(...).
class Theme : public Utils::Theme
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit Theme(const Utils::Theme *origin);
    ~Theme() override;

    static Theme *create(QQmlEngine *engine, QJSEngine *scriptEngine);
};

} // namespace ZizIdozivezTheme
