/*
 * Does the same count checks as ReadStatement but leaves out the read-only one, so statements that
 * write pass too.
 */
#pragma once

#include "sqlitebasestatement.h"

namespace Sqlite {

// Any statement: pragmas, transaction control, writes with RETURNING.
template<int ResultCount = 0, int BindingParameterCount = 0>
class ReadWriteStatement final : public StatementImplementation<ResultCount, BindingParameterCount>
{
    using Base = StatementImplementation<ResultCount, BindingParameterCount>;

public:
    ReadWriteStatement(std::string_view sqlStatement, BasicDatabase &database, const SourceLocation &location = {})
        : Base(sqlStatement, database, location.orHere())
    {
        // The base constructor has already taken the SQL by now; both checks need the statement it
        // made.
        const SourceLocation checkLocation = location.orHere();
        this->checkBindingParameterCount(BindingParameterCount, checkLocation);
        this->checkColumnCount(ResultCount, checkLocation);
    }
};

} // namespace Sqlite
