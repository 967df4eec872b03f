#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

QT_BEGIN_NAMESPACE
class QQuickItem;
class QQuickWidget;
QT_END_NAMESPACE

namespace Core {
class IContext;
}

namespace ActionManagement {

// Context ids that a QML item declares; they are active while the quick
// widget that shows the item has the focus.
class ItemContext : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("ItemContext is only available as an attached property")
    QML_ATTACHED(ItemContext)
    Q_PROPERTY(QStringList ids READ ids WRITE setIds NOTIFY idsChanged)

public:
    explicit ItemContext(QQuickItem *item);
    ~ItemContext() override;

    static ItemContext *qmlAttachedProperties(QObject *object);

    QStringList ids() const { return m_ids; }
    void setIds(const QStringList &ids);

    // Gives the keyboard back to where it was before the item's quick
    // widget took it, as a menu that closes does.
    Q_INVOKABLE void returnFocus();

signals:
    void idsChanged();

private:
    void onWindowChanged();
    void updateContext();

    QQuickItem *m_item;
    QStringList m_ids;
    QPointer<QQuickWidget> m_widget;
    QPointer<Core::IContext> m_context;
};

} // namespace ActionManagement
