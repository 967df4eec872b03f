/*
 * Applies one recorded change to a dictionary: it sets or unsets a name, or joins a value to the
 * front or back of a colon-separated list. References in the new value are expanded against the
 * dictionary as it stands before the change. Prepend and Append fall back to a plain set when the
 * name is not there yet.
 */
#include "namevalueitem.h"

#include "namevaluedictionary.h"
#include "softassert.h"

namespace Utils {

namespace {

// Replaces $(NAME) and ${NAME} by the dictionary's values. Inserted values
// are expanded in turn, so a self-reference is cut off after 100 references.
QString expand(const NameValueDictionary &dictionary, QString value)
{
    int replaceCount = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value.at(i) != '$' || i + 1 >= value.size())
            continue;
        const QChar open = value.at(i + 1);
        if (open != '(' && open != '{')
            continue;
        const qsizetype end = value.indexOf(open == '(' ? ')' : '}', i);
        if (end == -1)
            continue;
        const auto it = dictionary.findKey(value.mid(i + 2, end - i - 2));
        if (it != dictionary.constEnd()) {
            // With A=b, the reference in ${A}/x covers positions 0 to 3, so four characters are
            // replaced and b/x remains.
            value.replace(i, end - i + 1, dictionary.value(it));
            --i; // scan the inserted value from its first character
        }
        // References to unknown names stay in the text but count towards the limit as well.
        ++replaceCount;
        SOFT_ASSERT(replaceCount < 100, break);
    }
    return value;
}

} // namespace

void NameValueItem::apply(NameValueDictionary *dictionary) const
{
    const QChar separator = ':';
    const NameValueDictionary &current = *dictionary;
    switch (operation) {
    case SetEnabled:
    case SetDisabled:
        // The value is expanded before set runs, so it may build on its own variable: with
        // PATH=/bin, ${PATH}:/opt stores /bin:/opt.
        dictionary->set(name, expand(*dictionary, value), operation == SetEnabled);
        break;
    case Unset:
        dictionary->unset(name);
        break;
    case Prepend: {
        const auto it = current.findKey(name);
        if (it == current.constEnd()) {
            dictionary->set(name, expand(*dictionary, value));
            break;
        }
        QString existing = current.value(it);
        const bool existingStarts = existing.startsWith(separator);
        const bool valueEnds = value.endsWith(separator);
        // With /bin stored, prepending /opt gives /opt:/bin; with :/bin stored, prepending /opt:
        // drops one colon and gives the same. If just one side brings the colon, nothing needs
        // changing.
        if (existingStarts && valueEnds)
            existing.remove(0, 1);
        else if (!existingStarts && !valueEnds)
            existing.prepend(separator);
        dictionary->set(name, expand(*dictionary, value) + existing);
        break;
    }
    case Append: {
        const auto it = current.findKey(name);
        if (it == current.constEnd()) {
            dictionary->set(name, expand(*dictionary, value));
            break;
        }
        QString existing = current.value(it);
        const bool existingEnds = existing.endsWith(separator);
        const bool valueStarts = value.startsWith(separator);
        // The mirror image of Prepend: /bin: and :/opt lose one colon, /bin and /opt gain one, and
        // both pairs give /bin:/opt.
        if (existingEnds && valueStarts)
            existing.chop(1);
        else if (!existingEnds && !valueStarts)
            existing.append(separator);
        dictionary->set(name, existing + expand(*dictionary, value));
        break;
    }
    }
}

} // namespace Utils
