/*
 * Paints a progress bar by hand and reports clicks on its cancel cross. The setters store state
 * and schedule a repaint; paintEvent() turns that state into pixels and asks fillWidth() for the
 * filled part. It also records where the cross lies, and mouseReleaseEvent() tests clicks against
 * that rectangle, so hit testing relies on an earlier paint. Entering or leaving the widget
 * animates the cancelButtonFader property, which is the opacity of the cross. The bar just emits
 * clicked() and cancels nothing itself.
 */
#include "progressbar.h"

#include <utils/stylehelper.h>
#include <utils/theme/theme.h>

#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>

#include <cmath>

namespace Core::Internal {

namespace {

bool themeFlag(Utils::Theme::Flag flag)
{
    // With no theme set, a flag counts as off, so the bar takes its non-flat look.
    const Utils::Theme *theme = Utils::mavrenTheme();
    return theme && theme->flag(flag);
}

const QImage &grooveImage()
{
    // Loaded on the first call and kept for the process, so the pixel ratio variant is the one
    // picked at that time.
    static const QImage image(Utils::StyleHelper::imageFileForPixelRatio(QStringLiteral(":/utils/images/progressbar.png")));
    return image;
}

} // namespace

ProgressBar::ProgressBar(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    // Without tracking, move events arrive only while a mouse button is held, and the cross would
    // not react as the pointer passes over it.
    setMouseTracking(true);
}

void ProgressBar::setTitle(const QString &title)
{
    m_title = title;
    // The title's width feeds sizeHint(), so the layout has to be told, not just the painter.
    updateGeometry();
    update();
}

void ProgressBar::setSubtitle(const QString &subtitle)
{
    m_subtitle = subtitle;
    updateGeometry();
    update();
}

void ProgressBar::setTitleVisible(bool visible)
{
    if (m_titleVisible == visible)
        return;
    m_titleVisible = visible;
    updateGeometry();
    update();
}

void ProgressBar::setSeparatorVisible(bool visible)
{
    if (m_separatorVisible == visible)
        return;
    m_separatorVisible = visible;
    update();
}

void ProgressBar::setCancelEnabled(bool enabled)
{
    if (m_cancelEnabled == enabled)
        return;
    m_cancelEnabled = enabled;
    update();
}

void ProgressBar::setError(bool on)
{
    if (m_error == on)
        return;
    m_error = on;
    update();
}

void ProgressBar::setFinished(bool finished)
{
    if (m_finished == finished)
        return;
    m_finished = finished;
    update();
}

void ProgressBar::setRange(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    // A value outside the new range falls back to the minimum, not to the nearer end: with value
    // 80, a change to 0 to 50 gives 0.
    if (m_value < m_minimum || m_value > m_maximum)
        m_value = m_minimum;
    update();
}

void ProgressBar::setValue(int value)
{
    if (m_value == value || m_value < m_minimum || m_value > m_maximum)
        return;
    m_value = value;
    update();
}

void ProgressBar::setCancelButtonFader(float value)
{
    // update() merely queues a paint, so the value stored after it is the one that gets painted.
    update();
    m_cancelButtonFader = value;
}

// These heights mirror the offsets in paintEvent() and must change with them. For a font height of
// 14, a title gives 37, a subtitle raises that to 56, and the separator adds 2. A subtitle counts
// only while the title is visible.
QSize ProgressBar::sizeHint() const
{
    int width = 50;
    int height = 18;
    if (m_titleVisible) {
        const QFontMetrics metrics(Utils::StyleHelper::fontForElement(Utils::StyleHelper::UiElementCaptionStrong));
        width = std::max(width, metrics.horizontalAdvance(m_title) + 16);
        height = metrics.height() + 23;
        if (!m_subtitle.isEmpty()) {
            width = std::max(width, metrics.horizontalAdvance(m_subtitle) + 16);
            height = metrics.height() * 2 + 28;
        }
    }
    if (m_separatorVisible)
        height += 2;
    return {width, height};
}

int ProgressBar::fillWidth(int innerWidth) const
{
    double fraction = 0;
    // Computed in double so that a wide int range cannot overflow. An empty range leaves the
    // fraction at 0 and avoids a division by zero.
    const double range = double(m_maximum) - double(m_minimum);
    if (std::abs(range) > 1e-12)
        fraction = std::clamp((double(m_value) - m_minimum) / range, 0.0, 1.0);
    if (m_finished)
        fraction = 1;
    // For an inner width of 80 and value 25 in 0 to 100, this gives 80 - 0.75 * 80 = 20.
    const int fill = int(std::lround(innerWidth + (fraction - 1) * innerWidth));
    // At least 3 pixels stay filled even at the minimum value; on a widget narrower than 14 pixels
    // this floor drops to width() - 11.
    return std::max(fill, std::min(3, width() - 11));
}

void ProgressBar::animateFader(float endValue, int duration)
{
    // The name must match the Q_PROPERTY. No start value is set, so the animation begins at the
    // fader's current value, and a pointer that leaves halfway through the fade-in causes no jump.
    auto animation = new QPropertyAnimation(this, "cancelButtonFader");
    animation->setDuration(duration);
    animation->setEndValue(endValue);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool ProgressBar::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
        animateFader(1.0f, 125);
        break;
    case QEvent::Leave:
        animateFader(0.0f, 225);
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void ProgressBar::mouseMoveEvent(QMouseEvent *event)
{
    // The hover look of the cross is worked out in paintEvent(), so a move has to trigger a
    // repaint.
    update();
    QWidget::mouseMoveEvent(event);
}

void ProgressBar::mouseReleaseEvent(QMouseEvent *event)
{
    // m_cancelRect is empty until the cross has been painted once, so no click matches before
    // that. Other releases go on to QWidget, as do those with a modifier key held.
    if (m_cancelEnabled && event->modifiers() == Qt::NoModifier
        && m_cancelRect.contains(event->position().toPoint())) {
        event->accept();
        emit clicked();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void ProgressBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFont font = Utils::StyleHelper::fontForElement(Utils::StyleHelper::UiElementCaptionStrong);
    const QFontMetrics metrics(font);
    painter.setFont(font);
    const int fontHeight = metrics.height();
    // Top edge of the groove. For a font height of 14 it is 19, or 21 with the separator; with the
    // title hidden it is 4 or 6.
    int top = m_titleVisible ? fontHeight + 5 : 4;
    const QRectF r = rect();

    if (m_separatorVisible) {
        painter.setPen(Utils::StyleHelper::tokenBackgroundColor());
        painter.drawLine(QPointF(r.x() + 0.5, r.y() + 0.5), QPointF(r.x() + r.width() - 0.5, r.y() + 0.5));
        if (themeFlag(Utils::Theme::DrawToolBarHighlights)) {
            painter.setPen(QColor(255, 255, 255, 40));
            painter.drawLine(QPointF(r.x() + 1.5, r.y() + 1.5), QPointF(r.x() + r.width() - 0.5, r.y() + 1.5));
        }
        top += 2;
    }

    if (m_titleVisible) {
        const int s = m_separatorVisible ? 2 : 0;
        const QRect textRect(QPoint(rect().left() + 3, s - 1), QPoint(rect().right() - 3, s - 1 + fontHeight + 3));
        painter.setPen(Utils::themeColor(Utils::Theme::ProgressBarTitleColor));
        painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignBottom,
                         metrics.elidedText(m_title, Qt::ElideRight, width() - 8));
        if (!m_subtitle.isEmpty()) {
            // The groove ends at top + 12, so the subtitle starts on the row right below it.
            const QRect subtitleRect(QPoint(textRect.left(), top + 13),
                                     QSize(textRect.width(), textRect.height()));
            painter.drawText(subtitleRect, Qt::AlignHCenter | Qt::AlignBottom,
                             metrics.elidedText(m_subtitle, Qt::ElideRight, width() - 8));
        }
    }

    // The two-point form of QRect includes both corners. At width 100 and top 21 the groove covers
    // x 5 to 93 and y 21 to 33, and the inner area lies 2 pixels inside it, 85 wide.
    const QRect groove(QPoint(5, top), QPoint(width() - 7, top + 12));
    const QRect inner(QPoint(7, top + 2), QPoint(width() - 9, top + 10));
    QRect fill = inner;
    fill.setWidth(fillWidth(inner.width()));
    // An error outranks the finished state, so a failed task that has ended keeps the error
    // colour.
    const QColor fillColor = m_error ? Utils::themeColor(Utils::Theme::ProgressBarColorError)
                             : m_finished ? Utils::themeColor(Utils::Theme::ProgressBarColorFinished)
                                          : Utils::themeColor(Utils::Theme::ProgressBarColorNormal);

    if (themeFlag(Utils::Theme::FlatToolBars)) {
        painter.fillRect(inner, Utils::themeColor(Utils::Theme::ProgressBarBackgroundColor));
        painter.fillRect(fill, fillColor);
    } else {
        Utils::StyleHelper::drawNineSlice(grooveImage(), &painter, groove, 3, 3, 3, 3);
        // A soft shadow on the two columns right of the fill, left out at zero and at the maximum,
        // where there is no moving edge to mark.
        if (m_value > 0 && m_value < m_maximum) {
            const int x = fill.x() + fill.width();
            painter.fillRect(QRect(x, fill.top(), 2, fill.height()), QColor(0, 0, 0, 20));
            painter.fillRect(QRect(x, fill.top(), 1, fill.height()), QColor(0, 0, 0, 60));
        }
        QLinearGradient gradient(0, fill.top(), 0, fill.bottom());
        gradient.setColorAt(0, fillColor.lighter(130));
        // The stops at 0.4 and 0.41 lie so close together that the colour jumps there, which gives
        // the fill a glossy edge.
        gradient.setColorAt(0.4, fillColor.lighter(106));
        gradient.setColorAt(0.41, fillColor.darker(106));
        gradient.setColorAt(1, fillColor.darker(130));
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawRect(fill);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(0, 0, 0, 30), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        // The half-pixel inset puts the 1-pixel pen on pixel centres, so the border stays sharp
        // and inside the fill.
        painter.drawRect(QRectF(fill).adjusted(0.5, 0.5, -0.5, -0.5));
    }

    if (m_cancelEnabled) {
        // The opacity holds for everything painted from here on, so the cross has to come last or
        // other parts would fade with it.
        painter.setOpacity(m_cancelButtonFader);
        if (m_value < m_maximum && !m_error) {
            // Kept for mouseReleaseEvent(). With a groove ending at x 93 the clickable area spans
            // x 80 to 93, a little larger than the button painted inside it.
            m_cancelRect = QRect(QPoint(groove.right() - 13, groove.top() + 1), QPoint(groove.right(), groove.bottom()));
            const bool hovered = m_cancelRect.contains(mapFromGlobal(QCursor::pos()));
            const QRect button(QPoint(m_cancelRect.left(), m_cancelRect.top() + 1),
                               QPoint(m_cancelRect.right() - 2, m_cancelRect.bottom() - 2));
            const QRectF b = button;
            const int grey = hovered ? 90 : 70;
            if (!themeFlag(Utils::Theme::FlatToolBars)) {
                QLinearGradient gradient(b.topLeft(), b.bottomLeft());
                gradient.setColorAt(0, QColor(grey, grey, grey).lighter(130));
                gradient.setColorAt(1, QColor(grey, grey, grey).darker(130));
                painter.setPen(Qt::NoPen);
                painter.setBrush(gradient);
                painter.drawRect(button);
                painter.setBrush(Qt::NoBrush);
                painter.setPen(QColor(0, 0, 0, 30));
                painter.drawLine(QPointF(b.x() - 0.5, b.y() + 0.5), QPointF(b.x() - 0.5, b.y() + b.height() - 0.5));
                painter.setPen(QColor(0, 0, 0, 120));
                painter.drawLine(QPointF(b.x() + 0.5, b.y() + 0.5), QPointF(b.x() + 0.5, b.y() + b.height() - 0.5));
                painter.setPen(QColor(255, 255, 255, 30));
                painter.drawLine(QPointF(b.x() + 1.5, b.y() + 0.5), QPointF(b.x() + 1.5, b.y() + b.height() - 0.5));
            }
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(hovered ? Utils::themeColor(Utils::Theme::Token_Text_Default) : QColor(180, 180, 180), 1.2,
                                Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
            painter.drawLine(QPointF(b.x() + 4, b.y() + 2), QPointF(b.x() + b.width() - 3, b.y() + b.height() - 2));
            painter.drawLine(QPointF(b.x() + 4, b.y() + b.height() - 2), QPointF(b.x() + b.width() - 3, b.y() + 2));
        }
    }
}

} // namespace Core::Internal
