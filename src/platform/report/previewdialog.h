#pragma once
// The modal report preview: page navigation, zoom, find, print and the exports.
#include "report/export.h"
#include "report/prepared.h"

#include <QDialog>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;

namespace report {

class PageView;
class Report;

class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit PreviewDialog(std::shared_ptr<const PreparedReport> report, QWidget *parent = nullptr);
    ~PreviewDialog() override;

    const PreparedReport &report() const { return *m_report; }
    int pageCount() const { return m_report->pageCount(); }
    int currentPage() const { return m_page; } // 1-based
    double zoom() const { return m_zoom; }     // 1.0 is 100 %
    // The item the last find stopped on, or null.
    const PreparedItem *foundItem() const { return m_found; }
    int jpegResolution() const { return m_jpegDpi; }
    void setJpegResolution(int dpi) { m_jpegDpi = dpi; }
    // The toolbar's actions, by object name ("actNext", "actExportPdf", ...).
    QAction *action(const QString &objectName) const;

public slots:
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    void goToPage(int page);
    void zoomIn();
    void zoomOut();
    void zoomPageWidth();
    void zoomWholePage();
    void setZoom(double zoom);
    // The next item after the last one found whose text holds `text` (letter case ignored),
    // from the current page on, wrapping round once. Says so when there is none.
    bool find(const QString &text);
    bool print();
    bool exportTo(report::ExportFormat format);

signals:
    void pageChanged(int page);

private:
    void buildLayout();
    QAction *makeAction(const QString &name, const QString &text, const QKeySequence &key = {});
    void showPage();
    double basePxPerMm() const;

    std::shared_ptr<const PreparedReport> m_report;
    int m_page = 1;
    double m_zoom = 1.0;
    int m_jpegDpi = kDefaultJpegDpi;
    const PreparedItem *m_found = nullptr;
    int m_foundPage = 0;
    size_t m_foundIndex = 0;
    QString m_findText;

    QScrollArea *m_scroll = nullptr;
    PageView *m_view = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QLabel *m_pageCountLabel = nullptr;
    QLabel *m_zoomLabel = nullptr;
    QLineEdit *m_findEdit = nullptr;
};

// Shows a prepared report in the modal preview (through PreviewHooks::showModal).
void showPreview(std::shared_ptr<const PreparedReport> report, QWidget *parent = nullptr);
// Prepares the report afresh and previews it; returns when the preview closes.
void showReport(Report &report, QWidget *parent = nullptr);

} // namespace report
