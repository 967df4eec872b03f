#pragma once

#include <QMenu>

namespace Utils {

// "Insert Unicode Control Character": the bidirectional marks, embeddings,
// overrides and isolates and the zero-width characters.
class UnicodeControlCharacterMenu : public QMenu
{
    Q_OBJECT

public:
    UnicodeControlCharacterMenu(QObject *editWidget, QWidget *parent);

private slots:
    void menuActionTriggered();

private:
    QObject *m_editWidget;
};

} // namespace Utils
