#pragma once

#include <QObject>
#include <QPointer>

namespace ZizIdozivez {

// The context object of the scene's root context: stands in for the parent
// of the design's top-level objects.
class DummyContextObject : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *parent READ parentDummy WRITE setParentDummy NOTIFY parentDummyChanged)
    Q_PROPERTY(bool runningInDesigner READ runningInDesigner CONSTANT)

public:
    explicit DummyContextObject(QObject *parent = nullptr);

    QObject *parentDummy() const { return m_dummyParent.data(); }
    void setParentDummy(QObject *parentDummy);
    bool runningInDesigner() const { return true; }

signals:
    void parentDummyChanged();

private:
    QPointer<QObject> m_dummyParent;
};

} // namespace ZizIdozivez
