#pragma once

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QMessageLogContext;
class QString;
QT_END_NAMESPACE

namespace ZizIdozivez {

// Writes "<Type>: <message>" to standard error in one write; a fatal
// message aborts the process.
void puppetMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);

} // namespace ZizIdozivez
