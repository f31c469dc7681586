#include "report/dialogpreview.h"

#include "dialogs/dialogs.h"
#include "report/model.h"
#include "report/previewdialog.h"
#include "report/previewhooks.h"

#include <QDialog>

namespace report {

void connectPreviewHooks()
{
    // The lambdas read dialogs::hooks() at every call, so hooks a test swaps in later
    // still see the preview.
    PreviewHooks::showModal = [](QDialog &dialog) { return dialogs::execModal(&dialog); };
    PreviewHooks::saveFileName = [](QWidget *parent, const QString &caption, const QString &suggestedPath,
                                    const QString &filter) {
        return dialogs::getSaveFileName(parent, caption, suggestedPath, filter);
    };
    PreviewHooks::message = [](QWidget *, const QString &text) { dialogs::showMessage(text); };
}

void previewReport(Report &report, QWidget *parent)
{
    showReport(report, parent);
}

} // namespace report
