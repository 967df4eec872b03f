#pragma once

#include <utils/proxyaction.h>

#include <QtQml/qqmlregistration.h>

#include <memory>

namespace ActionManagement {

class SharedActionPrivate;

// A QML-made action that follows the command of an id: its text, glyph,
// state and shortcut; triggering it triggers the command.
class SharedAction : public Utils::ProxyAction
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString actionId READ actionId WRITE setActionId NOTIFY actionIdChanged REQUIRED)
    Q_PROPERTY(QString shortcutText READ shortcutText NOTIFY shortcutTextChanged)

public:
    SharedAction();
    ~SharedAction() override;

    QString actionId() const;
    void setActionId(const QString &id);
    QString shortcutText() const;

signals:
    void actionIdChanged();
    void shortcutTextChanged();

private:
    std::unique_ptr<SharedActionPrivate> d;
};

} // namespace ActionManagement
