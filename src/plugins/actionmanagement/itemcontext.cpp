/*
 * Mirrors the ids that a QML item declares in a Core context object, created as a child of the
 * quick widget that shows the item. A change of the ids or of the item's window replaces that
 * object as a whole, so ids and widget may arrive in either order. Guarded pointers cover widgets
 * and contexts that are destroyed first.
 */
#include "itemcontext.h"

#include <coreplugin/icontext.h>
#include <coreplugin/icore.h>

#include <QApplication>
#include <QLoggingCategory>
#include <QQuickItem>
#include <QQuickWidget>

namespace ActionManagement {

namespace {
Q_LOGGING_CATEGORY(itemContextLog, "zel.actionmanagement.itemcontext", QtWarningMsg)
} // namespace

ItemContext::ItemContext(QQuickItem *item)
    : QObject(item)
    , m_item(item)
{
    connect(item, &QQuickItem::windowChanged, this, &ItemContext::onWindowChanged);
}

ItemContext::~ItemContext()
{
    // Null when the widget has already destroyed the context as its child; deleting null does
    // nothing.
    delete m_context.data();
}

ItemContext *ItemContext::qmlAttachedProperties(QObject *object)
{
    auto item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        qCWarning(itemContextLog) << "ItemContext can only be attached to an Item";
        return nullptr;
    }
    return new ItemContext(item);
}

void ItemContext::setIds(const QStringList &ids)
{
    if (ids == m_ids)
        return;
    m_ids = ids;
    updateContext();
    emit idsChanged();
}

static QQuickWidget *quickWidgetShowing(const QQuickItem *item)
{
    // The item knows its window but not the widget, so the widget is found by comparing windows.
    if (QQuickWindow *window = item->window()) {
        for (QWidget *widget : QApplication::allWidgets()) {
            auto quickWidget = qobject_cast<QQuickWidget *>(widget);
            if (quickWidget && quickWidget->quickWindow() == window)
                return quickWidget;
        }
    }
    return nullptr;
}

void ItemContext::onWindowChanged()
{
    m_widget = quickWidgetShowing(m_item);
    updateContext();
}

void ItemContext::returnFocus()
{
    if (!m_widget)
        m_widget = quickWidgetShowing(m_item);
    Core::ICore::returnFocus(m_widget);
}

void ItemContext::updateContext()
{
    // Deleted first, so that empty ids or a missing widget leave no context behind.
    delete m_context.data();
    if (m_ids.isEmpty() || !m_widget)
        return;
    Core::Context context;
    for (const QString &id : std::as_const(m_ids))
        context.add(Utils::Id::fromString(id));
    auto contextObject = new Core::IContext(m_widget);
    contextObject->setContext(context);
    contextObject->setWidget(m_widget);
    Core::ICore::addContextObject(contextObject);
    m_context = contextObject;
}

} // namespace ActionManagement
