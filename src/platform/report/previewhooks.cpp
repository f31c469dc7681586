/*
 * Holds the ordinary Qt implementations of the preview's modal steps and assigns them to the
 * PreviewHooks function objects during static initialisation. restoreDefaults assigns the same
 * four again once a test or the window layer has replaced them.
 */
#include "report/previewhooks.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace report {

namespace {

int defaultShowModal(QDialog &dialog)
{
    return dialog.exec();
}

QString defaultSaveFileName(QWidget *parent, const QString &caption, const QString &suggestedPath,
                            const QString &filter)
{
    QFileDialog dialog(parent, caption, suggestedPath, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without its suffix gets it before the dialog checks for an existing file.
    dialog.setDefaultSuffix(QFileInfo(suggestedPath).suffix());
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // The first selected file, or an empty string when there is none.
    return dialog.selectedFiles().value(0);
}

bool defaultPrintDialog(QWidget *parent, QPrinter &printer, int pageCount)
{
    QPrintDialog dialog(&printer, parent);
    // Offers pages 1 to the page count, at least 1, so an empty report still gets a valid range.
    dialog.setMinMax(1, std::max(1, pageCount));
    // The user may print to a file, pick a range or the current page, collate copies and see the
    // page size; the choice stays in the printer for printReport to read.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange
                      | QAbstractPrintDialog::PrintCollateCopies
                      | QAbstractPrintDialog::PrintCurrentPage
                      | QAbstractPrintDialog::PrintShowPageSize);
    // Shown like the preview itself, so whatever drives modal windows drives this one too.
    return PreviewHooks::showModal(dialog) == QDialog::Accepted;
}

void defaultMessage(QWidget *parent, const QString &text)
{
    // Titled with the application's display name.
    QMessageBox::information(parent, QApplication::applicationDisplayName(), text);
}

} // namespace

std::function<int(QDialog &)> PreviewHooks::showModal = defaultShowModal;
std::function<QString(QWidget *, const QString &, const QString &, const QString &)>
    PreviewHooks::saveFileName = defaultSaveFileName;
std::function<bool(QWidget *, QPrinter &, int)> PreviewHooks::printDialog = defaultPrintDialog;
std::function<void(QWidget *, const QString &)> PreviewHooks::message = defaultMessage;

void PreviewHooks::restoreDefaults()
{
    showModal = defaultShowModal;
    saveFileName = defaultSaveFileName;
    printDialog = defaultPrintDialog;
    message = defaultMessage;
}

} // namespace report
