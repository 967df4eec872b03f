/*
 * Ties the menu entries of the MCP server to its start and stop calls, to the stored enabled
 * setting, and to the text and icon that show its state. EnableServerAction saves the user's
 * choice and then acts on the server, while statusText and statusIcon work out the display afresh
 * from whether the server is listening. The enable path does not refresh the status entry itself,
 * so updateStatusAction has to be called after a change for the entry to follow it.
 */
#include "serveractions.h"

#include "mcpserver.h"

#include <coreplugin/icore.h>
#include <utils/settings.h>
#include <utils/theme/theme.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace Mcp {

namespace {

QString mcpTr(const char *text)
{
    return QCoreApplication::translate("Zel::Mcp", text);
}

void warnStartFailure()
{
    QMessageBox::warning(Core::ICore::parentWidgetForDialogs(), mcpTr("MCP Server"),
                         mcpTr("The MCP server could not start because no usable port was found, so "
                            "the AI assistant here cannot reach the designer tools. Another "
                            "application may be holding those ports; closing it and enabling the "
                            "server again is the first thing to try."),
                         QMessageBox::Ok);
}

QIcon statusIcon(bool listening)
{
    // The style metric below needs a QApplication, so under a plainer application object, or with
    // menu icons turned off, the result is a null icon.
    if (QCoreApplication::testAttribute(Qt::AA_DontShowIconsInMenus) || !qobject_cast<QApplication *>(qApp))
        return {};
    const int size = QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize);
    const qreal ratio = qApp->devicePixelRatio();
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QColor color = listening ? QColor(Qt::green) : QColor(Qt::gray);
    if (const Utils::Theme *theme = Utils::mavrenTheme()) {
        color = theme->color(listening ? Utils::Theme::Token_Notification_Success_Default
                                       : Utils::Theme::Token_Text_Muted);
    }
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(size / 4.0, size / 4.0, size / 2.0, size / 2.0));
    // Painting has to end before the pixmap is copied into the icon.
    painter.end();
    QIcon icon;
    icon.addPixmap(pixmap, QIcon::Normal, QIcon::Off);
    // Without its own pixmap for the disabled mode, Qt would derive a greyed one and a disabled
    // entry would lose the status colour.
    icon.addPixmap(pixmap, QIcon::Disabled, QIcon::Off);
    return icon;
}

} // namespace

bool isServerEnabled(const Utils::Settings *settings)
{
    // Enabled is the default: null settings and a key that was never written both give true.
    return !settings || settings->value(Utils::Key(EnabledSettingsKey), true).toBool();
}

ServerStatusAction::ServerStatusAction(McpServer *server, Utils::Settings *settings)
    : m_server(server)
    , m_settings(settings)
{}

EnableServerAction::EnableServerAction(McpServer *server, Utils::Settings *settings)
    : m_server(server)
    , m_settings(settings)
    , m_reportStartFailure(&warnStartFailure)
{}

void EnableServerAction::setServerEnabled(bool enabled)
{
    // Saved before the start is tried, so after a failed start the setting still reads enabled and
    // statusText reports the failure instead of a stopped server.
    if (m_settings)
        m_settings->setValue(Utils::Key(EnabledSettingsKey), enabled);
    if (!enabled) {
        m_server->stop();
        return;
    }
    if (!m_server->start() && m_reportStartFailure)
        m_reportStartFailure();
}

QString statusText(const McpServer &server, const Utils::Settings *settings)
{
    if (server.isListening())
        return mcpTr("Server is running (port %1)").arg(server.port());
    if (isServerEnabled(settings))
        return mcpTr("Server failed to start: no usable port was found");
    return mcpTr("Server is stopped");
}

void updateStatusAction(ServerStatusAction *action)
{
    action->setText(statusText(*action->m_server, action->m_settings));
    action->setIcon(statusIcon(action->m_server->isListening()));
}

} // namespace Mcp
