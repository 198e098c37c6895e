#pragma once

#include <QSet>
#include <QStringList>

// Findings told to the operator once each until the program restarts, so a
// broken file in a folder is not reported again each time its page is shown.
class TellOnce {
public:
    // The findings not told before; from now on they count as told.
    [[nodiscard]] QStringList fresh(const QStringList& findings);

private:
    QSet<QString> told_;
};
