#pragma once
// The account-movements view: one account, one month, day by day, with the balance before
// the month, the month's entries and exits and a running balance. Every posting that names
// the account counts, open or settled, of every kind. Its print states the month as the
// account's settled postings only.
#include "forms/form.h"

#include <QString>
#include <memory>

class DBLookupCombo;
class LabelButton;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace db {
class ReadOnlyQuery;
}
namespace report {
class DatasetView;
class Report;
}

class TFRdashlivro : public Form {
    Q_OBJECT
public:
    explicit TFRdashlivro(QWidget *parent = nullptr);
    ~TFRdashlivro() override;

    LabelButton *Image2;
    DBLookupCombo *DBconta;
    QLabel *Label2, *LBsaldoanterior;
    QTableWidget *StringGrid1;
    QLabel *LBtotal, *Label4, *Label3;
    LabelButton *LBmes[12]; // LBjaneiro .. LBdezembro
    LabelButton *BTanterior, *BTproximo;
    QLineEdit *EDano;
    LabelButton *BTimprimir;
    db::ReadOnlyQuery *QRsaldoanterior, *qrtotalmes, *qrtotaldia;
    // The print's: the month's settled totals and its listing (QRsaldoanterior is shared
    // with the view, which rewrites it at its next computation).
    db::ReadOnlyQuery *qrtotal2, *ibqRelatorio;
    std::unique_ptr<report::DatasetView> frxDBDataset1;
    std::unique_ptr<report::Report> frpRelatorio;

    // The grid's cell at (column, row); row 0 is the heading row.
    QString Cells(int col, int row) const;
    void setCells(int col, int row, const QString &text);

    // Window state, public so that the print and tests read what is shown.
    QString datapainel;
    int mes = 0;
    int ano = 0;
    int dias = 0;
    int totaldias = 0;
    QString primeirodia;
    QString ultimodia;
    QString mesescolhido;
    QString dataescolhida;
    QString datadia;
    double saldoanteriormes = 0;

    void iniciarpainel();
    void cordomes();
    void escolheromes();
    void calcular();
    void DBcontaChange();
    // The click on month label m (1 = "Janeiro").
    void mesClick(int m);
    void BTanteriorClick();
    void BTproximoClick();
    void BTimprimirClick();
    void Image2Click();

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    void buildLayout();
    void mesdadata(); // month, year, days, first and last day from datapainel
    void mudarano(int passo);
};

extern TFRdashlivro *FRdashlivro;
