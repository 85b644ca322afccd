#pragma once
// The shell's own files, found from where the executable lies so that a built
// shell can be moved and installed: assets/ and home/ beside the executable (a
// build tree), or in ../share/vexa-shell (an installed prefix).
#include <QString>

#include <optional>

namespace vexa {

struct ShellFiles {
    QString assetsDir;
    // file:// URL of the bundled home page of games; empty when none was installed.
    QString homePage;

    // The first of the two places that holds assets/; none when neither does.
    static std::optional<ShellFiles> find(const QString& executableDir);
    // The places find() looks, in its order, for an error message.
    static QString placesLookedAt(const QString& executableDir);
};

} // namespace vexa
