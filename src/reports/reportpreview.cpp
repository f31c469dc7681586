#include "reports/reportpreview.h"

#include "dialogs/dialogs.h"
#include "report/previewdialog.h"
#include "report/previewhooks.h"
#include "report/model.h"

#include <QDialog>

namespace reports {

void connectPreviewHooks()
{
    // The lambdas read dialogs::hooks() at every call, so hooks a test swaps in later
    // still see the preview.
    report::PreviewHooks::showModal = [](QDialog &dialog) { return dialogs::execModal(&dialog); };
    report::PreviewHooks::saveFileName = [](QWidget *parent, const QString &caption,
                                            const QString &suggestedPath, const QString &filter) {
        return dialogs::getSaveFileName(parent, caption, suggestedPath, filter);
    };
    report::PreviewHooks::message = [](QWidget *, const QString &text) { dialogs::showMessage(text); };
}

void previewReport(report::Report &report, QWidget *parent)
{
    report::showReport(report, parent);
}

} // namespace reports
