#pragma once

#include <QQuickWidget>
#include <QStringList>
#include <QUrl>

class VariablesModel;
class VariablesProxyModel;

namespace Variables {

// The floating, frameless window of the variables panel. It owns the rows'
// models and hides when the focus moves to another window of the program.
class VariablesWidget : public QQuickWidget
{
    Q_OBJECT
    Q_PROPERTY(bool panelVisible READ panelVisible NOTIFY panelVisibleChanged)

public:
    VariablesWidget(QQmlEngine *engine, const QUrl &source, const QStringList &importPaths);

    bool panelVisible() const;

    VariablesModel *variablesModel() const { return m_model; }
    VariablesProxyModel *proxyModel() const { return m_proxyModel; }

    Q_INVOKABLE void showPanel();
    Q_INVOKABLE void closePanel();
    Q_INVOKABLE void togglePanel();
    Q_INVOKABLE void startSystemMove();

signals:
    void panelVisibleChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void hideUnlessFocusIsOurs();

    VariablesModel *m_model;
    VariablesProxyModel *m_proxyModel;
};

} // namespace Variables
