#pragma once

// The whole database layer.
#include "sqlitebasestatement.h"
#include "sqlitedatabase.h"
#include "sqliteexception.h"
#include "sqlitelibraryinitializer.h"
#include "sqlitereadstatement.h"
#include "sqlitereadwritestatement.h"
#include "sqliteschemabuilder.h"
#include "sqlitesessions.h"
#include "sqlitetransaction.h"
#include "sqlitewritestatement.h"
