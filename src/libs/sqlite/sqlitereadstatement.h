/*
 * Ties an SQL text to fixed result and parameter counts, and refuses at construction a statement
 * that writes or whose counts differ.
 */
#pragma once

#include "sqlitebasestatement.h"

namespace Sqlite {

// A statement that SQLite judges read-only, with ResultCount result columns
// and BindingParameterCount parameters.
template<int ResultCount, int BindingParameterCount = 0>
class ReadStatement final : public StatementImplementation<ResultCount, BindingParameterCount>
{
    using Base = StatementImplementation<ResultCount, BindingParameterCount>;

public:
    ReadStatement(std::string_view sqlStatement, BasicDatabase &database, const SourceLocation &location = {})
        : Base(sqlStatement, database, location.orHere())
    {
        // An empty location becomes this constructor's own, so the three checks below all report
        // the same place.
        const SourceLocation checkLocation = location.orHere();
        this->checkIsReadOnlyStatement(checkLocation);
        this->checkBindingParameterCount(BindingParameterCount, checkLocation);
        this->checkColumnCount(ResultCount, checkLocation);
    }
};

} // namespace Sqlite
