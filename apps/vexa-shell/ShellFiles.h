#pragma once
// The shell's own files, found from where the executable lies so that a built
// shell can be moved and installed: assets/, home/ and the sound module beside the
// executable (a build tree), or assets/ and home/ in ../share/vexa-shell and the sound
// module in ../lib/vexa-shell (an installed prefix).
#include <QString>

#include <optional>

namespace vexa {

struct ShellFiles {
    QString assetsDir;
    // file:// URL of the bundled home page of games; empty when none was installed.
    QString homePage;
    // Where the layout that holds assets/ keeps the sound module, whether it is there or
    // not: a shell without it runs silent, and says so at the first sound.
    QString audioModule;

    // The first of the two places that holds assets/; none when neither does.
    static std::optional<ShellFiles> find(const QString& executableDir);
    // The places find() looks, in its order, for an error message.
    static QString placesLookedAt(const QString& executableDir);
};

} // namespace vexa
