#pragma once

#include <QObject>

QT_BEGIN_NAMESPACE
class QKeyEvent;
QT_END_NAMESPACE

namespace Utils {

// Base of the text-editing controls: which key presses are text input and
// which shortcuts a text edit keeps for itself.
class InputControl : public QObject
{
    Q_OBJECT

public:
    enum Type { LineEdit = 0, TextEdit = 1 };

    explicit InputControl(Type type, QObject *parent = nullptr);

    Type type() const { return m_type; }

    bool isAcceptableInput(const QKeyEvent *event) const;
    // Keys a focused, editable text edit takes before they can trigger shortcuts.
    static bool isCommonTextEditShortcut(const QKeyEvent *event);

private:
    Type m_type;
};

} // namespace Utils
