#pragma once

#include <QWidget>

#include <memory>

QT_BEGIN_NAMESPACE
class QIcon;
QT_END_NAMESPACE

namespace Utils {

class MaskedIcon;

// A widget that only shows an icon, at the icon's first size.
class IconDisplay : public QWidget
{
    Q_OBJECT

public:
    IconDisplay();
    ~IconDisplay() override;

    void setIcon(const MaskedIcon &icon);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::unique_ptr<QIcon> m_icon;
};

} // namespace Utils
