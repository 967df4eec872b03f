/*
 * Hands the SQL to the statement base and then, still in the constructor, has it checked for being
 * a writing statement with BindingParameterCount parameters and zero result columns, before any
 * caller can bind or run it.
 */
#pragma once

#include "sqlitebasestatement.h"

namespace Sqlite {

// A statement that changes the database, without result columns.
template<int BindingParameterCount = 0>
class WriteStatement final : public StatementImplementation<0, BindingParameterCount>
{
    using Base = StatementImplementation<0, BindingParameterCount>;

public:
    WriteStatement(std::string_view sqlStatement, BasicDatabase &database, const SourceLocation &location = {})
        : Base(sqlStatement, database, location.orHere())
    {
        const SourceLocation checkLocation = location.orHere();
        this->checkIsWritableStatement(checkLocation);
        this->checkBindingParameterCount(BindingParameterCount, checkLocation);
        this->checkColumnCount(0, checkLocation);
    }
};

} // namespace Sqlite
