#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Texts as the controls show them. A one-line label of a name or a value
// from a project, an agent or another program shows its start: Qt Quick
// lays the whole text out again at each change of width, elided or not.
class ShownText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The characters one line shows at most.
    Q_PROPERTY(int longestLine READ longestLine CONSTANT FINAL)

public:
    using QObject::QObject;

    Q_INVOKABLE static QString oneLine(const QString &text);
    static int longestLine();
};
