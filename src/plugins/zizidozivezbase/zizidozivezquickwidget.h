#pragma once

#include <QList>
#include <QPointer>
#include <QQuickWidget>
#include <QString>
#include <QVariantMap>
#include <QWidget>

QT_BEGIN_NAMESPACE
class QAbstractItemModel;
class QQmlEngine;
class QWindow;
QT_END_NAMESPACE

namespace ZizIdozivez {

// What a reload service asks of a panel host.
class HotReloadObserver
{
public:
    virtual ~HotReloadObserver();

    virtual void unloadQml() = 0;
    virtual void reloadQml() = 0;
    virtual QString qmlSourceDirectory() const = 0;
};

} // namespace ZizIdozivez

Q_DECLARE_INTERFACE(ZizIdozivez::HotReloadObserver, "HotReloadObserver")

namespace ZizIdozivez {

// The reload service of a panel host. This build hands out the shared engine
// and never triggers a reload.
class HotReloadService : public QObject
{
    Q_OBJECT

public:
    virtual QQmlEngine *engine();
    virtual void registerObserver(QWidget *host, HotReloadObserver *observer);
    virtual void unregisterObserver(HotReloadObserver *observer);
    virtual void panelLoaded();
    virtual void reloadAll();
};

// Loads the build tree's singleton primer of a module once, if there is one.
void primeModuleSingletons(QQmlEngine *engine, const QString &moduleUri);

// The host of one QML panel: a quick widget on the shared engine that loads
// the panel's root type from a module and can load it again.
class ZizIdozivezQuickWidget : public QWidget, public HotReloadObserver
{
    Q_OBJECT
    Q_INTERFACES(ZizIdozivez::HotReloadObserver)

public:
    explicit ZizIdozivezQuickWidget(QWidget *parent = nullptr);
    ~ZizIdozivezQuickWidget() override;

    void loadFromModule(const QString &moduleUri, const QString &typeName);
    // The same, done when the panel is first shown, when its root object is
    // asked for, or soon after the main window's first frame, whichever comes
    // first: a panel hidden at start costs the first frame nothing.
    void loadFromModuleWhenNeeded(const QString &moduleUri, const QString &typeName);
    void setInitialProperties(const QVariantMap &initialProperties);
    void setResizeMode(QQuickWidget::ResizeMode mode);

    QQmlEngine *engine() const;
    QQuickWidget *quickWidget() const;
    QObject *rootObject() const;

    void prepareEngine();
    void refreshHoverOnModelChanges(QAbstractItemModel *model);

    void unloadQml() override;
    void reloadQml() override;
    QString qmlSourceDirectory() const override;

signals:
    // The root type is loaded from its module, at once or when needed.
    void loaded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void repairTransientParents();
    void loadPending();
    void scheduleHoverRefresh();
    void refreshHover();

    HotReloadService *m_ownedService = nullptr;
    HotReloadService *m_service = nullptr;
    QPointer<QQuickWidget> m_quickWidget;
    QList<QPointer<QWindow>> m_windowsToReattach;
    QVariantMap m_initialProperties;
    QString m_moduleUri;
    QString m_typeName;
    bool m_hoverRefreshScheduled = false;
    bool m_loadPending = false;
};

} // namespace ZizIdozivez
