/*
 * Forwards requests for the report windows to handlers kept in one static and replaced together by
 * install(); preview and design throw when theirs is empty.
 */
#include "ReportWindows.h"

#include "ReportError.h"

namespace ReportWindows {
namespace {
Handlers &installed()
{
    static Handlers h;
    return h;
}

[[noreturn]] void noWindows()
{
    throw KvReportError(QStringLiteral("Rapor penceresi bu ortamda açılamaz"));
}
} // namespace

void install(Handlers handlers)
{
    installed() = std::move(handlers);
}

int preview(Report &report, const QString &caption)
{
    if (!installed().preview)
        noWindows();
    return installed().preview(report, caption);
}

int design(Report &report)
{
    if (!installed().design)
        noWindows();
    return installed().design(report);
}

void setOutlineVisible(Report &report, bool visible)
{
    // Without a handler the option is stored here; with one, storing it is left to the handler.
    if (installed().outline)
        installed().outline(report, visible);
    else
        report.OutlineVisible = visible;
}
} // namespace ReportWindows
