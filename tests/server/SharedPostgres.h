#pragma once

#include "PrivatePostgres.h"

// The test program's one private PostgreSQL, started on first use and stopped after the last test.
class SharedPostgres {
public:
    static PrivatePostgres& instance();
    // A new database on it, named after the running test; its URL, or empty (see instance().error()).
    static QString freshDatabase();
};
