#pragma once

QT_BEGIN_NAMESPACE
class QAbstractItemModel;
QT_END_NAMESPACE

namespace ZizIdozivez {
class ZizIdozivezQuickWidget;
}

namespace Assets {

// Structural changes of the model refresh the hover of the receiver's
// delegates; the connections end with the receiver.
void connectModelChanges(ZizIdozivez::ZizIdozivezQuickWidget *receiver, QAbstractItemModel *model);

} // namespace Assets
