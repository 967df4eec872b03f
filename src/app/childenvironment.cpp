/*
 * Prepares the system environment for child processes by taking out path entries that _ZEL_
 * variables list as added. restorationItems() only works out the edits from one snapshot, and
 * restoreChildProcessEnvironment() applies them. The user's library path comes last, so it wins
 * over a restored LD_LIBRARY_PATH.
 */
#include "childenvironment.h"

#include <utils/environment.h>

#include <QStringList>

#include <algorithm>

namespace App {

using Utils::Environment;
using Utils::NameValueItem;
using Utils::NameValueItems;

namespace {

const QLatin1String RestorePrefix("_ZEL_");

NameValueItems restorationItems()
{
    const Environment system = Environment::systemEnvironment();
    const Utils::NameValueDictionary &dictionary = system.resolved();

    NameValueItems items;
    for (auto it = dictionary.begin(); it != dictionary.end(); ++it) {
        const QString name = dictionary.key(it);
        if (!dictionary.isEnabled(it) || !name.startsWith(RestorePrefix))
            continue;
        // With _ZEL_PATH=/opt/a and PATH=/opt/a:/usr/bin, PATH becomes /usr/bin and _ZEL_PATH is
        // unset. Every matching entry goes, the others keep their order, and a list with nothing
        // left is set to empty rather than unset.
        const QString target = name.mid(RestorePrefix.size());
        const auto added = Utils::splitPathList(dictionary.value(it), dictionary.osType());
        QStringList remaining;
        for (const std::filesystem::path &entry : system.pathListValue(target)) {
            if (std::find(added.begin(), added.end(), entry) == added.end())
                remaining.append(QString::fromStdString(entry.native()));
        }
        items.append(NameValueItem(target,
                                   remaining.join(QLatin1Char(Utils::pathListSeparator(dictionary.osType()))),
                                   NameValueItem::SetEnabled));
        items.append(NameValueItem(name, QString(), NameValueItem::Unset));
    }
    return items;
}

} // namespace

void restoreChildProcessEnvironment(const std::optional<QString> &userLibraryPath)
{
    const NameValueItems restorations = restorationItems();
    if (!restorations.isEmpty())
        Environment::modifySystemEnvironment(restorations);

    // Only the variable's presence counts, so setting it to 0 also removes LD_PRELOAD.
    if (qEnvironmentVariableIsSet("QD_DO_NOT_PROPAGATE_LD_PRELOAD"))
        Environment::modifySystemEnvironment({NameValueItem("LD_PRELOAD", QString(), NameValueItem::Unset)});

    // A GUI test tool would put back the DYLD_ paths it saved here; no such
    // tool names its variables on this platform, so there is nothing to do.

    if (userLibraryPath) {
        // No value leaves LD_LIBRARY_PATH as it is by now, an empty one unsets it, and other text
        // replaces it whole.
        if (userLibraryPath->isEmpty()) {
            Environment::modifySystemEnvironment(
                {NameValueItem("LD_LIBRARY_PATH", QString(), NameValueItem::Unset)});
        } else {
            Environment::modifySystemEnvironment(
                {NameValueItem("LD_LIBRARY_PATH", *userLibraryPath, NameValueItem::SetEnabled)});
        }
    }
}

} // namespace App
