#pragma once

#include <QString>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace Utils {

// Shows the text in large letters in the middle of the parent for 2.5 s,
// then fades it out. A new text replaces the one still shown.
void showFadingText(QWidget *parent, const QString &text);

} // namespace Utils
