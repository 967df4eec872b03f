/*
 * Turns mouse input on the bar into calls on the floating window it belongs to. A left press calls
 * beginFloating() with the grabbed point, moves with the button held call followCursor(), and the
 * release calls finishDragging(). The bar keeps its own drag state, so that moves not preceded by
 * such a press do not drag. Maximising and closing are only requested through signals, and the
 * window's owner of that state reports back through setMaximizedIcon().
 */
#include "floatingwidgettitlebar.h"

#include "dockmanager.h"
#include "dockelidinglabel.h"
#include "floatingdockcontainer.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

namespace ADS {

namespace {

// The standard pixmap, with a quarter-opacity copy for the disabled state.
QIcon standardTitleIcon(QWidget *button, QStyle::StandardPixmap standard)
{
    const QPixmap normal = button->style()->standardPixmap(standard, nullptr, button);
    QIcon icon;
    icon.addPixmap(normal, QIcon::Normal, QIcon::Off);
    // The copy takes the same device pixel ratio as the original, so both states appear at the
    // same size on a high-density screen.
    QPixmap disabled(normal.size());
    disabled.setDevicePixelRatio(normal.devicePixelRatio());
    disabled.fill(Qt::transparent);
    QPainter painter(&disabled);
    painter.setOpacity(0.25);
    painter.drawPixmap(0, 0, normal);
    // Painting has to end before the pixmap is handed to the icon, as a pixmap should not be
    // copied while a painter is active on it.
    painter.end();
    icon.addPixmap(disabled, QIcon::Disabled, QIcon::Off);
    return icon;
}

// An icon from the application's provider wins and is used as it is; the style's pixmap is the
// fallback.
QIcon titleIcon(QWidget *button, CustomIcon id, QStyle::StandardPixmap standard)
{
    const QIcon custom = DockManager::iconProvider().customIcon(id);
    return custom.isNull() ? standardTitleIcon(button, standard) : custom;
}

} // namespace

struct FloatingWidgetTitleBarPrivate
{
    ElidingLabel *titleLabel = nullptr;
    QToolButton *closeButton = nullptr;
    QToolButton *maximizeButton = nullptr;
    FloatingDockContainer *floatingWidget = nullptr;
    eDragState dragState = DragInactive;
    QIcon maximizeIcon;
    QIcon restoreIcon;
    bool maximized = false;
};

FloatingWidgetTitleBar::FloatingWidgetTitleBar(FloatingDockContainer *parent)
    : QFrame(parent)
    , d(new FloatingWidgetTitleBarPrivate)
{
    d->floatingWidget = parent;

    d->titleLabel = new ElidingLabel;
    d->titleLabel->setElideMode(Qt::ElideRight);
    // Shown until setTitle() replaces it.
    d->titleLabel->setText("DockWidget->windowTitle()");
    d->titleLabel->setObjectName("floatingTitleLabel");
    d->titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    d->closeButton = new QToolButton;
    d->closeButton->setObjectName("floatingTitleCloseButton");
    d->closeButton->setAutoRaise(true);
    setButtonIcon(d->closeButton, QStyle::SP_TitleBarCloseButton, FloatingCloseIcon);
    d->closeButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    d->closeButton->setIconSize(QSize(11, 11));
    d->closeButton->setFixedSize(QSize(17, 17));
    d->closeButton->setVisible(true);
    // Without a focus policy, a click on the button does not take the keyboard focus from the
    // docked content.
    d->closeButton->setFocusPolicy(Qt::NoFocus);
    connect(d->closeButton, &QToolButton::clicked, this, &FloatingWidgetTitleBar::closeRequested);

    d->maximizeButton = new QToolButton;
    d->maximizeButton->setObjectName("floatingTitleMaxButton");
    d->maximizeButton->setAutoRaise(true);
    d->maximizeButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    d->maximizeButton->setIconSize(QSize(11, 11));
    d->maximizeButton->setFixedSize(QSize(17, 17));
    d->maximizeButton->setVisible(true);
    d->maximizeButton->setFocusPolicy(Qt::NoFocus);
    connect(d->maximizeButton, &QToolButton::clicked, this, &FloatingWidgetTitleBar::maximizeRequested);

    // Both icons must exist before setMaximizedIcon() picks one, or the button would start out
    // empty.
    d->restoreIcon = titleIcon(d->maximizeButton, FloatingRestoreIcon, QStyle::SP_TitleBarNormalButton);
    d->maximizeIcon = titleIcon(d->maximizeButton, FloatingMaximizeIcon, QStyle::SP_TitleBarMaxButton);
    setMaximizedIcon(false);

    // A quarter of the font height, rounded: a height of 17 gives 4.25 and so 4 pixels, 18 gives
    // 4.5 and so 5.
    const int spacing = qRound(QFontMetrics(d->titleLabel->font()).height() / 4.0);
    auto layout = new QBoxLayout(QBoxLayout::LeftToRight);
    layout->setContentsMargins(6, 0, 0, 0);
    layout->setSpacing(0);
    setLayout(layout);
    // The stretch of 1 gives the title the spare width and keeps the buttons at the right end.
    layout->addWidget(d->titleLabel, 1);
    layout->addSpacing(spacing);
    layout->addWidget(d->maximizeButton);
    layout->addWidget(d->closeButton);
    layout->addSpacing(1);
    layout->setAlignment(Qt::AlignCenter);
    d->titleLabel->setVisible(true);
}

FloatingWidgetTitleBar::~FloatingWidgetTitleBar()
{
    delete d;
}

void FloatingWidgetTitleBar::setTitle(const QString &text)
{
    d->titleLabel->setText(text);
}

void FloatingWidgetTitleBar::enableCloseButton(bool enable)
{
    d->closeButton->setEnabled(enable);
}

// Changes the button and the remembered flag, not the window. The icon shows what a click would
// do, so a maximised window gets the restore icon.
void FloatingWidgetTitleBar::setMaximizedIcon(bool maximized)
{
    d->maximized = maximized;
    d->maximizeButton->setIcon(maximized ? d->restoreIcon : d->maximizeIcon);
}

bool FloatingWidgetTitleBar::isMaximizedIcon() const
{
    return d->maximized;
}

ElidingLabel *FloatingWidgetTitleBar::titleLabel() const
{
    return d->titleLabel;
}

QToolButton *FloatingWidgetTitleBar::closeButton() const
{
    return d->closeButton;
}

QToolButton *FloatingWidgetTitleBar::maximizeButton() const
{
    return d->maximizeButton;
}

eDragState FloatingWidgetTitleBar::dragState() const
{
    return d->dragState;
}

void FloatingWidgetTitleBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QFrame::mousePressEvent(event);
        return;
    }
    // The left press is not passed on to QFrame, whose default handling ignores it and would let
    // it travel on to the parent widget.
    d->dragState = DragFloatingWidget;
    d->floatingWidget->beginFloating(event->position().toPoint(), d->floatingWidget->size(),
                                     DragFloatingWidget, this);
}

void FloatingWidgetTitleBar::mouseReleaseEvent(QMouseEvent *event)
{
    // Reset first, so dragState() already reads inactive while finishDragging() runs.
    d->dragState = DragInactive;
    if (d->floatingWidget)
        d->floatingWidget->finishDragging();
    QFrame::mouseReleaseEvent(event);
}

void FloatingWidgetTitleBar::mouseMoveEvent(QMouseEvent *event)
{
    // A move without the left button means the drag is over for the bar, even if no release
    // arrived here.
    if (!(event->buttons() & Qt::LeftButton)) {
        d->dragState = DragInactive;
    } else if (d->dragState == DragFloatingWidget) {
        // A maximised window is restored before it follows the mouse, so that the drag moves a
        // window of normal size.
        if (d->floatingWidget->isMaximized())
            d->floatingWidget->restoreFromMaximized();
        d->floatingWidget->followCursor();
    }
    QFrame::mouseMoveEvent(event);
}

void FloatingWidgetTitleBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Handled here without the base class, whose default calls mousePressEvent() and would start a
    // drag on the second click.
    if (event->buttons() & Qt::LeftButton) {
        emit maximizeRequested();
        event->accept();
        return;
    }
    QFrame::mouseDoubleClickEvent(event);
}

} // namespace ADS
