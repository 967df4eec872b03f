#pragma once

#include <QWidget>

#include <functional>
#include <memory>

namespace Utils {

class OverlayWidgetPrivate;

// A child widget that lies over its parent, follows the parent's size by
// the rule its user gives and paints through the handler its user gives.
// It lets mouse events pass until its user turns that off.
class OverlayWidget : public QWidget
{
public:
    using PaintHandler = std::function<void(QWidget *, QPainter &, QPaintEvent *)>;
    using ResizeHandler = std::function<void(QWidget *, const QSize &)>;

    explicit OverlayWidget(QWidget *parent = nullptr);
    ~OverlayWidget() override;

    void attachTo(QWidget *parent);
    void setPaintHandler(const PaintHandler &handler);
    void setResizeHandler(const ResizeHandler &handler);
    void adjustToParent();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    std::unique_ptr<OverlayWidgetPrivate> d;
};

} // namespace Utils
