#pragma once

#include <utils/infobar.h>

#include <QPointer>
#include <QWidget>

namespace Core::Internal {

class PopupNotification;

// Shows the entries of an info bar as pop-up notification cards, on a
// rounded panel; rebuilt on every change of the bar.
class NotificationArea : public QWidget
{
public:
    explicit NotificationArea(QWidget *parent = nullptr);

    void bindInfoBar(Utils::InfoBar *infoBar);
    void update();

    const QList<PopupNotification *> &cards() const { return m_cards; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<Utils::InfoBar> m_infoBar;
    QList<PopupNotification *> m_cards;
    QMetaObject::Connection m_connection;
};

// One card: icon, title, text and the entry's actions.
class PopupNotification : public QWidget
{
public:
    PopupNotification(const Utils::InfoBarEntry &entry, Utils::InfoBar *infoBar, QWidget *parent = nullptr);

    QWidget *detailsWindow() const { return m_details; }
    // The type that decides the icon: QD_DEBUG_POPUPNOTIFICATION_TYPE, when
    // set to a number from 0 to 5, else the entry's.
    static int effectiveType(int entryType);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showDetails(const Utils::InfoBarEntry &entry);

    QPointer<QWidget> m_details;
};

} // namespace Core::Internal
