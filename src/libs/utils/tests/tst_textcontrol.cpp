/*
 * Feeds hand-built key, mouse, focus and timer events to a text control and compares its document,
 * cursor, signals, menus and the clipboard with what is expected. The fixture holds the helpers
 * for keys, focus and menu texts, and resets the right-to-left override after each test so that it
 * cannot leak into the next one. For accessibility, a small scroll area owns a control, because
 * the factory under test starts from a widget and has to reach the document through it. Clipboard,
 * cursor flash time and URL handlers belong to the whole application, so the tests that depend on
 * them set them before acting.
 */
#include "uitestsupport.h"

#include <utils/accessibletextwidget.h>
#include <utils/richtextmimedata.h>
#include <utils/unicodecontrolcharactermenu.h>
#include <utils/widgettextcontrol.h>

#include <QAbstractEventDispatcher>
#include <QAbstractScrollArea>
#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QClipboard>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextList>

namespace Utils {

// The smallest host of a text control: a scroll area whose viewport shows
// the document and passes its input on.
class PlainTextEdit : public QAbstractScrollArea
{
    Q_OBJECT

public:
    PlainTextEdit()
        : m_control(new WidgetTextControl(this))
    {
        // The viewport is the context object, so the connection ends together with it. The
        // rectangle sent with the signal is dropped and the whole viewport is repainted.
        connect(m_control, &WidgetTextControl::updateRequest, viewport(), [this] { viewport()->update(); });
    }

    WidgetTextControl *control() const { return m_control; }
    // Invokable, so that it can be called by name through the meta-object by code that does not
    // know this class. The accessibility test expects one selection change to arrive here exactly
    // once.
    Q_INVOKABLE virtual void setTextCursor(const QTextCursor &cursor)
    {
        ++cursorsSet;
        m_control->setTextCursor(cursor);
    }

    // Counts calls of the setter above. Edits made through a cursor of the document bypass the
    // setter and leave the count alone.
    int cursorsSet = 0;

protected:
    bool viewportEvent(QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            // The paint event is the viewport's, so the painter has to be opened on the viewport
            // and not on the scroll area. Nothing is translated by a scroll position, which
            // matches the identity transform used for keys below.
            QPainter painter(viewport());
            m_control->document()->drawContents(&painter);
            return true;
        }
        return QAbstractScrollArea::viewportEvent(event);
    }
    void keyPressEvent(QKeyEvent *event) override { m_control->processEvent(event, QTransform(), viewport()); }

private:
    WidgetTextControl *m_control;
};

} // namespace Utils

// Receives the URLs the desktop would open.
class UrlCatcher : public QObject
{
    Q_OBJECT

public slots:
    // A slot taking one QUrl, because QDesktopServices::setUrlHandler() is given the method as the
    // string "open" and looks it up by name.
    void open(const QUrl &url) { urls << url; }

public:
    QList<QUrl> urls;
};

using namespace Utils;

namespace {

class TextControlTest : public UiTest::ApplicationTest
{
protected:
    // The override is global, so it is cleared here whether or not the test set it, also when a
    // failed ASSERT left the test early.
    void TearDown() override
    {
        Internal::setRtlExtensionsOverride(std::nullopt);
        UiTest::ApplicationTest::TearDown();
    }

    // Returns whether the control took the key. Keys meant to type bring their text along, as in
    // press(control, Qt::Key_A, {}, "a"); keys such as Backspace or the arrows leave it empty.
    static bool press(WidgetTextControl &control, int key, Qt::KeyboardModifiers modifiers = {},
                      const QString &text = {})
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        // A new key event counts as accepted. Without this step a control that leaves the key
        // alone would look as if it had used it.
        event.ignore();
        control.processEvent(&event, QTransform());
        return event.isAccepted();
    }

    // Hands the focus event straight to the control, so no window has to be shown or activated.
    // Tests that skip this step check the behaviour of a control without focus.
    static void focus(WidgetTextControl &control)
    {
        QFocusEvent event(QEvent::FocusIn, Qt::OtherFocusReason);
        control.processEvent(&event, QTransform());
    }

    // Lists the plain entries in menu order, leaving out separators and submenus. What follows a
    // tab is the shortcut and is cut off, so "&Copy\tCtrl+C" becomes "&Copy" and the result does
    // not depend on the platform's key bindings.
    static QStringList menuTexts(const QMenu &menu)
    {
        QStringList texts;
        for (const QAction *action : menu.actions()) {
            if (!action->isSeparator() && !action->menu())
                texts << action->text().section(QLatin1Char('\t'), 0, 0);
        }
        return texts;
    }
};

} // namespace

TEST_F(TextControlTest, MimeDataConvertsOnFirstRequestOnly)
{
    QTextDocument document;
    document.setMarkdown("Plain **bold**\n\nSecond");
    RichTextMimeData data{QTextDocumentFragment(&document)};
    const QStringList offered{"text/plain", "text/html", "text/markdown", "application/vnd.oasis.opendocument.text"};
    EXPECT_EQ(data.formats(), offered);
    EXPECT_TRUE(data.hasFormat("text/html"));
    // Format names are compared with case, so the upper-case spelling is a different format.
    EXPECT_FALSE(data.hasFormat("TEXT/HTML"));

    EXPECT_EQ(data.text(), "Plain bold\nSecond");
    // The qualified call goes round the override and lists what the base class really stores. The
    // request for text above must have filled in all four formats by now.
    QStringList stored = data.QMimeData::formats();
    // Both lists are sorted, since the order of storing need not be the order of offering.
    stored.sort();
    QStringList expected = offered;
    expected.sort();
    EXPECT_EQ(stored, expected) << "one request converts all four";
    EXPECT_TRUE(data.data("text/markdown").contains("**bold**"));
    EXPECT_TRUE(data.data("text/html").contains("font-weight"));
    const QByteArray odf = data.data("application/vnd.oasis.opendocument.text");
    EXPECT_TRUE(odf.startsWith("PK\x03\x04"));
    // An ODF file is a ZIP archive whose first entry, "mimetype", is stored uncompressed. Its name
    // and content therefore stand next to each other in the bytes and can be searched as one
    // string.
    EXPECT_TRUE(odf.contains("mimetypeapplication/vnd.oasis.opendocument.text"));
    EXPECT_TRUE(odf.contains("content.xml"));

    // The braces matter: with parentheses this line would declare a function instead of an object.
    RichTextMimeData empty{QTextDocumentFragment()};
    EXPECT_TRUE(empty.formats().isEmpty());
    EXPECT_FALSE(empty.hasFormat("text/plain"));
    EXPECT_TRUE(empty.data("text/plain").isEmpty());
}

TEST_F(TextControlTest, LoadingContentLeavesNoUndoStep)
{
    WidgetTextControl control;
    control.setPlainText("old text");
    int textChanged = 0;
    int positionChanged = 0;
    QObject::connect(&control, &WidgetTextControl::textChanged, [&] { ++textChanged; });
    QObject::connect(&control, &WidgetTextControl::cursorPositionChanged, [&] { ++positionChanged; });
    // The counters were connected after the first load, so they see this one alone. Replacing "old
    // text" by nothing has to give one signal of each kind, and it must not be possible to undo
    // back to the old text.
    control.setPlainText(QString());
    EXPECT_TRUE(control.document()->isEmpty());
    EXPECT_EQ(textChanged, 1);
    EXPECT_EQ(positionChanged, 1);
    EXPECT_FALSE(control.document()->isModified());
    EXPECT_FALSE(control.document()->isUndoAvailable());

    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCursor cursor = control.textCursor();
    // Without a selection this sets the format for text inserted next. The cursor is a local copy,
    // so it has to be handed back to the control to have an effect.
    cursor.setCharFormat(bold);
    control.setTextCursor(cursor);
    control.setPlainText("one\ntwo");
    // Looks at the end of "two", so the format has to reach the last paragraph and not just the
    // first.
    QTextCursor last(control.document()->lastBlock());
    last.movePosition(QTextCursor::EndOfBlock);
    EXPECT_EQ(last.charFormat().fontWeight(), QFont::Bold) << "plain text takes the cursor's format";

    control.setMarkdown("- [x] done");
    EXPECT_EQ(control.document()->firstBlock().blockFormat().marker(), QTextBlockFormat::MarkerType::Checked)
        << "Markdown is read in the GitHub dialect";

    // A QTextDocument keeps at least one block, even when cleared. The first append has to fill
    // that block; starting a new one would give "\nfirst\nsecond".
    control.clear();
    control.appendPlainText("first");
    control.appendHtml("<b>second</b>");
    EXPECT_EQ(control.document()->toPlainText(), "first\nsecond") << "no empty paragraph before the first";
    // Puts the cursor at the start, away from where text is appended, so that an append that
    // dragged it along would show.
    control.setTextCursor(QTextCursor(control.document()));
    control.append("third");
    EXPECT_EQ(control.textCursor().position(), 0) << "the editing cursor stays";
}

TEST_F(TextControlTest, OverwriteCursorCoversTheNextCharacter)
{
    WidgetTextControl control;
    control.setCursorWidth(2);
    control.setPlainText("ab");
    QTextCursor end(control.document());
    end.movePosition(QTextCursor::End);
    const QFontMetricsF metrics(control.document()->firstBlock().charFormat().font());
    EXPECT_EQ(control.cursorRect(end).width(), 2);
    control.setOverwriteMode(true);
    // At the end there is no character to cover, so the width of a space is added to the set
    // width: with a space 4 wide, the rectangle is 2 + 4 = 6 wide. The tolerance allows for
    // rounding in the text layout.
    EXPECT_NEAR(control.cursorRect(end).width(), 2 + metrics.horizontalAdvance(QLatin1Char(' ')), 0.5);
    QTextCursor start(control.document());
    const QRectF first = control.cursorRect(start);
    EXPECT_GT(first.width(), 2) << "in overwrite mode the cursor covers the next character";
}

TEST_F(TextControlTest, ReadOnlyControlSelectsButDoesNotEdit)
{
    WidgetTextControl control;
    control.setPlainText("abc");
    control.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Gives Ctrl+V something to insert, so that a refused paste is due to the interaction flags
    // and not to an empty clipboard.
    QGuiApplication::clipboard()->setText("pasted");

    EXPECT_FALSE(press(control, Qt::Key_X, {}, "x"));
    EXPECT_FALSE(press(control, Qt::Key_Backspace));
    EXPECT_FALSE(press(control, Qt::Key_V, Qt::ControlModifier));
    EXPECT_EQ(control.document()->toPlainText(), "abc");

    // Loading the text left the cursor at the start, so two steps with Shift cover "ab".
    EXPECT_TRUE(press(control, Qt::Key_Right, Qt::ShiftModifier));
    EXPECT_TRUE(press(control, Qt::Key_Right, Qt::ShiftModifier));
    EXPECT_EQ(control.textCursor().selectedText(), "ab");
    EXPECT_TRUE(press(control, Qt::Key_C, Qt::ControlModifier));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "ab");

    // A new cursor stands at position 0 without a selection. On the first line Up then has nowhere
    // to go, which makes the key unused.
    control.setTextCursor(QTextCursor(control.document()));
    EXPECT_TRUE(press(control, Qt::Key_Up)) << "an unused Up is taken by default";
    control.setIgnoreUnusedNavigationEvents(true);
    EXPECT_FALSE(press(control, Qt::Key_Up)) << "and passed on when asked";
}

TEST_F(TextControlTest, EditingKeys)
{
    WidgetTextControl control;
    EXPECT_TRUE(press(control, Qt::Key_A, {}, "a"));
    // Ctrl+B may arrive with the control character 0x02 as its text. Inserting every non-empty
    // text would put it into the document.
    EXPECT_FALSE(press(control, Qt::Key_B, Qt::ControlModifier, "\x02")) << "Ctrl+letter is no text";
    EXPECT_EQ(control.document()->toPlainText(), "a");

    control.setPlainText("one");
    QTextCursor cursor = control.textCursor();
    cursor.movePosition(QTextCursor::End);
    QTextListFormat listFormat;
    listFormat.setStyle(QTextListFormat::ListDisc);
    // The new block comes first, because createList() turns the current block into a list item;
    // without it "one" would become the item.
    cursor.insertBlock();
    cursor.createList(listFormat);
    control.setTextCursor(cursor);
    ASSERT_NE(control.textCursor().currentList(), nullptr);
    // Two blocks here: "one" and the empty item. The first Return takes the item out of its list
    // and leaves 2, the second one makes 3.
    const int blocks = control.document()->blockCount();

    EXPECT_TRUE(press(control, Qt::Key_Return));
    EXPECT_EQ(control.document()->blockCount(), blocks) << "Return on an empty item inserts no block";
    EXPECT_EQ(control.textCursor().currentList(), nullptr) << "it ends the list";
    EXPECT_TRUE(press(control, Qt::Key_Return));
    EXPECT_EQ(control.document()->blockCount(), blocks + 1);

    control.setMarkdown("# Title\n\n- [x] done\n");
    QTextCursor heading(control.document());
    heading.movePosition(QTextCursor::EndOfBlock);
    control.setTextCursor(heading);
    EXPECT_TRUE(press(control, Qt::Key_Return));
    // Return at the end of a heading has to begin an ordinary paragraph: neither the heading level
    // nor the bold weight may carry over.
    EXPECT_FALSE(control.textCursor().blockFormat().hasProperty(QTextFormat::HeadingLevel));
    EXPECT_EQ(control.textCursor().charFormat().fontWeight(), QFont::Normal) << "a heading's format stays behind";
    QTextCursor checked(control.document()->lastBlock());
    checked.movePosition(QTextCursor::EndOfBlock);
    control.setTextCursor(checked);
    EXPECT_TRUE(press(control, Qt::Key_Return));
    // The new item continues the checklist but starts unticked. Taking over the block format
    // unchanged would give a second ticked item.
    EXPECT_EQ(control.textCursor().blockFormat().marker(), QTextBlockFormat::MarkerType::Unchecked);

    control.setPlainText("first line\nlast line");
    control.setTextCursor(QTextCursor(control.document()));
    // One step right puts the caret at 1, so a single character lies between it and the start when
    // Shift+Up finds no line above.
    press(control, Qt::Key_Right);
    EXPECT_TRUE(press(control, Qt::Key_Up, Qt::ShiftModifier));
    EXPECT_EQ(control.textCursor().selectedText(), "f") << "Shift+Up on the first line selects to the start";
    // The mirrored case: from the start of the last line, Shift+Down has no line below and extends
    // the selection to the end of the text.
    QTextCursor lastLine(control.document()->lastBlock());
    control.setTextCursor(lastLine);
    EXPECT_TRUE(press(control, Qt::Key_Down, Qt::ShiftModifier));
    EXPECT_EQ(control.textCursor().selectedText(), "last line");

    control.setPlainText("x");
    QTextBlockFormat indented;
    indented.setIndent(2);
    // At position 0 there is nothing to delete in front of the caret. Backspace takes away one
    // indent level instead, from 2 to 1, and leaves the text alone.
    cursor = QTextCursor(control.document());
    cursor.setBlockFormat(indented);
    control.setTextCursor(cursor);
    EXPECT_TRUE(press(control, Qt::Key_Backspace));
    EXPECT_EQ(control.document()->firstBlock().blockFormat().indent(), 1);
    EXPECT_EQ(control.document()->toPlainText(), "x");
}

TEST_F(TextControlTest, CursorBlinksAtHalfTheFlashTime)
{
    // Finds the blink timer by its interval, half of the flash time of 1000 ms set below. Other
    // timers of the object are ignored.
    const auto blinkTimers = [](QObject *object) {
        QList<Qt::TimerId> ids;
        for (const auto &timer : QAbstractEventDispatcher::instance()->timersForObject(object)) {
            if (timer.interval == std::chrono::milliseconds(500))
                ids << timer.timerId;
        }
        return ids;
    };

    QGuiApplication::styleHints()->setCursorFlashTime(1000);
    WidgetTextControl control;
    focus(control);
    EXPECT_TRUE(control.cursorOn());
    const QList<Qt::TimerId> timers = blinkTimers(&control);
    ASSERT_EQ(timers.size(), 1);
    // Carries the id of the running timer, so the control takes the event for its own tick.
    // Sending it directly avoids waiting, and as sendEvent() leaves the event to the caller, the
    // same one can be sent twice.
    QTimerEvent tick(timers.first());
    QCoreApplication::sendEvent(&control, &tick);
    EXPECT_FALSE(control.cursorOn());
    QCoreApplication::sendEvent(&control, &tick);
    EXPECT_TRUE(control.cursorOn());

    // Half of 1 ms is 0 in whole milliseconds. That has to give a caret that stays on and no timer
    // at all, rather than one that fires without pause.
    QGuiApplication::styleHints()->setCursorFlashTime(1);
    WidgetTextControl steady;
    focus(steady);
    EXPECT_TRUE(steady.cursorOn());
    EXPECT_TRUE(QAbstractEventDispatcher::instance()->timersForObject(&steady).isEmpty());
}

TEST_F(TextControlTest, CursorWidthAndRichTextRules)
{
    WidgetTextControl control;
    EXPECT_EQ(control.cursorWidth(), QApplication::style()->pixelMetric(QStyle::PM_TextCursorWidth));
    // The caret the control places and repaints is as wide as set.
    WidgetTextControl caret;
    caret.setPlainText("ab");
    caret.setCursorWidth(3);
    EXPECT_EQ(caret.cursorRect(caret.textCursor()).width(), 3);

    QMimeData htmlOnly;
    htmlOnly.setHtml("<b>x</b>");
    QMimeData emptyText;
    emptyText.setText(QString());
    EXPECT_TRUE(control.canInsertFromMimeData(&htmlOnly));
    // HTML without a plain alternative is usable as rich text alone, so turning rich text off must
    // turn the answer from true to false.
    control.setAcceptRichText(false);
    EXPECT_FALSE(control.canInsertFromMimeData(&htmlOnly));
    EXPECT_FALSE(control.canInsertFromMimeData(&emptyText));

    QMimeData markdown;
    markdown.setData("text/markdown", "- [ ] task");
    // Rich text is still off at this point. Markdown is formatted on insertion all the same, and
    // the task becomes an item with an empty check box.
    control.insertFromMimeData(&markdown);
    EXPECT_EQ(control.document()->firstBlock().blockFormat().marker(), QTextBlockFormat::MarkerType::Unchecked);

    WidgetTextControl empty;
    int emptyPosition = 0;
    QList<QRectF> emptyUpdates;
    QObject::connect(&empty, &WidgetTextControl::cursorPositionChanged, [&] { ++emptyPosition; });
    QObject::connect(&empty, &WidgetTextControl::updateRequest, [&](const QRectF &rect) { emptyUpdates << rect; });
    // Selecting everything in an empty document moves neither end of the cursor, so no position
    // signal may come. A repaint is still requested, with an empty rectangle that stands for the
    // whole document.
    empty.selectAll();
    EXPECT_EQ(emptyPosition, 0);
    ASSERT_FALSE(emptyUpdates.isEmpty());
    EXPECT_TRUE(emptyUpdates.last().isEmpty()) << "repaint everything";
}

TEST_F(TextControlTest, StandardContextMenu)
{
    WidgetTextControl control;
    QGuiApplication::clipboard()->clear();
    // Set explicitly in both directions, so that the control character submenu does not come or go
    // with the settings of the machine.
    Internal::setRtlExtensionsOverride(false);
    // No parent is passed, so the unique_ptr is what deletes the menu. Each later reset() deletes
    // the menu before it.
    std::unique_ptr<QMenu> menu(control.createStandardContextMenu(QPointF(), nullptr));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menuTexts(*menu), (QStringList{"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Delete", "Select All"}));
    EXPECT_FALSE(menu->actions().last()->isEnabled()) << "nothing to select";
    EXPECT_EQ(menu->actions().last()->objectName(), "select-all");
    EXPECT_TRUE(menu->findChildren<UnicodeControlCharacterMenu *>().isEmpty());

    Internal::setRtlExtensionsOverride(true);
    control.setPlainText("abc");
    control.selectAll();
    menu.reset(control.createStandardContextMenu(QPointF(), nullptr));
    ASSERT_NE(menu->actions().last()->menu(), nullptr);
    QMenu *unicode = menu->actions().last()->menu();
    EXPECT_EQ(unicode->title(), "Insert Unicode Control Character");
    ASSERT_EQ(unicode->actions().size(), 14);
    QAction *zwsp = unicode->actions().at(4);
    EXPECT_EQ(zwsp->text(), "ZWSP Zero width space");
    int textChanged = 0;
    QObject::connect(&control, &WidgetTextControl::textChanged, [&] { ++textChanged; });
    // The whole of "abc" is selected, so the character replaces it. Removing and inserting has to
    // count as one change.
    zwsp->trigger();
    EXPECT_EQ(control.document()->toPlainText(), QString(QChar(0x200b)));
    EXPECT_EQ(textChanged, 1);

    control.setTextInteractionFlags(Qt::TextSelectableByMouse);
    menu.reset(control.createStandardContextMenu(QPointF(), nullptr));
    EXPECT_EQ(menuTexts(*menu), (QStringList{"&Copy", "Select All"})) << "a read-only control offers no editing";

    control.setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    control.setHtml("<a href=\"https://example.org\">link</a>");
    // The origin lies in the document margin, above and to the left of the text, so no link is
    // under it.
    menu.reset(control.createStandardContextMenu(QPointF(), nullptr));
    EXPECT_EQ(menu, nullptr) << "away from a link there is nothing to offer";
    // The caret at 0 sits on the left edge of the first letter. Three pixels to the right the
    // point is inside the letter, which the assertion on anchorAt() confirms before the menu is
    // built.
    const QPointF onLink = control.cursorRect(QTextCursor(control.document())).center() + QPointF(3, 0);
    ASSERT_EQ(control.anchorAt(onLink), "https://example.org");
    menu.reset(control.createStandardContextMenu(onLink, nullptr));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menuTexts(*menu), QStringList{"Copy &Link Location"});
    menu->actions().first()->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "https://example.org");
}

TEST_F(TextControlTest, MouseSelectsAndActivatesLinks)
{
    // Here buttons is the state after the event: left while pressed or moving, none on release.
    const auto send = [](WidgetTextControl &control, QEvent::Type type, const QPointF &position,
                         Qt::MouseButtons buttons) {
        QMouseEvent event(type, position, position, Qt::LeftButton, buttons, Qt::NoModifier);
        control.processEvent(&event, QTransform());
    };
    // Turns a character position into a point that hits it, using the centre of the caret
    // rectangle there.
    const auto pointAt = [](WidgetTextControl &control, int position) {
        QTextCursor cursor(control.document());
        cursor.setPosition(position);
        return control.cursorRect(cursor).center();
    };

    WidgetTextControl control;
    control.setPlainText("alpha beta gamma");
    QTextCursor selection(control.document());
    selection.setPosition(6);
    selection.setPosition(10, QTextCursor::KeepAnchor);
    control.setTextCursor(selection);
    // "beta" spans 6 to 10, so 8 is inside the selection. The press must keep the selection, and a
    // release without a move in between drops it and puts the caret at 8.
    const QPointF inside = pointAt(control, 8);
    send(control, QEvent::MouseButtonPress, inside, Qt::LeftButton);
    EXPECT_TRUE(control.textCursor().hasSelection()) << "a press in the selection may start a drag";
    send(control, QEvent::MouseButtonRelease, inside, Qt::NoButton);
    EXPECT_FALSE(control.textCursor().hasSelection());
    EXPECT_EQ(control.textCursor().position(), 8);

    send(control, QEvent::MouseButtonPress, pointAt(control, 0), Qt::LeftButton);
    send(control, QEvent::MouseMove, pointAt(control, 5), Qt::LeftButton);
    send(control, QEvent::MouseButtonRelease, pointAt(control, 5), Qt::NoButton);
    EXPECT_EQ(control.textCursor().selectedText(), "alpha");

    // The second paragraph gives the first one a separator that the third click can take in.
    control.setPlainText("one two\nnext");
    const QPointF word = pointAt(control, 5);
    // Press, release, double click and another press at one point, sent without delay, so that the
    // last press counts as the third click.
    send(control, QEvent::MouseButtonPress, word, Qt::LeftButton);
    send(control, QEvent::MouseButtonRelease, word, Qt::NoButton);
    send(control, QEvent::MouseButtonDblClick, word, Qt::LeftButton);
    EXPECT_EQ(control.textCursor().selectedText(), "two");
    send(control, QEvent::MouseButtonRelease, word, Qt::NoButton);
    send(control, QEvent::MouseButtonPress, word, Qt::LeftButton);
    EXPECT_EQ(control.textCursor().selectedText(), QString("one two") + QChar(QChar::ParagraphSeparator))
        << "a third click selects the paragraph with its separator";

    WidgetTextControl links;
    links.setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::TextSelectableByMouse);
    links.setHtml("<a href=\"first\">one</a> and <a href=\"second\">two</a>");
    QStringList activated;
    QObject::connect(&links, &WidgetTextControl::linkActivated, [&](const QString &link) { activated << link; });
    // The shown text is "one and two": position 1 is in the first link, 10 in the second. A press
    // alone must not activate; the release on the same link does.
    send(links, QEvent::MouseButtonPress, pointAt(links, 1), Qt::LeftButton);
    EXPECT_TRUE(activated.isEmpty());
    send(links, QEvent::MouseButtonRelease, pointAt(links, 1), Qt::NoButton);
    EXPECT_EQ(activated, QStringList{"first"});
    EXPECT_FALSE(links.textCursor().hasSelection()) << "without focus the link is not left selected";

    send(links, QEvent::MouseButtonPress, pointAt(links, 1), Qt::LeftButton);
    send(links, QEvent::MouseMove, pointAt(links, 10), Qt::LeftButton);
    send(links, QEvent::MouseButtonRelease, pointAt(links, 10), Qt::NoButton);
    EXPECT_EQ(activated, QStringList{"first"}) << "a selection dragged to another link activates nothing";
}

TEST_F(TextControlTest, KeyboardActivatesLinksOrOpensThem)
{
    WidgetTextControl control;
    control.setTextInteractionFlags(Qt::LinksAccessibleByKeyboard | Qt::TextSelectableByKeyboard);
    control.setHtml("<a href=\"orvex-test:one\">one</a>");
    QStringList activated;
    QObject::connect(&control, &WidgetTextControl::linkActivated, [&](const QString &link) { activated << link; });
    focus(control);
    QTextCursor link(control.document());
    // Selects 0 to 3, the whole link. That is how a link is marked for the keyboard before Return
    // activates it.
    link.setPosition(3, QTextCursor::KeepAnchor);
    control.setTextCursor(link);
    EXPECT_TRUE(press(control, Qt::Key_Return));
    EXPECT_EQ(activated, QStringList{"orvex-test:one"});
    EXPECT_TRUE(control.textCursor().hasSelection()) << "with focus the link stays marked";

    UrlCatcher catcher;
    // The scheme belongs to this test alone, so the link goes to the catcher and no program is
    // started. The handler is removed before the catcher goes out of scope.
    QDesktopServices::setUrlHandler("orvex-test", &catcher, "open");
    control.setOpenExternalLinks(true);
    EXPECT_TRUE(press(control, Qt::Key_Return));
    QDesktopServices::unsetUrlHandler("orvex-test");
    EXPECT_EQ(catcher.urls, QList<QUrl>{QUrl("orvex-test:one")});
    EXPECT_EQ(activated.size(), 1) << "an opened link is not signalled";
}

TEST_F(TextControlTest, MetaTypeCreatesAControlWithoutParent)
{
    const QMetaType type = WidgetTextControl::staticMetaObject.metaType();
    // create() needs a default constructor and returns void*. Casting that to QObject relies on
    // QObject being the first base, which moc demands as well.
    std::unique_ptr<QObject> created(static_cast<QObject *>(type.create()));
    ASSERT_NE(qobject_cast<WidgetTextControl *>(created.get()), nullptr);
    EXPECT_EQ(created->parent(), nullptr);
    EXPECT_EQ(QByteArray(WidgetTextControl::staticMetaObject.superClass()->className()), "Utils::InputControl");
}

TEST_F(TextControlTest, AccessibleTextReadsTheHostsDocument)
{
    QAccessible::installFactory(&accessibleFactory);
    PlainTextEdit edit;
    QLabel label;
    QObject plain;
    EXPECT_EQ(accessibleFactory("QLabel", &label), nullptr);
    // The class name fits, but the object is no widget, so the name alone must not be enough.
    EXPECT_EQ(accessibleFactory("Utils::PlainTextEdit", &plain), nullptr) << "widgets only";

    // The interface stays with Qt's accessibility cache and must not be deleted here.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&edit);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::EditableText);
    QAccessibleTextInterface *text = accessible->textInterface();
    ASSERT_NE(text, nullptr);
    ASSERT_NE(accessible->editableTextInterface(), nullptr);

    EXPECT_EQ(text->characterCount(), 0);
    int start = 0;
    int end = 0;
    // Both offsets start at 0, so the -1 that marks "no range" must have been written by the call,
    // even for an empty document.
    EXPECT_EQ(text->attributes(0, &start, &end), QString());
    EXPECT_EQ(start, -1);
    EXPECT_EQ(end, -1);

    QTextCursor cursor = edit.control()->textCursor();
    cursor.insertText("one");
    QTextCharFormat marked;
    marked.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    marked.setForeground(QColor(255, 0, 0));
    marked.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    // The name contains a semicolon and a quote, both of which have a meaning in the attribute
    // string. Each has to come out with a backslash in front.
    marked.setFontFamilies({"Odd;\"Family"});
    cursor.insertText("two", marked);
    cursor.insertBlock();
    cursor.insertText("three", QTextCharFormat());

    EXPECT_EQ(text->text(0, 12), "onetwo\nthree");
    // In "onetwo\nthree" offset 4 is inside "two". The answer covers the run with the same format,
    // from 3 up to but not including 6, next to plain text on the left and the block end on the
    // right.
    const QString attributes = text->attributes(4, &start, &end);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(end, 6);
    for (const char *expected : {"text-position:sub;", "color:rgb(255,0,0);", "text-underline-style:solid;",
                                 "text-underline-type:single;", "font-family:\"Odd\\;\\\"Family\";",
                                 "text-align:left;"}) {
        EXPECT_TRUE(attributes.contains(QLatin1String(expected))) << expected << " in " << attributes.toStdString();
    }

    // Selects 1 to 3, which is "ne". The insertions above went through a document cursor, so this
    // is the first call that reaches the host's setter.
    text->setSelection(0, 1, 3);
    EXPECT_EQ(edit.cursorsSet, 1) << "the host's own cursor setter is used";
    EXPECT_EQ(edit.control()->textCursor().selectedText(), "ne");
    accessible->setText(QAccessible::Value, "replaced");
    EXPECT_EQ(accessible->text(QAccessible::Value), "replaced");
    EXPECT_TRUE(accessible->state().editable);
    // Without the editable flag the interface has to refuse new text and report itself read-only,
    // although the same object accepted a change just before.
    edit.control()->setTextInteractionFlags(Qt::TextSelectableByMouse);
    accessible->setText(QAccessible::Value, "refused");
    EXPECT_EQ(accessible->text(QAccessible::Value), "replaced");
    EXPECT_TRUE(accessible->state().readOnly);
}

#include "tst_textcontrol.moc"
