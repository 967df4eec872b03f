#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

QT_BEGIN_NAMESPACE
class QQuickItem;
QT_END_NAMESPACE

namespace Hierarchy {

// Shows the panel's tool tips through the QML tool tip instead of the
// platform's: for the layer rows and the panel's buttons.
class ToolTipFilter : public QObject
{
public:
    explicit ToolTipFilter(QQuickItem *toolTip, QObject *parent = nullptr);

    void showText(const QRect &globalRect, const QString &text);
    void hideText();
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QQuickItem> m_toolTip;
};

} // namespace Hierarchy
