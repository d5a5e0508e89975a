#pragma once
// The windows of a report (the preview and the designer) as the libraries
// without widgets reach them. The widget library installs them
// (ReportUi::InstallWindows: the program at start-up, and every test that
// answers the report windows); without them a report is still prepared and
// exported, and asking for a window raises KvReportError.
#include "Report.h"

#include <QString>

#include <functional>

namespace ReportWindows {
struct Handlers {
    std::function<int(Report &, const QString &caption)> preview;
    std::function<int(Report &)> design;
    // The preview showing the report follows its outline option.
    std::function<void(Report &, bool visible)> outline;
};
void install(Handlers handlers);

int preview(Report &report, const QString &caption);
int design(Report &report);
// The report's outline option, and the outline of its preview when one shows.
void setOutlineVisible(Report &report, bool visible);
} // namespace ReportWindows
