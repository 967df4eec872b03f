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
    enum class Loading { Now, WhenShown };

    // With Loading::WhenShown the panel's QML loads on the first show or on
    // loadSource(), so that a panel nobody opens costs the start nothing.
    VariablesWidget(QQmlEngine *engine,
                    const QUrl &source,
                    const QStringList &importPaths,
                    Loading loading = Loading::Now);

    // Loads the source kept for later, if it is not loaded yet.
    void loadSource();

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
    QUrl m_pendingSource;
};

} // namespace Variables
