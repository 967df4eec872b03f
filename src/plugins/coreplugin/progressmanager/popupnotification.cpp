/*
 * Turns the entries of an info bar into a stack of cards and carries the user's clicks back to
 * that bar. NotificationArea listens to the bar's change signal and answers it by dropping its
 * cards and building new ones, so a card is a snapshot of its entry and is not updated in place. A
 * click on a card runs the entry's callbacks, removes or suppresses the entry, or opens a details
 * window. Cards hold a guarded pointer to the bar, because either side may go first.
 */
#include "popupnotification.h"

#include "../coreplugintr.h"
#include "../icore.h"
#include "../windowsupport.h"

#include <utils/icon.h>
#include <utils/icondisplay.h>
#include <utils/layoutbuilder.h>
#include <utils/stdicons.h>
#include <utils/stylehelper.h>
#include <utils/theme/theme.h>

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace Core::Internal {

namespace {

// Built once per process.
const Utils::MaskedIcon *typeIcon(int type)
{
    static const Utils::MaskedIcon info({{QStringLiteral(":/utils/images/infolarge.png"),
                                          Utils::Theme::Token_Notification_Info_Default}});
    static const Utils::MaskedIcon warning({{QStringLiteral(":/utils/images/warninglarge.png"),
                                             Utils::Theme::Token_Notification_Alert_Default}});
    static const Utils::MaskedIcon ok({{QStringLiteral(":/utils/images/oklarge.png"),
                                        Utils::Theme::Token_Notification_Success_Default}});
    static const Utils::MaskedIcon error({{QStringLiteral(":/utils/images/errorlarge.png"),
                                           Utils::Theme::Token_Notification_Danger_Default}});
    // Kinds 2 and 4 share the error icon. A number outside 0 to 4 gives null, and the card then
    // sets no icon; the debug override can cause this with 5.
    switch (type) {
    case 0:
        return &info;
    case 1:
        return &warning;
    case 3:
        return &ok;
    case 2:
    case 4:
        return &error;
    default:
        return nullptr;
    }
}

} // namespace

// NotificationArea

NotificationArea::NotificationArea(QWidget *parent)
    : QWidget(parent)
{
    auto layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(0);
    setVisible(false);
}

// Passing null unbinds: the old connection is cut, and update() clears and hides the area. Binding
// the same bar again returns early, so no second connection is made.
void NotificationArea::bindInfoBar(Utils::InfoBar *infoBar)
{
    if (m_infoBar == infoBar)
        return;
    disconnect(m_connection);
    m_infoBar = infoBar;
    if (m_infoBar)
        m_connection = connect(m_infoBar, &Utils::InfoBar::changed, this, &NotificationArea::update);
    update();
}

// Hides QWidget::update(), so a call through this class rebuilds the cards and is not a plain
// repaint request.
void NotificationArea::update()
{
    // A rebuild can start inside a click handler of one of these cards, when removing an entry
    // makes the bar signal a change. deleteLater() keeps the clicked button alive until its
    // handler has returned. Meanwhile the disconnects silence the old card, and hide() takes it
    // out of the layout at once.
    for (PopupNotification *card : std::as_const(m_cards)) {
        const QList<QObject *> children = card->findChildren<QObject *>();
        for (QObject *child : children)
            child->disconnect();
        card->disconnect();
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
    if (!m_infoBar) {
        setVisible(false);
        return;
    }
    const QList<Utils::InfoBarEntry> entries = m_infoBar->entries();
    for (const Utils::InfoBarEntry &entry : entries) {
        auto card = new PopupNotification(entry, m_infoBar, this);
        layout()->addWidget(card);
        m_cards.append(card);
    }
    setVisible(!entries.isEmpty());
}

void NotificationArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QRect panel = rect();
    // The layout's 2-pixel top margin stays unpainted, so the panel begins where the first card
    // does.
    panel.setTop(panel.top() + layout()->contentsMargins().top());
    Utils::StyleHelper::drawRoundedPanel(&painter, panel, Utils::themeColor(Utils::Theme::Token_Background_Muted),
                                         QPen(Utils::themeColor(Utils::Theme::Token_Stroke_Subtle)), 8);
}

// PopupNotification

int PopupNotification::effectiveType(int entryType)
{
    // An unset variable gives a null array. Text that is not an unsigned number, such as "-1" or
    // an empty value, and numbers above 5 fall through to the entry's own type.
    const QByteArray value = qgetenv("QD_DEBUG_POPUPNOTIFICATION_TYPE");
    if (!value.isNull()) {
        bool ok = false;
        const uint type = value.toUInt(&ok);
        if (ok && type <= 5)
            return int(type);
    }
    return entryType;
}

PopupNotification::PopupNotification(const Utils::InfoBarEntry &entry, Utils::InfoBar *infoBar, QWidget *parent)
    : QWidget(parent)
{
    setMinimumWidth(100);
    setMaximumWidth(350);
    // The click handlers copy this pointer and test it when they run, as the bar may be gone by
    // then.
    const QPointer<Utils::InfoBar> bar(infoBar);

    auto icon = new Utils::IconDisplay;
    if (const Utils::MaskedIcon *masked = typeIcon(effectiveType(int(entry.kind()))))
        icon->setIcon(*masked);

    auto title = new QLabel(entry.title());
    title->setFont(Utils::StyleHelper::fontForElement(Utils::StyleHelper::UiElementH5));
    auto text = new QLabel(entry.text());
    text->setWordWrap(true);

    QToolButton *closeButton = nullptr;
    if (entry.showDefaultCancelButton()) {
        closeButton = new QToolButton;
        const auto cancel = entry.cancelButtonCallback();
        // The callback and the id are copied, since the entry reference need not outlive the
        // constructor. The callback runs before this handler removes the entry, and the bar is
        // tested after it, in case the callback deleted the bar.
        connect(closeButton, &QToolButton::clicked, this, [bar, cancel, id = entry.id()] {
            if (cancel)
                cancel();
            if (bar)
                bar->removeInfo(id);
        });
        if (entry.cancelButtonText().isEmpty()) {
            closeButton->setAutoRaise(true);
            closeButton->setIcon(Utils::StandardIcons::CLOSE_FOREGROUND.icon());
            closeButton->setToolTip(Tr::tr("Close"));
        } else {
            closeButton->setText(entry.cancelButtonText());
        }
    }

    QList<QWidget *> actions;
    const Utils::InfoBarEntry::ComboInfo combo = entry.comboInfo();
    if (!combo.items.isEmpty()) {
        auto comboBox = new QComboBox;
        comboBox->setToolTip(combo.tooltip);
        for (const Utils::InfoBarEntry::ComboItem &item : combo.items)
            comboBox->addItem(item.text, item.data);
        // Done before the connect below, so neither filling the box nor choosing the start item
        // runs the callback. An index outside the list, such as -1, leaves the first item
        // selected.
        if (combo.currentIndex >= 0 && combo.currentIndex < comboBox->count())
            comboBox->setCurrentIndex(combo.currentIndex);
        connect(comboBox, &QComboBox::currentIndexChanged, this, [comboBox, callback = combo.callback] {
            if (callback)
                callback({comboBox->currentText(), comboBox->currentData(Qt::UserRole)});
        });
        actions.append(comboBox);
    }
    if (entry.detailsWidgetCreator()) {
        auto details = new QToolButton;
        details->setText(Tr::tr("Show Details..."));
        // Captures the whole entry by value, because showDetails() needs its creator and id after
        // the constructor has ended.
        connect(details, &QToolButton::clicked, this, [this, entry] { showDetails(entry); });
        actions.append(details);
    }
    const QList<Utils::InfoBarEntry::Button> buttons = entry.buttons();
    for (const Utils::InfoBarEntry::Button &button : buttons) {
        auto toolButton = new QToolButton;
        toolButton->setText(button.text);
        toolButton->setToolTip(button.tooltip);
        connect(toolButton, &QToolButton::clicked, this, [bar, button, id = entry.id()] {
            // The entry is removed or suppressed before the callback runs, the reverse of the
            // close button's order. Action 3 suppresses the id globally even if the bar is gone;
            // values other than 1 to 3 just run the callback.
            switch (int(button.action)) {
            case 1:
                if (bar)
                    bar->removeInfo(id);
                break;
            case 2:
                if (bar) {
                    bar->removeInfo(id);
                    bar->suppressInfo(id);
                }
                break;
            case 3:
                if (bar)
                    bar->removeInfo(id);
                Utils::InfoBar::suppressGlobally(id);
                break;
            default:
                break;
            }
            if (button.callback)
                button.callback();
        });
        actions.append(toolButton);
    }
    if (entry.globalSuppression() == Utils::InfoBarEntry::GlobalSuppression::Enabled) {
        auto never = new QToolButton;
        never->setText(QCoreApplication::translate("Zel::Utils", "Do Not Show Again"));
        connect(never, &QToolButton::clicked, this, [bar, id = entry.id()] {
            if (!bar)
                return;
            bar->removeInfo(id);
            Utils::InfoBar::suppressGlobally(id);
        });
        actions.append(never);
    }

    using namespace Layouting;
    HorizontalBox titleRow{title, Stretch()};
    if (closeButton)
        titleRow.addWidget(closeButton);
    Flow flow{Layouting::alignment(Qt::AlignRight)};
    for (QWidget *action : std::as_const(actions))
        flow.addWidget(action);
    // The icon stands left of the title row and text, with the actions in a right-aligned flow
    // below. The widgets were created without a parent and become children of the card through
    // this layout.
    VerticalBox{
        HorizontalBox{
            VerticalBox{icon, Stretch(), Layouting::contentsMargins(0, 0, 2, 0)},
            VerticalBox{std::move(titleRow), HorizontalBox{text}},
        },
        Layouting::spacing(8),
        std::move(flow),
        Layouting::contentsMargins(16, 12, 16, 12),
    }.installOn(this);
}

// Keeps at most one details window per card. m_details turns null when the window is deleted on
// close, so a later click builds a new one. The entry must have a details creator, which is called
// here unchecked; the constructor adds the button only in that case.
void PopupNotification::showDetails(const Utils::InfoBarEntry &entry)
{
    if (m_details) {
        ICore::bringWindowToFront(m_details);
        return;
    }
    // Having no parent, this is a top-level window, and it stays open when its card is replaced.
    auto window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto layout = new QVBoxLayout(window);
    auto scrollArea = new QScrollArea;
    scrollArea->setWidgetResizable(true);
    QWidget *content = entry.detailsWidgetCreator()();
    scrollArea->setWidget(content);
    layout->addWidget(scrollArea);
    window->setWindowTitle(content ? content->windowTitle() : QString());
    // The entry's id is part of the context id, so entries with different ids get different
    // contexts.
    new WindowSupport(window, Context(Utils::Id("PopupNotification.Details.").withSuffix(entry.id().toString())));
    m_details = window;
    window->show();
}

void PopupNotification::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(Utils::themeColor(Utils::Theme::Token_Stroke_Subtle));
    // The line stops 8 pixels short of both sides, which matches the corner radius of the panel:
    // at a width of 350 it runs from x 8 to 341.
    painter.drawLine(8, 0, width() - 9, 0);
}

} // namespace Core::Internal
