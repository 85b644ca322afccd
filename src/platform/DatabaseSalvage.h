#pragma once
// Rescues what can be read of a damaged SQLite database: the file (with its write-ahead
// log) is set aside under a dated name, beside it, and every row that can still be read
// is carried, table by table, into a fresh database at the original path. The damaged
// copy is never changed, so nothing that a better tool could recover later is lost.
#include "Result.h"

#include <string>

namespace vexa {

class DatabaseSalvage {
public:
    struct Report {
        std::string asideAs; // where the damaged database now is
        long long saved = 0; // rows carried into the fresh database
        long long lost = 0;  // rows known to be there and not readable
        // The damage hid part of the database (a table could not be read to its end, or the
        // file is not a database at all): more than `lost` rows may be gone.
        bool lostMayBeMore = false;

        // One log line: how many rows were saved and lost, and where the damaged copy is.
        std::string summary() const;
    };

    // stamp: the date and time text that names the damaged copy ("20261225-170400").
    static Result<Report> salvage(const std::string& databasePath, const std::string& stamp);
};

} // namespace vexa
