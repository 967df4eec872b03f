#pragma once

#include <QString>
#include <QUrl>

#include <cstdint>
#include <vector>

QT_BEGIN_NAMESPACE
class QObject;
class QQmlContext;
class QQmlParserStatus;
QT_END_NAMESPACE

namespace ZizIdozivez {

// The module and type name of a built-in type id, "QtQuick/Rectangle".
// Throws std::out_of_range "SystemStorage: invalid ID" for an id the tables
// lack.
QString qualifiedTypeName(std::int32_t typeId);

// The object of a built-in type, through the same replacements and
// fall-backs as a node's; a plain item when nothing else can be made.
QObject *createObjectForType(std::int32_t typeId, QQmlContext *context);

// An object of the registry's type; major 0 asks for any version. Null when
// the registry cannot make it.
QObject *createObjectByTypeName(const QString &qualifiedName, int major, int minor, QQmlContext *context);

// While one lives, registry objects whose completion changes none of their
// starting values are completed by it, after the writes and the parenting
// that follow their creation: each then settles once, as an object made from
// QML text does, instead of reacting to every write. Objects are completed
// in the reverse order of their creation, as the QML engine does.
class CompletionBatch
{
public:
    CompletionBatch();
    ~CompletionBatch();
    CompletionBatch(const CompletionBatch &) = delete;
    CompletionBatch &operator=(const CompletionBatch &) = delete;

    void complete();

    static CompletionBatch *current();
    void defer(QObject *object, QQmlParserStatus *status);

private:
    struct Pending;
    std::vector<Pending> m_pending;
    CompletionBatch *m_outer = nullptr;
};

namespace Internal::QmlPrivateGate {
QObject *createComponent(const QUrl &componentUrl, QQmlContext *context);
} // namespace Internal::QmlPrivateGate

} // namespace ZizIdozivez
