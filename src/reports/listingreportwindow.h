#pragma once
// The four listing reports (revenues, receivables, payables, expenses) are one window in
// four configurations: the ledger rows of one kind in a period, listed by date, by name or
// by plan and sub-plan, each ordering with its own listing query and template. The three
// templates are shared by the four windows; each window puts its title, amount heading and
// amount column into them when it loads them.
#include "reports/reportwindow.h"

#include <QString>
#include <memory>

class LabelButton;

namespace db {
class ReadOnlyQuery;
}
namespace report {
class DatasetView;
class Report;
}

struct ListingConfig {
    QString windowTitle;   // Label2
    QString reportTitle;   // the templates' titles: reportTitle + " - por Data" ...
    QString rowCondition;  // "entrada>0" or "saida>0"
    QString pag;           // "S" settled, "N" open
    QString amountField;   // "ENTRADA" or "SAIDA"
    QString amountHeading; // "$ Receita" ...
};

class ListingReportWindow : public ReportWindow {
    Q_OBJECT
public:
    ListingReportWindow(const ListingConfig &config, const QString &objectName, QWidget *parent = nullptr);
    ~ListingReportWindow() override;

    const ListingConfig &config() const { return m_config; }
    // "data", "nome" or "plano".
    const QString &currentOrdem() const { return ordem; }

    LabelButton *BTdata;
    LabelButton *BTnome;
    LabelButton *BTplano;

    // One listing, adapter (user name "frxDBdata") and report per ordering.
    db::ReadOnlyQuery *ibqRelatoriodata;
    db::ReadOnlyQuery *ibqRelatorionome;
    db::ReadOnlyQuery *ibqRelatorioplano;
    std::unique_ptr<report::DatasetView> frxDBrelatoriodata;
    std::unique_ptr<report::DatasetView> frxDBrelatorionome;
    std::unique_ptr<report::DatasetView> frxDBrelatorioplano;
    std::unique_ptr<report::Report> frpRelatoriodata;
    std::unique_ptr<report::Report> frpRelatorionome;
    std::unique_ptr<report::Report> frpRelatorioplano;

    void BTdataClick();
    void BTnomeClick();
    void BTplanoClick();
    void BTimprimirClick() override;

protected:
    // The default period, then the ordering by date.
    void FormShow() override;
    void releasePrint() override;

private:
    void buildLayout();
    void escolherOrdem(const QString &novaOrdem, LabelButton *clicked);
    std::unique_ptr<report::Report> loadListingTemplate(const QString &resourcePath,
                                                        const QString &titleSuffix);

    ListingConfig m_config;
    QString ordem;
};
