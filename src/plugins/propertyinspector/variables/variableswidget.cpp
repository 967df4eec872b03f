#include "variableswidget.h"

#include <QWindow>

void VariablesProxyModel::setFilterText(const QString &text)
{
    if (m_filterText == text)
        return;
    m_filterText = text;
    setFilterFixedString(text);
    emit filterTextChanged();
}

namespace Variables {

VariablesWidget::VariablesWidget(QQmlEngine *engine)
    : QQuickWidget(engine, nullptr)
{}

void VariablesWidget::showPanel()
{
    show();
    raise();
    emit panelVisibleChanged();
}

void VariablesWidget::closePanel()
{
    hide();
    emit panelVisibleChanged();
}

void VariablesWidget::togglePanel()
{
    if (isVisible())
        closePanel();
    else
        showPanel();
}

void VariablesWidget::startSystemMove()
{
    if (QWindow *window = windowHandle())
        window->startSystemMove();
}

} // namespace Variables
