#pragma once

#include "actionmanager/command.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace Core {

// Declares that a context applies while its widget, or a child of it, has
// the keyboard focus.
class IContext : public QObject
{
    Q_OBJECT

public:
    explicit IContext(QObject *parent = nullptr)
        : QObject(parent)
    {}

    Context context() const { return m_context; }
    QWidget *widget() const { return m_widget; }

    void setContext(const Context &context) { m_context = context; }
    void setWidget(QWidget *widget) { m_widget = widget; }

    // A context object owned by the widget and registered with ICore.
    static IContext *attach(QWidget *widget, const Context &context);

private:
    Context m_context;
    QPointer<QWidget> m_widget;
};

} // namespace Core
