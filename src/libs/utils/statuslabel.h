#pragma once

#include "elidinglabel.h"
#include "infokind.h"

namespace Utils {

// An eliding label with the icon of its kind at the left; the user gives it
// a left contents margin of 18 so that the text starts right of the icon.
class StatusLabel : public ElidingLabel
{
public:
    explicit StatusLabel(QWidget *parent = nullptr);
    explicit StatusLabel(const QString &text, QWidget *parent = nullptr);

    InfoKind kind() const { return m_kind; }
    void setKind(InfoKind kind);
    bool isFilled() const { return m_filled; }
    void setFilled(bool filled);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    InfoKind m_kind = InfoKind::Plain;
    bool m_filled = false;
};

} // namespace Utils
