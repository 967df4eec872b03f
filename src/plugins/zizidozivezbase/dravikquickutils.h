#pragma once

#include <QDoubleValidator>
#include <QIntValidator>
#include <QLocale>
#include <QObject>
#include <QRect>

namespace ZizIdozivez {

// The QML singleton Utils of DravikQuickUtils: a number locale without group
// separators and the geometry of the screen under a point.
class DravikQuickUtils : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QLocale locale READ locale NOTIFY localeChanged)

public:
    DravikQuickUtils();

    QLocale locale() const { return m_locale; }

    Q_INVOKABLE QRect screenContaining(int xGlobal, int yGlobal) const;

signals:
    void localeChanged();

private:
    QLocale m_locale;
};

class DravikIntValidator : public QIntValidator
{
    Q_OBJECT
    Q_PROPERTY(QLocale locale READ locale WRITE setLocaleIfChanged NOTIFY localeChanged)

public:
    explicit DravikIntValidator(QObject *parent = nullptr);

    void setLocaleIfChanged(const QLocale &locale);

signals:
    void localeChanged();
};

class DravikDoubleValidator : public QDoubleValidator
{
    Q_OBJECT
    Q_PROPERTY(QLocale locale READ locale WRITE setLocaleIfChanged NOTIFY localeChanged)

public:
    explicit DravikDoubleValidator(QObject *parent = nullptr);

    void setLocaleIfChanged(const QLocale &locale);

signals:
    void localeChanged();
};

} // namespace ZizIdozivez
