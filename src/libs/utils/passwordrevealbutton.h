#pragma once

#include <QAbstractButton>

namespace Utils {

// The eye button that shows or hides a password field.
class PasswordRevealButton : public QAbstractButton
{
public:
    explicit PasswordRevealButton(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_hovered = false;
};

} // namespace Utils
