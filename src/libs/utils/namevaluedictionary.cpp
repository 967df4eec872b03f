/*
 * Stores and looks up variables by name, comparing names under the case rule of the dictionary's
 * OS type.
 */
#include "namevaluedictionary.h"

#include "softassert.h"

namespace Utils {

void NameValueDictionary::set(const QString &key, const QString &value, bool enabled)
{
    SOFT_ASSERT(!key.contains('='), return);
    const auto it = findKey(key);
    const std::pair<QString, bool> entry{value, enabled};
    // An update keeps the stored spelling: where case is ignored, setting "PATH" after "Path"
    // changes the value listed under "Path".
    if (it == m_values.end())
        m_values.insert(DictKey(key, nameCaseSensitivity()), entry);
    else
        it.value() = entry;
}

void NameValueDictionary::unset(const QString &key)
{
    SOFT_ASSERT(!key.contains('='), return);
    const auto it = findKey(key);
    if (it != m_values.end())
        m_values.erase(it);
}

QString NameValueDictionary::value(const QString &key) const
{
    const auto it = findKey(key);
    // A disabled entry reads as a null string, though hasKey() still finds it.
    return it != m_values.constEnd() && it.value().second ? it.value().first : QString();
}

NameValueDictionary::const_iterator NameValueDictionary::findKey(const QString &key) const
{
    return m_values.constFind(DictKey(key, nameCaseSensitivity()));
}

NameValueDictionary::iterator NameValueDictionary::findKey(const QString &key)
{
    // The non-const find() detaches a map shared with a copy, even when the key is missing.
    return m_values.find(DictKey(key, nameCaseSensitivity()));
}

} // namespace Utils
