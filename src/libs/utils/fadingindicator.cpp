/*
 * Shows a short text in a rounded box over the middle of a widget and removes it again without
 * further calls. showFadingText creates the box and hands it the text; setText places it and
 * starts a timer, which leads to the opacity animation, whose end deletes the box. A shared
 * guarded pointer holds the current box, so a new text can remove the old one.
 */
#include "fadingindicator.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPropertyAnimation>
#include <QTimer>
#include <QWidget>

namespace Utils::Internal {

class FadingIndicatorPrivate : public QWidget
{
    Q_OBJECT

public:
    explicit FadingIndicatorPrivate(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_effect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(m_effect);
        m_effect->setOpacity(0.999);

        m_label = new QLabel;
        QFont font = m_label->font();
        font.setPixelSize(30);
        m_label->setFont(font);
        QPalette palette = m_label->palette();
        // The text takes the window background colour because paintEvent fills the box with the
        // text colour.
        palette.setColor(QPalette::WindowText, this->palette().color(QPalette::Window));
        m_label->setPalette(palette);
        auto layout = new QHBoxLayout(this);
        layout->addWidget(m_label);
    }

    void setText(const QString &text)
    {
        m_pixmap = QPixmap();
        m_label->setText(text);
        m_effect->setOpacity(0.6);
        layout()->setSizeConstraint(QLayout::SetFixedSize);
        // The size must be final before the position is worked out. In a 400 x 300 parent, a 100 x
        // 50 box moves to (199 - 49, 149 - 24) = (150, 125).
        adjustSize();
        const QWidget *parent = parentWidget();
        const QPoint pos = parent ? parent->rect().center() - rect().center() : QPoint();
        move(pos);
        show();
        raise();
        // With this as the context object, the call is dropped if the box is deleted first.
        QTimer::singleShot(2500, Qt::CoarseTimer, this, &FadingIndicatorPrivate::fadeAway);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!m_pixmap.isNull()) {
            painter.drawPixmap(rect(), m_pixmap);
            return;
        }
        painter.setBrush(palette().color(QPalette::WindowText));
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(rect(), 15, 15);
    }

private:
    void fadeAway()
    {
        auto animation = new QPropertyAnimation(m_effect, "opacity", this);
        animation->setDuration(200);
        animation->setEndValue(0.0);
        connect(animation, &QAbstractAnimation::finished, this, &QObject::deleteLater);
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }

    QGraphicsOpacityEffect *m_effect = nullptr;
    QLabel *m_label = nullptr;
    QPixmap m_pixmap;
};

} // namespace Utils::Internal

namespace Utils {

namespace {
QPointer<Internal::FadingIndicatorPrivate> &currentIndicator()
{
    static QPointer<Internal::FadingIndicatorPrivate> indicator;
    return indicator;
}
} // namespace

void showFadingText(QWidget *parent, const QString &text)
{
    // The pointer is null once the box has faded or died with its parent; deleting null does
    // nothing.
    delete currentIndicator().data();
    auto indicator = new Internal::FadingIndicatorPrivate(parent);
    currentIndicator() = indicator;
    indicator->setText(text);
}

} // namespace Utils

#include "fadingindicator.moc"
