#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <initializer_list>
#include <type_traits>

QT_BEGIN_NAMESPACE
class QLabel;
class QLayout;
class QTextEdit;
class QWidget;
QT_END_NAMESPACE

// Declarative construction of native layouts:
//   Form { "Name:", nameEdit, Break(), "Path:", pathEdit }.installOn(dialog);
namespace Layouting {

class Layout;

// One cell collected for a grid or form row.
class LayoutItem
{
public:
    QString text;
    QLayout *layout = nullptr;
    QWidget *widget = nullptr;
    int stretch = -1;
    int columnSpan = 1;
    int rowSpan = 1;
    Qt::Alignment alignment = {};
    bool empty = false;
    bool advances = true;
};

class Label;
class TextEdit;

// One argument of a layout builder: applied to the layout under construction.
class Item
{
public:
    Item(QWidget *widget);
    Item(const QString &text);
    Item(const char *text);
    Item(Layout &&nested);
    Item(const Label &label);
    Item(const TextEdit &textEdit);
    template<typename Function,
             typename = std::enable_if_t<std::is_invocable_v<Function, Layout &>
                                         && !std::is_base_of_v<Item, std::decay_t<Function>>
                                         && !std::is_convertible_v<Function, QWidget *>
                                         && !std::is_convertible_v<Function, QString>>>
    Item(Function &&function)
        : m_apply(std::forward<Function>(function))
    {}

    void operator()(Layout &layout) const { m_apply(layout); }

private:
    std::function<void(Layout &)> m_apply;
};

using Items = std::initializer_list<Item>;

// The layout under construction.
class Layout
{
public:
    Layout(const Layout &) = delete;
    Layout &operator=(const Layout &) = delete;
    Layout(Layout &&) = default;
    Layout &operator=(Layout &&) = default;
    virtual ~Layout() = default;

    QLayout *layout() const { return m_layout; }

    void addWidget(QWidget *widget);
    void addText(const QString &text);
    void addLayout(Layout &nested);
    void addStretch(int stretch);
    void addItem(const LayoutItem &item);
    // Ends the current grid or form row.
    void flush();
    // Flushes and makes the layout the widget's layout.
    void installOn(QWidget *widget);

protected:
    explicit Layout(QLayout *layout);
    void apply(Items items);

private:
    void flushGrid();
    void flushForm();

    QLayout *m_layout = nullptr;
    int m_gridColumn = 0;
    int m_gridRow = 0;
    QList<LayoutItem> m_pending;
};

class HorizontalBox : public Layout
{
public:
    HorizontalBox(Items items);
};

class VerticalBox : public Layout
{
public:
    VerticalBox(Items items);
};

class Form : public Layout
{
public:
    Form(Items items);
};

class Grid : public Layout
{
public:
    Grid(Items items);
};

class Flow : public Layout
{
public:
    Flow(Items items);
};

// A cell of stretch 1.
class Stretch : public Item
{
public:
    Stretch();
};

// Ends the current grid or form row.
class Break : public Item
{
public:
    Break();
};

void noMargin(Layout &layout);
Item contentsMargins(int left, int top, int right, int bottom);
Item alignment(Qt::Alignment alignment);
// Fixed space in pixels; box layouts only, others ignore it.
Item spacing(int pixels);

// A label showing the text, selectable with the mouse.
QLabel *createLabel(const QString &text);

using LabelSetter = std::function<void(QLabel *)>;
using TextEditSetter = std::function<void(QTextEdit *)>;

LabelSetter text(const QString &text);
LabelSetter wordWrap(bool on);
TextEditSetter markdown(const QString &markdown);
TextEditSetter readOnly(bool on);

// Builds a label; its widget goes to the layout that takes the builder.
class Label
{
public:
    Label(std::initializer_list<LabelSetter> setters);
    QLabel *widget() const { return m_widget; }

private:
    QLabel *m_widget;
};

class TextEdit
{
public:
    TextEdit(std::initializer_list<TextEditSetter> setters);
    QTextEdit *widget() const { return m_widget; }

private:
    QTextEdit *m_widget;
};

} // namespace Layouting
