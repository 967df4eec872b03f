#pragma once

#include <QWidget>

namespace Core::Internal {

// The themed progress bar of the progress area: a groove with the fill, an
// optional title above it and a cancel cross that fades in on hover.
class ProgressBar : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(float cancelButtonFader READ cancelButtonFader WRITE setCancelButtonFader)

public:
    explicit ProgressBar(QWidget *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString subtitle() const { return m_subtitle; }
    void setSubtitle(const QString &subtitle);
    void setTitleVisible(bool visible);
    bool isTitleVisible() const { return m_titleVisible; }
    void setSeparatorVisible(bool visible);
    bool isSeparatorVisible() const { return m_separatorVisible; }
    void setCancelEnabled(bool enabled);
    bool isCancelEnabled() const { return m_cancelEnabled; }
    void setError(bool on);
    bool hasError() const { return m_error; }
    void setFinished(bool finished);
    bool isFinished() const { return m_finished; }

    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int value() const { return m_value; }
    void setRange(int minimum, int maximum);
    void setValue(int value);

    float cancelButtonFader() const { return m_cancelButtonFader; }
    void setCancelButtonFader(float value);

    QSize sizeHint() const override;
    // The width of the fill for a given inner width, as painted.
    int fillWidth(int innerWidth) const;

signals:
    void clicked();

protected:
    bool event(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void animateFader(float endValue, int duration);

    QString m_title;
    QString m_subtitle;
    bool m_titleVisible = true;
    bool m_separatorVisible = true;
    bool m_cancelEnabled = true;
    bool m_finished = false;
    bool m_error = false;
    float m_cancelButtonFader = 0;
    int m_minimum = 1;
    int m_maximum = 100;
    int m_value = 1;
    QRect m_cancelRect;
};

} // namespace Core::Internal
