/*
 * Builds a menu with one action per entry of a fixed table and inserts the chosen character into
 * an edit widget. An action carries no data of its own: its position in the menu is the index into
 * the table, so the two must stay in the same order. The target is held as a plain QObject
 * pointer, and its type is found out only when an action is triggered.
 */
#include "unicodecontrolcharactermenu.h"

#include "widgettextcontrol.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTextEdit>

namespace Utils {

namespace {

struct Entry
{
    const char *text;
    char16_t character;
};

// The texts are only marked for translation here; the constructor translates them under the same
// context, which has to match.
const Entry Entries[] = {
    {QT_TRANSLATE_NOOP("Zel::Utils", "LRM Left-to-right mark"), 0x200e},
    {QT_TRANSLATE_NOOP("Zel::Utils", "RLM Right-to-left mark"), 0x200f},
    {QT_TRANSLATE_NOOP("Zel::Utils", "ZWJ Zero width joiner"), 0x200d},
    {QT_TRANSLATE_NOOP("Zel::Utils", "ZWNJ Zero width non-joiner"), 0x200c},
    {QT_TRANSLATE_NOOP("Zel::Utils", "ZWSP Zero width space"), 0x200b},
    {QT_TRANSLATE_NOOP("Zel::Utils", "LRE Start of left-to-right embedding"), 0x202a},
    {QT_TRANSLATE_NOOP("Zel::Utils", "RLE Start of right-to-left embedding"), 0x202b},
    {QT_TRANSLATE_NOOP("Zel::Utils", "LRO Start of left-to-right override"), 0x202d},
    {QT_TRANSLATE_NOOP("Zel::Utils", "RLO Start of right-to-left override"), 0x202e},
    {QT_TRANSLATE_NOOP("Zel::Utils", "PDF Pop directional formatting"), 0x202c},
    {QT_TRANSLATE_NOOP("Zel::Utils", "LRI Left-to-right isolate"), 0x2066},
    {QT_TRANSLATE_NOOP("Zel::Utils", "RLI Right-to-left isolate"), 0x2067},
    {QT_TRANSLATE_NOOP("Zel::Utils", "FSI First strong isolate"), 0x2068},
    {QT_TRANSLATE_NOOP("Zel::Utils", "PDI Pop directional isolate"), 0x2069},
};

} // namespace

UnicodeControlCharacterMenu::UnicodeControlCharacterMenu(QObject *editWidget, QWidget *parent)
    : QMenu(parent)
    , m_editWidget(editWidget)
{
    setTitle(QCoreApplication::translate("Zel::Utils", "Insert Unicode Control Character"));
    for (const Entry &entry : Entries) {
        QAction *action = addAction(QCoreApplication::translate("Zel::Utils", entry.text));
        connect(action, &QAction::triggered, this, &UnicodeControlCharacterMenu::menuActionTriggered);
    }
}

void UnicodeControlCharacterMenu::menuActionTriggered()
{
    auto action = qobject_cast<QAction *>(sender());
    // A missing sender gives index -1, and an action added after the table's entries lies past its
    // end; neither inserts anything.
    const qsizetype index = actions().indexOf(action);
    if (index < 0 || index >= qsizetype(std::size(Entries)))
        return;
    const QString text(QChar(Entries[index].character));

    if (auto edit = qobject_cast<QTextEdit *>(m_editWidget)) {
        edit->insertPlainText(text);
        return;
    }
    if (auto control = qobject_cast<WidgetTextControl *>(m_editWidget))
        control->insertPlainText(text);
    if (auto edit = qobject_cast<QLineEdit *>(m_editWidget))
        edit->insert(text);
}

} // namespace Utils
