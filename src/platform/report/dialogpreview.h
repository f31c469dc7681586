#pragma once
// The report preview as the program's windows open it: through the window layer's dialog
// hooks, so that the preview, its save dialogs and its messages are modal steps like any
// other window's (and tests can drive them).
class QWidget;

namespace report {

class Report;

// Points the report engine's preview hooks (modal show, save-file dialog, messages) at the
// window layer's dialog hooks. Calling it again sets the same hooks again. The print dialog
// keeps the engine's own, as the window layer has no hook for it.
void connectPreviewHooks();

// Prepares the report afresh (the previous result is dropped) and shows it in the modal
// preview; returns when the preview is closed. Template errors escape to the caller.
void previewReport(Report &report, QWidget *parent);

} // namespace report
