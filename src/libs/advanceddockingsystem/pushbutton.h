#pragma once

#include <QPushButton>

namespace ADS {

// A push button that can draw itself turned by a quarter, for side tabs.
class PushButton : public QPushButton
{
    Q_OBJECT

public:
    enum TextRotation { NoRotation = 0, RotatedClockwise = 1, RotatedCounterClockwise = 2 };

    explicit PushButton(QWidget *parent = nullptr);

    TextRotation textRotation() const;
    void setTextRotation(TextRotation rotation);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TextRotation m_rotation = NoRotation;
};

} // namespace ADS
