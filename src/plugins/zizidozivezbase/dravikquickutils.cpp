/*
 * Backs the number handling and screen lookup of the QML panels. The validators add a change
 * signal to Qt's locale setter, so QML bindings can follow it.
 */
#include "dravikquickutils.h"

#include <QGuiApplication>
#include <QScreen>

namespace ZizIdozivez {

DravikQuickUtils::DravikQuickUtils()
    : m_locale(QLocale::system())
{
    // Writes 1234567 without separators, whatever the system locale does.
    m_locale.setNumberOptions(m_locale.numberOptions() | QLocale::OmitGroupSeparator);
}

QRect DravikQuickUtils::screenContaining(int xGlobal, int yGlobal) const
{
    const QPoint point(xGlobal, yGlobal);
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (screen->geometry().contains(point))
            return screen->geometry();
    }
    // Screens of unequal size leave gaps: beside a 1280x800 screen, a 640x480 one at x 1280 does
    // not hold (1500, 700), so the primary screen answers.
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        return primary->geometry();
    return {};
}

DravikIntValidator::DravikIntValidator(QObject *parent)
    : QIntValidator(parent)
{}

void DravikIntValidator::setLocaleIfChanged(const QLocale &locale)
{
    // Setting an equal locale emits nothing, so bindings are not run again for no change.
    if (locale == this->locale())
        return;
    setLocale(locale);
    emit localeChanged();
}

DravikDoubleValidator::DravikDoubleValidator(QObject *parent)
    : QDoubleValidator(parent)
{}

void DravikDoubleValidator::setLocaleIfChanged(const QLocale &locale)
{
    if (locale == this->locale())
        return;
    setLocale(locale);
    emit localeChanged();
}

} // namespace ZizIdozivez
