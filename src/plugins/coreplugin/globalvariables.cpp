/*
 * Registers the application-wide variables that macro texts can use. Each variable is a name, a
 * translated description and a function that yields the value, so registering computes
 * descriptions only. Plain variables take no argument, while prefix variables hand a text to their
 * function, such as a date format. The host answers are constants for Linux.
 */
#include "globalvariables.h"

#include "coreplugintr.h"

#include <utils/applicationinfo.h>
#include <utils/fileutils.h>
#include <utils/macroexpander.h>

#include <QCoreApplication>
#include <QDate>
#include <QGuiApplication>
#include <QLocale>
#include <QTime>
#include <QUuid>
#include <QVariant>

#include <filesystem>

namespace Core::Internal {

namespace {

// QVariant turns a bool into "true" or "false", so the host variables below give these words and
// not 1 or 0.
QString boolText(bool value)
{
    return QVariant(value).toString();
}

} // namespace

void registerGlobalVariables()
{
    Utils::MacroExpander *expander = Utils::globalMacroExpander();
    // Read once here, so the descriptions keep the name the application has at this moment; it has
    // to be set before this call.
    const QString displayName = QGuiApplication::applicationDisplayName();

    // The clock is read inside the function, so the date is that of the call and not that of the
    // registration. The other date and time variables work alike.
    expander->addVariable("CurrentDate:ISO", Tr::tr("The current date (ISO)."),
                          [] { return QDate::currentDate().toString(Qt::ISODate); });
    expander->addVariable("CurrentTime:ISO", Tr::tr("The current time (ISO)."),
                          [] { return QTime::currentTime().toString(Qt::ISODate); });
    expander->addVariable("CurrentDate:RFC", Tr::tr("The current date (RFC2822)."),
                          [] { return QDate::currentDate().toString(Qt::RFC2822Date); });
    // For a time alone Qt writes hours, minutes and seconds in this format, as in the ISO one:
    // 14:05:09 in both.
    expander->addVariable("CurrentTime:RFC", Tr::tr("The current time (RFC2822)."),
                          [] { return QTime::currentTime().toString(Qt::RFC2822Date); });
    // Uses the system's locale, not the default one the program may have set for itself.
    expander->addVariable("CurrentDate:Locale", Tr::tr("The current date (Locale)."),
                          [] { return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat); });
    expander->addVariable("CurrentTime:Locale", Tr::tr("The current time (Locale)."),
                          [] { return QLocale::system().toString(QTime::currentTime(), QLocale::ShortFormat); });
    expander->addVariable("HostOs:isWindows", Tr::tr("Is %1 running on Windows?").arg(displayName),
                          [] { return boolText(false); });
    expander->addVariable("HostOs:isOSX", Tr::tr("Is %1 running on OS X?").arg(displayName),
                          [] { return boolText(false); });
    expander->addVariable("HostOs:isLinux", Tr::tr("Is %1 running on Linux?").arg(displayName),
                          [] { return boolText(true); });
    expander->addVariable("HostOs:isUnix", Tr::tr("Is %1 running on any unix-based platform?").arg(displayName),
                          [] { return boolText(true); });
    expander->addVariable("HostOs:PathListSeparator", Tr::tr("The path list separator for the platform."),
                          [] { return QStringLiteral(":"); });
    expander->addVariable("HostOs:ExecutableSuffix", Tr::tr("The platform executable suffix."),
                          [] { return QString(); });
    expander->addFileVariables("DESIGNER:Executable", Tr::tr("The path to the running %1 itself.").arg(displayName),
                               [] {
                                   return std::filesystem::path(
                                       QCoreApplication::applicationFilePath().toStdString());
                               });
    expander->addVariable("DESIGNER:ResourcePath",
                          Tr::tr("The directory where %1 finds its pre-installed resources.").arg(displayName),
                          [] { return Utils::toQString(Utils::applicationInfo().resourceDirectory); });
    expander->addVariable("DESIGNER:UserResourcePath",
                          Tr::tr("The directory where %1 puts custom user data.").arg(displayName),
                          [] { return Utils::toQString(Utils::applicationInfo().userResourceDirectory); });
    // Every call of the function makes another UUID, written in braces; nothing here remembers an
    // earlier one.
    expander->addVariable("UUID", Tr::tr("Generate a new UUID."),
                          [] { return QUuid::createUuid().toString(); });
    // The format is a Qt pattern: "yyyy-MM" gives 2024-03 for a day in March 2024.
    expander->addPrefixVariable("CurrentDate:", Tr::tr("The current date (QDate formatstring)."),
                                [](const QString &format) { return QDate::currentDate().toString(format); });
    expander->addPrefixVariable("CurrentTime:", Tr::tr("The current time (QTime formatstring)."),
                                [](const QString &format) { return QTime::currentTime().toString(format); });
    expander->addPrefixVariable("#:", Tr::tr("A comment."), [](const QString &) { return QString(); });
    // The argument is expanded first, so the values of variables inside it are converted too, not
    // just the literal text. The captured pointer is the expander that the variable is registered
    // on.
    expander->addPrefixVariable("Asciify:", Tr::tr("Convert string to pure ASCII."), [expander](const QString &s) {
        return Utils::asciify(expander->expand(s));
    });
}

} // namespace Core::Internal
