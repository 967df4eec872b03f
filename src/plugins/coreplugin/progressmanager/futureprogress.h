/*
 * Declares the interface of a task's widget; its state sits behind a pointer to
 * FutureProgressPrivate. The progress manager reads hasError() and isFading() from its listed
 * tasks to colour and fade the summary bar.
 */
#pragma once

#include <QFuture>
#include <QWidget>

#include <memory>

namespace Core {

class FutureProgressPrivate;

// One task in the progress view: a progress bar driven by the task's future
// that fades away when the task is done.
class FutureProgress : public QWidget
{
    Q_OBJECT

public:
    enum KeepOnFinishType { HideOnFinish = 0, KeepOnFinishTillUserInteraction = 1, KeepOnFinish = 2 };

    explicit FutureProgress(QWidget *parent = nullptr);
    // Needs a definition where FutureProgressPrivate is a complete type, since unique_ptr cannot
    // delete d otherwise.
    ~FutureProgress() override;

    void setFuture(const QFuture<void> &future);
    QFuture<void> future() const;
    void setTitle(const QString &title);
    QString title() const;
    void setKeepOnFinish(KeepOnFinishType keepType);
    bool hasError() const;
    // The summary bar starts to fade only once this holds for all listed tasks.
    bool isFading() const;
    QSize sizeHint() const override;

signals:
    // The progress manager also raises this signal, queued, for a click on its status bar widget.
    void clicked();
    void finished();
    void canceled();
    void removeMe();
    void hasErrorChanged();
    void fadeStarted();
    void statusBarWidgetChanged();
    void subtitleInStatusBarChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    void setStarted();
    void setFinished();
    void fadeAway();

    std::unique_ptr<FutureProgressPrivate> d;
};

} // namespace Core
