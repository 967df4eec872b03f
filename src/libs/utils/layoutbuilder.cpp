/*
 * Builds Qt layouts from a braced list of items. Each item wraps a function, and apply() runs
 * these in list order on the layout under construction. Widgets, texts, nested layouts and
 * stretches go through addItem(), which puts a cell straight into a box or flow layout but queues
 * it for a grid or form, where flush() later turns the queue into one row. Margins, alignment and
 * spacing act on the QLayout at once and bypass the queue.
 */
#include "layoutbuilder.h"

#include "flowlayout.h"
#include "softassert.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QTextEdit>
#include <QWidget>

namespace Layouting {

namespace {

// First widget of the item: its own, else depth-first through its layout.
QWidget *firstWidget(QLayoutItem *item)
{
    if (!item)
        return nullptr;
    if (QWidget *widget = item->widget())
        return widget;
    if (item->spacerItem())
        return nullptr;
    if (QLayout *layout = item->layout()) {
        for (int i = 0; i < layout->count(); ++i) {
            if (QWidget *widget = firstWidget(layout->itemAt(i)))
                return widget;
        }
    }
    return nullptr;
}

void addToBox(QBoxLayout *box, const LayoutItem &item)
{
    // The first test that holds decides, so a widget wins over a layout, a stretch or a text. A
    // stretch of -1 means none, while 0 is a real stretch. An empty cell adds nothing.
    if (item.widget)
        box->addWidget(item.widget);
    else if (item.layout)
        box->addLayout(item.layout);
    else if (item.stretch != -1)
        box->addStretch(item.stretch);
    else if (!item.text.isEmpty())
        box->addWidget(createLabel(item.text));
    else if (!item.empty) {
        SOFT_ASSERT(false, return);
    }
}

void addToFlow(FlowLayout *flow, const LayoutItem &item)
{
    // A flow layout takes no stretch: a cell with stretch 1 and nothing else reaches the soft
    // assert and is dropped.
    if (item.widget)
        flow->addWidget(item.widget);
    else if (item.layout)
        flow->addItem(item.layout);
    else if (item.empty)
        return;
    else if (!item.text.isEmpty() && item.stretch == -1)
        flow->addWidget(createLabel(item.text));
    else {
        SOFT_ASSERT(false, return);
    }
}

} // namespace

Item::Item(QWidget *widget)
    : m_apply([widget](Layout &layout) { layout.addWidget(widget); })
{}

Item::Item(const QString &text)
    : m_apply([text](Layout &layout) { layout.addText(text); })
{}

Item::Item(const char *text)
    : Item(QString::fromUtf8(text))
{}

Item::Item(Layout &&nested)
{
    // The nested builder may be a temporary that is gone when the function below runs, so its last
    // row must be finished now and only the QLayout pointer is captured.
    nested.flush();
    QLayout *qtLayout = nested.layout();
    m_apply = [qtLayout](Layout &layout) {
        LayoutItem item;
        item.layout = qtLayout;
        item.empty = !qtLayout;
        layout.addItem(item);
    };
}

Item::Item(const Label &label)
    : Item(static_cast<QWidget *>(label.widget()))
{}

Item::Item(const TextEdit &textEdit)
    : Item(static_cast<QWidget *>(textEdit.widget()))
{}

Layout::Layout(QLayout *layout)
    : m_layout(layout)
{}

void Layout::apply(Items items)
{
    for (const Item &item : items)
        item(*this);
    flush();
}

void Layout::addWidget(QWidget *widget)
{
    LayoutItem item;
    item.widget = widget;
    // A null widget becomes an empty cell: a box skips it, while a grid leaves its column blank.
    item.empty = !widget;
    addItem(item);
}

void Layout::addText(const QString &text)
{
    LayoutItem item;
    item.text = text;
    item.empty = text.isEmpty();
    addItem(item);
}

void Layout::addLayout(Layout &nested)
{
    nested.flush();
    LayoutItem item;
    item.layout = nested.layout();
    item.empty = !item.layout;
    addItem(item);
}

void Layout::addStretch(int stretch)
{
    LayoutItem item;
    item.stretch = stretch;
    addItem(item);
}

void Layout::addItem(const LayoutItem &item)
{
    if (auto box = qobject_cast<QBoxLayout *>(m_layout))
        addToBox(box, item);
    else if (auto flow = qobject_cast<FlowLayout *>(m_layout))
        addToFlow(flow, item);
    else
        m_pending.append(item);
}

void Layout::flush()
{
    // Without queued cells no row is made, so two Breaks in succession, or a Break at the end of
    // the list, leave no blank row. Box and flow layouts queue nothing and return here.
    if (m_pending.isEmpty())
        return;
    if (qobject_cast<QGridLayout *>(m_layout))
        flushGrid();
    else if (qobject_cast<QFormLayout *>(m_layout))
        flushForm();
    else {
        SOFT_ASSERT(false, return);
    }
}

void Layout::flushGrid()
{
    auto grid = static_cast<QGridLayout *>(m_layout);
    for (const LayoutItem &item : std::as_const(m_pending)) {
        if (item.widget)
            grid->addWidget(item.widget, m_gridRow, m_gridColumn, item.rowSpan, item.columnSpan, item.alignment);
        else if (item.layout)
            grid->addLayout(item.layout, m_gridRow, m_gridColumn, item.rowSpan, item.columnSpan, item.alignment);
        else if (!item.text.isEmpty())
            grid->addWidget(createLabel(item.text), m_gridRow, m_gridColumn, item.rowSpan, item.columnSpan,
                            item.alignment);
        // Moves on even when the cell added nothing, so an empty text leaves a gap. Cells with
        // column spans 1, 2 and 1 land in columns 0, 1 and 3.
        m_gridColumn += item.columnSpan;
    }
    ++m_gridRow;
    m_gridColumn = 0;
    m_pending.clear();
}

void Layout::flushForm()
{
    auto form = static_cast<QFormLayout *>(m_layout);
    // A form row has room for a label and one field, so further cells share a horizontal box:
    // "Path:", an edit and a button become the label "Path:" and a box holding the edit and the
    // button.
    if (m_pending.size() > 2) {
        auto box = new QHBoxLayout;
        box->setContentsMargins(0, 0, 0, 0);
        for (qsizetype i = 1; i < m_pending.size(); ++i)
            addToBox(box, m_pending.at(i));
        m_pending.resize(1);
        LayoutItem boxItem;
        boxItem.layout = box;
        m_pending.append(boxItem);
    }

    if (m_pending.size() == 1) {
        const LayoutItem &item = m_pending.first();
        if (item.layout)
            form->addRow(item.layout);
        else if (item.widget)
            form->addRow(item.widget);
    } else if (m_pending.size() == 2) {
        LayoutItem field = m_pending.at(1);
        const LayoutItem &labelCell = m_pending.at(0);
        if (!field.widget && !field.layout && !field.text.isEmpty())
            field.widget = createLabel(field.text);
        // A label made here has no parent yet. When the field turns out empty, no row is added and
        // that label is deleted, but a label widget passed in by the caller is left alone.
        QWidget *label = labelCell.widget ? labelCell.widget : createLabel(labelCell.text);
        if (field.layout)
            form->addRow(label, field.layout);
        else if (field.widget)
            form->addRow(label, field.widget);
        else if (!labelCell.widget)
            delete label;
    } else {
        SOFT_CHECK(false);
    }

    // The addRow() overloads that take a label widget set no buddy, so the label is tied to the
    // first widget of its field here. A row that spans both columns has no label item and is left
    // as it is.
    const int lastRow = form->rowCount() - 1;
    if (lastRow >= 0) {
        QLayoutItem *labelItem = form->itemAt(lastRow, QFormLayout::LabelRole);
        QLayoutItem *fieldItem = form->itemAt(lastRow, QFormLayout::FieldRole);
        if (labelItem && fieldItem) {
            if (auto label = qobject_cast<QLabel *>(labelItem->widget()))
                label->setBuddy(firstWidget(fieldItem));
        }
    }
    m_pending.clear();
}

void Layout::installOn(QWidget *widget)
{
    // Queued cells would otherwise be missing from the installed layout. Qt refuses to set a
    // layout on a widget that already has another one.
    flush();
    widget->setLayout(m_layout);
}

HorizontalBox::HorizontalBox(Items items)
    : Layout(new QHBoxLayout)
{
    apply(items);
}

VerticalBox::VerticalBox(Items items)
    : Layout(new QVBoxLayout)
{
    apply(items);
}

Form::Form(Items items)
    : Layout(new QFormLayout)
{
    // Lets fields widen with the form on every platform; without it the style decides.
    static_cast<QFormLayout *>(layout())->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    apply(items);
}

Grid::Grid(Items items)
    : Layout(new QGridLayout)
{
    apply(items);
}

Flow::Flow(Items items)
    : Layout(new FlowLayout)
{
    apply(items);
}

Stretch::Stretch()
    : Item([](Layout &layout) { layout.addStretch(1); })
{}

Break::Break()
    : Item([](Layout &layout) { layout.flush(); })
{}

// Has the signature an Item accepts, so it is written in a list by its bare name, without
// parentheses.
void noMargin(Layout &layout)
{
    layout.layout()->setContentsMargins(0, 0, 0, 0);
}

Item contentsMargins(int left, int top, int right, int bottom)
{
    return [=](Layout &layout) { layout.layout()->setContentsMargins(left, top, right, bottom); };
}

Item alignment(Qt::Alignment alignment)
{
    return [alignment](Layout &layout) { layout.layout()->setAlignment(alignment); };
}

Item spacing(int pixels)
{
    return [pixels](Layout &layout) {
        if (auto box = qobject_cast<QBoxLayout *>(layout.layout()))
            box->addSpacing(pixels);
    };
}

QLabel *createLabel(const QString &text)
{
    auto label = new QLabel(text);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

LabelSetter text(const QString &text)
{
    return [text](QLabel *label) { label->setText(text); };
}

LabelSetter wordWrap(bool on)
{
    return [on](QLabel *label) { label->setWordWrap(on); };
}

TextEditSetter markdown(const QString &markdown)
{
    return [markdown](QTextEdit *edit) { edit->setMarkdown(markdown); };
}

TextEditSetter readOnly(bool on)
{
    return [on](QTextEdit *edit) { edit->setReadOnly(on); };
}

Label::Label(std::initializer_list<LabelSetter> setters)
    : m_widget(new QLabel)
{
    // Setters run in list order, so a later one overrides an earlier one for the same property.
    for (const LabelSetter &setter : setters)
        setter(m_widget);
}

TextEdit::TextEdit(std::initializer_list<TextEditSetter> setters)
    : m_widget(new QTextEdit)
{
    for (const TextEditSetter &setter : setters)
        setter(m_widget);
}

} // namespace Layouting
