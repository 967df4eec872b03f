#pragma once

#include <QPixmap>
#include <QQuickImageProvider>

namespace UIComponents {

// The "icons" image provider: a fixed table of themed icons drawn from mask
// images tinted with theme colours.
class ZizIdozivezIconProvider : public QQuickImageProvider
{
public:
    ZizIdozivezIconProvider();
    ~ZizIdozivezIconProvider() override;

    QPixmap requestPixmap(const QString &id, QSize *size, const QSize &requestedSize) override;

    static QPixmap getPixmap(const QString &id);
};

} // namespace UIComponents
