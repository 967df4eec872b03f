#pragma once

#include <utils/smallstring.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Sqlite {

// Fills a SQL template with named placeholders ("$table"). Longer
// placeholders are replaced first, so one that is a prefix of another never
// cuts into it.
class SqlStatementBuilder
{
public:
    explicit SqlStatementBuilder(std::string_view sqlTemplate);

    void bind(std::string_view placeholder, std::string_view text);
    void bind(std::string_view placeholder, const std::vector<std::string> &texts);
    void bindEmptyText(std::string_view placeholder);

    const std::string &sqlStatement() const;

private:
    void checkPlaceholderExists(std::string_view placeholder) const;
    void setBinding(std::string_view placeholder, std::string text);
    void generate() const;

    std::string m_sqlTemplate;
    std::vector<std::pair<Utils::ShortString, std::string>> m_bindings;
    mutable std::string m_sqlStatement;
};

} // namespace Sqlite
