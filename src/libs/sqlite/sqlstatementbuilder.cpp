/*
 * Turns a template and its recorded bindings into SQL text on demand. A bind call checks its
 * placeholder against the template, stores the replacement and drops the cached text, so bindings
 * may change between requests. sqlStatement() rebuilds the text when the cache is empty.
 * Replacements go in verbatim, so they have to be valid SQL where the placeholder stands.
 */
#include "sqlstatementbuilder.h"

#include "sqliteexception.h"

#include <algorithm>

namespace Sqlite {

SqlStatementBuilder::SqlStatementBuilder(std::string_view sqlTemplate)
    : m_sqlTemplate(sqlTemplate)
{}

void SqlStatementBuilder::bind(std::string_view placeholder, std::string_view text)
{
    if (text.empty())
        throw SqlStatementBuilderException("SqlStatementBuilder::bind: binding text it empty!",
                                           Utils::ShortString(m_sqlTemplate));
    checkPlaceholderExists(placeholder);
    setBinding(placeholder, std::string(text));
}

void SqlStatementBuilder::bind(std::string_view placeholder, const std::vector<std::string> &texts)
{
    if (texts.empty())
        throw SqlStatementBuilderException("SqlStatementBuilder::bind: binding text vector it empty!",
                                           Utils::ShortString(m_sqlTemplate));
    checkPlaceholderExists(placeholder);

    std::string joined;
    // The texts "id" and "name" become "id, name", ready for a column list.
    for (const std::string &text : texts) {
        if (!joined.empty())
            joined.append(", ");
        joined.append(text);
    }
    setBinding(placeholder, std::move(joined));
}

void SqlStatementBuilder::bindEmptyText(std::string_view placeholder)
{
    checkPlaceholderExists(placeholder);
    setBinding(placeholder, {});
}

const std::string &SqlStatementBuilder::sqlStatement() const
{
    // An empty cache means not generated yet. The returned reference is to the cache itself, so a
    // later bind empties the text behind it.
    if (m_sqlStatement.empty())
        generate();
    return m_sqlStatement;
}

void SqlStatementBuilder::checkPlaceholderExists(std::string_view placeholder) const
{
    if (placeholder.size() < 2 || placeholder.front() != '$'
        || m_sqlTemplate.find(placeholder) == std::string::npos)
        throw SqlStatementBuilderException("SqlStatementBuilder::bind: placeholder name does not exist!",
                                           Utils::ShortString(placeholder));
}

void SqlStatementBuilder::setBinding(std::string_view placeholder, std::string text)
{
    m_sqlStatement.clear();
    auto found = std::ranges::find_if(m_bindings, [&](const auto &binding) {
        return binding.first == placeholder;
    });
    // Binding a placeholder again replaces its earlier text.
    if (found != m_bindings.end())
        found->second = std::move(text);
    else
        m_bindings.emplace_back(Utils::ShortString(placeholder), std::move(text));
}

void SqlStatementBuilder::generate() const
{
    auto bindings = m_bindings;
    // With $a and $ab both bound, replacing $a first would leave its text followed by a stray b
    // where $ab stood.
    std::ranges::sort(bindings, [](const auto &first, const auto &second) {
        if (first.first.size() != second.first.size())
            return first.first.size() > second.first.size();
        return first.first < second.first;
    });

    std::string statement = m_sqlTemplate;
    for (const auto &[placeholder, text] : bindings) {
        const std::string_view name = placeholder;
        std::size_t position = statement.find(name);
        while (position != std::string::npos) {
            statement.replace(position, name.size(), text);
            // Resuming behind the inserted text keeps a replacement that contains its own
            // placeholder from being expanded forever.
            position = statement.find(name, position + text.size());
        }
    }

    // Any dollar sign left counts, even one brought in by a bound text. Throwing before the
    // assignment leaves the cache empty, so the next request generates again.
    if (statement.find('$') != std::string::npos)
        throw SqlStatementBuilderException("SqlStatementBuilder::bind: there are still placeholder in the sql "
                                           "statement!",
                                           Utils::ShortString(m_sqlTemplate));

    m_sqlStatement = std::move(statement);
}

} // namespace Sqlite
