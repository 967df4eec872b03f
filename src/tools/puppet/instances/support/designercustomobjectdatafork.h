#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

QT_BEGIN_NAMESPACE
class QObject;
class QQmlContext;
class QQmlProperty;
QT_END_NAMESPACE

namespace ZizIdozivez::Internal {

struct ResetPlan;
struct WalkedObject;

// What an object looked like when its instance was made: the bindings and
// the values of its unbound writable properties, so that a reset puts the
// document's state back.
class DesignerCustomObjectDataFork
{
public:
    ~DesignerCustomObjectDataFork();
    DesignerCustomObjectDataFork(const DesignerCustomObjectDataFork &) = delete;
    DesignerCustomObjectDataFork &operator=(const DesignerCustomObjectDataFork &) = delete;

    // Records the object's state now; replaces an earlier record. The
    // groups not made yet, which only writes change, are recorded once a
    // write or a reset names them (recordGroup).
    static void registerData(QObject *object, const QList<QByteArray> &unmadeGroups = {});
    static DesignerCustomObjectDataFork *get(QObject *object);
    // Notes an object the registry has just made from its class alone, with
    // no text and no write: its record is that of every such object of its
    // class, read once. The next registration of that object takes the note.
    static void noteFreshObject(QObject *object);

    // The recorded value, invalid without a record.
    static QVariant getResetValue(QObject *object, const QByteArray &name);
    // The layout attached properties' fixed defaults, else the recorded value.
    static QVariant defaultValueForProperty(QObject *object, const QByteArray &name);
    static bool isLayoutDefaultName(const QByteArray &name);

    void setPropertyBinding(QQmlContext *context, const QByteArray &name, const QString &expression);
    bool hasBindingForProperty(const QByteArray &name) const;
    QVariant getResetValue(const QByteArray &name) const;
    // Records a group left out at the registration; until a write or a
    // reset names it, it holds what a new one holds.
    void recordGroup(const QByteArray &group);
    // Removes the current binding and puts back the recorded binding or value.
    void doResetProperty(QQmlContext *context, const QByteArray &name);

private:
    struct Bindings;
    explicit DesignerCustomObjectDataFork(QObject *object);
    void populateResetHashes();

    using ResetValues = QHash<QByteArray, QVariant>;
    ResetValues readResetValues(const QList<QByteArray> &names, const QList<QByteArray> &deferred);
    std::shared_ptr<const ResetValues> readResetValues(ResetPlan &plan, const std::vector<WalkedObject> &walked,
                                                       bool fresh);
    void recordProperty(const QQmlProperty &property, const QByteArray &name, ResetValues &values);

    QPointer<QObject> m_object;
    // Shared by the objects of a class whose values are the same.
    std::shared_ptr<const ResetValues> m_resetValues;
    std::unique_ptr<Bindings> m_resetBindings;
    QList<QByteArray> m_unrecordedGroups;
    // Shared by the objects of a class whose groups start alike.
    std::vector<std::shared_ptr<const ResetValues>> m_groupValues;
};

} // namespace ZizIdozivez::Internal
