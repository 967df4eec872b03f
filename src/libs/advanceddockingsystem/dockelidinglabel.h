#pragma once

#include <QLabel>

namespace ADS {

struct ElidingLabelPrivate;

// A label that keeps its full text and shows it shortened with an ellipsis
// when it is too narrow.
class ElidingLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidingLabel(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    explicit ElidingLabel(const QString &text, QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~ElidingLabel() override;

    Qt::TextElideMode elideMode() const;
    void setElideMode(Qt::TextElideMode mode);
    bool isElided() const;

    void setText(const QString &text);
    QString text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void clicked();
    void doubleClicked();
    void elidedChanged(bool elided);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void elideText(int width);

    ElidingLabelPrivate *d;
};

} // namespace ADS
